// The save file, plain or in its envelope, read into the record; whatever the game then writes
// must read back to the same record (the second write equals the first).
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FuzzSupport.h"
#include "engine/core/Clock.h"
#include "game/data/UserInfoManager.h"

namespace {
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto& host = fuzz::Host("save");
  static game::UserInfoManager* manager = [] {
    engine::Clock::SetFixed(engine::Clock::FromLocal({2026, 12, 29, 22, 16, 18}));
    return &game::UserInfoManager::Instance();
  }();
  const std::string file = manager->FilePath();
  // Bad files are moved aside beside the save: keep the folder from filling up.
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(file).parent_path()))
    if (e.path() != file) std::filesystem::remove_all(e.path());
  fuzz::WriteFile(file, data, size);

  manager->LoadData();
  FUZZ_CHECK(manager->isInit);
  FUZZ_CHECK(manager->SaveData());
  const std::string first = Slurp(file);
  manager->LoadData();
  FUZZ_CHECK(manager->SaveData());
  FUZZ_CHECK(Slurp(file) == first);
  host.RunFrames(1);
  return 0;
}
