// The settings file: whatever it holds, what the store writes back opens to the same values.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FuzzSupport.h"
#include "engine/platform/Settings.h"

namespace {
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  static const std::string dir = fuzz::ScratchDir("settings");
  for (const auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(e.path());
  fuzz::WriteFile(dir + "/settings.json", data, size);
  engine::SettingsStore store;
  store.Open(dir);
  for (const char* key : {"Key_Music", "Key_Sound", "Key_Shake", "a", ""}) {
    (void)store.GetInt(key, 1);
    (void)store.GetFloat(key, 1);
    (void)store.GetString(key, "x");
  }
  store.SetInt("Key_Music", 1);  // forces a write of everything that was read
  FUZZ_CHECK(store.Save());
  const std::string first = Slurp(store.FilePath());
  engine::SettingsStore again;
  again.Open(dir);
  again.SetInt("Key_Music", 0);
  again.SetInt("Key_Music", 1);
  FUZZ_CHECK(again.Save());
  FUZZ_CHECK(Slurp(again.FilePath()) == first);
  return 0;
}
