// What one engine start leaves behind in the process: each iteration boots the game headless,
// starts Level 1 from the start screen, plays five seconds of it and stops the engine, as a fuzz
// target, a --watch reload or a tool playing many levels does. "keptPerStart" is the growth of
// the heap in use from the end of the first start to the end of the last, divided by the starts
// between (0 when everything an engine made goes with it; the first start fills what is meant to
// live for the process).
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/assets/AssetLoader.h"
#include "engine/host/HeadlessHost.h"
#include "game/data/UserInfoManager.h"
#include "game/flow/GameManager.h"
#include "game/foundation/RandomUtil.h"
#include "game/gameplay/LevelBase.h"
#include "game/gameplay/PlayerCtrl.h"
#include "game/gameplay/PlayerItem.h"

namespace {

// False when the level never came up.
bool StartAndStopOnce() {
  std::filesystem::path base =
      std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
  std::string pattern = (base / "start-bench-XXXXXX").string();
  const std::string dir = mkdtemp(pattern.data());
  bool ran = false;
  {
    engine::EngineConfig config;
    config.dataDir = dir;
    config.seed = 3;
    engine::HeadlessHost host(config);
    game::RandomUtil::MarkSeeded();
    host.GetEngine().System<engine::AssetLoader>().LoadScene("Start.scene");
    game::LevelBase* level = nullptr;
    ran = host.RunUntil(
        [&] {
          level = game::GameManager::Instance().mCurrentLevel.Get();
          return game::UserInfoManager::Instance().isInit && level && level->mPlayer &&
                 level->mPlayer->mCurrentPlayerItem.Get();
        },
        1200);
    if (ran) {
      level->StartRun();
      host.RunFrames(300);
    }
    host.NotifyQuit();
  }
  std::filesystem::remove_all(dir);
  return ran;
}

size_t HeapInUse() {
  malloc_trim(0);
  return mallinfo2().uordblks;
}

void BM_EngineStartKept(benchmark::State& state) {
  size_t first = 0, last = 0;
  int starts = 0;
  for (auto _ : state) {
    if (!StartAndStopOnce()) {
      state.SkipWithError("Level 1 did not come up");
      return;
    }
    last = HeapInUse();
    if (starts++ == 0) first = last;
  }
  state.counters["keptPerStart"] =
      starts > 1 ? (static_cast<double>(last) - static_cast<double>(first)) / (starts - 1) : 0.0;
  state.counters["heapAfterFirst"] = static_cast<double>(first);
}
BENCHMARK(BM_EngineStartKept)->Iterations(8)->Unit(benchmark::kMillisecond);

}  // namespace
