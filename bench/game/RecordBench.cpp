// Saving and loading a player record that knows 200 skins, the way the game does it: the whole
// text written to the data folder (atomic replace) or read back and parsed.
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
    // RUNNER_BENCH_DIR picks the device; the default is the system's temporary folder.
    const char* base = std::getenv("RUNNER_BENCH_DIR");
    std::string pattern = (std::filesystem::path(base && *base ? base : std::filesystem::temp_directory_path().c_str()) /
                           "record-bench-XXXXXX")
                              .string();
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
