// The same text as each of the three tables, through their loaders' completion.
#include "FuzzSupport.h"
#include "game/data/HeroInfoManager.h"
#include "game/data/LevelInfoManager.h"
#include "game/data/Sheet1Manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto& host = fuzz::Host("tables");
  const std::string text = fuzz::Bytes(data, size);
  game::HeroInfoManager::Instance().OnJsonLoaded(&text);
  game::LevelInfoManager::Instance().OnJsonLoaded(&text);
  game::Sheet1Manager::Instance().OnJsonLoaded(&text);
  for (const auto& row : game::HeroInfoManager::Instance().GetAllConfig()) (void)row.name.size();
  host.RunFrames(1);
  return 0;
}
