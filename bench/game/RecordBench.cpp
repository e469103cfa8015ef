// Saving and loading a player record that knows 200 skins, the way the game does it: the whole
// text written to the data folder (atomic replace with a flush) or read back and parsed.
// The folder is RAM-backed (/dev/shm) by default, so the figure is the game's own cost and not
// the storage device's flush; RUNNER_BENCH_DIR points it at a real disk.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/host/HeadlessHost.h"
#include "game/data/UserInfoManager.h"

namespace {

struct RecordFixture {
  std::string dir;
  std::unique_ptr<engine::HeadlessHost> host;
  game::UserInfoManager* manager = nullptr;

  RecordFixture() {
    const char* env = std::getenv("RUNNER_BENCH_DIR");
    std::filesystem::path base = env && *env                              ? std::filesystem::path(env)
                                 : std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                             : std::filesystem::temp_directory_path();
    std::string pattern = (base / "record-bench-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    engine::EngineConfig config;
    config.dataDir = dir;
    host = std::make_unique<engine::HeadlessHost>(config);
    manager = &game::UserInfoManager::Instance();
    auto& list = manager->_data.listSkinUIWatchAdInfo;
    for (int i = 0; i < 200; ++i) list.push_back({1000 + i, static_cast<float>(i % 7), i % 4, i % 3 == 0});
    manager->_data.money = 123456789;
  }
  ~RecordFixture() {
    host.reset();
    std::filesystem::remove_all(dir);
  }
};

void BM_SaveRecord200(benchmark::State& state) {
  RecordFixture f;
  for (auto _ : state) benchmark::DoNotOptimize(f.manager->SaveData());
}
BENCHMARK(BM_SaveRecord200)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LoadRecord200(benchmark::State& state) {
  RecordFixture f;
  f.manager->SaveData();
  for (auto _ : state) {
    f.manager->LoadData();
    benchmark::DoNotOptimize(f.manager->_data.listSkinUIWatchAdInfo.size());
  }
  if (f.manager->_data.listSkinUIWatchAdInfo.size() != 200) state.SkipWithError("record did not load");
}
BENCHMARK(BM_LoadRecord200)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
