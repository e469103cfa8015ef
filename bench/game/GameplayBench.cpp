// One frame of a running level, headless (gameplay, physics, animation, tweens, UI; no GL), and
// the launch of the game up to its start screen. Each repetition boots the game afresh, starts
// the run from the start screen and times the frames that follow; the hero has lives to spare
// so the run never stops for a revive.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/assets/AssetLoader.h"
#include "engine/host/HeadlessHost.h"
#include "engine/platform/Application.h"
#include "engine/render/RenderSystem.h"
#include "game/data/UserInfoManager.h"
#include "game/flow/GameManager.h"
#include "game/foundation/RandomUtil.h"
#include "game/gameplay/LevelBase.h"
#include "game/gameplay/PlayerCtrl.h"
#include "game/gameplay/PlayerItem.h"
#include "game/ui/framework/UIBase.h"
#include "game/ui/framework/UICache.h"
#include "game/ui/framework/UIManager.h"

namespace {

struct Game {
  std::string dir;
  std::unique_ptr<engine::HeadlessHost> host;

  Game() {
    std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    std::string pattern = (base / "game-bench-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    engine::EngineConfig config;
    config.dataDir = dir;
    config.seed = 3;
    host = std::make_unique<engine::HeadlessHost>(config);
    game::RandomUtil::MarkSeeded();
    host->GetEngine().System<engine::AssetLoader>().LoadScene("Start.scene");
  }
  ~Game() {
    host.reset();
    std::filesystem::remove_all(dir);
  }
  static bool StartScreenShown() {
    auto* ui = game::UIManager::TryInstance();
    game::UICache* cache = ui ? ui->GetCache(game::UIType::GameBegin) : nullptr;
    auto* gm = game::GameManager::TryInstance();
    game::LevelBase* level = gm ? gm->mCurrentLevel.Get() : nullptr;
    return cache && cache->UI() && cache->UI()->GetGameObject().ActiveInHierarchy() && level &&
           level->GetGameObject().GetScene();
  }
};

// Boots the game to a running level `levelNumber` past its first second; false (said) when it
// does not come up.
bool StartLevel(Game& g, benchmark::State& state, int levelNumber) {
  if (!g.host->RunUntil([] { return game::UserInfoManager::Instance().isInit; }, 600)) {
    state.SkipWithError("no player record");
    return false;
  }
  game::UserInfoManager::Instance()._data.leveleId = levelNumber;
  game::LevelBase* level = nullptr;
  bool ready = g.host->RunUntil(
      [&] {
        level = game::GameManager::Instance().mCurrentLevel.Get();
        return Game::StartScreenShown() && level && level->mLevelId == levelNumber && level->mPlayer &&
               level->mPlayer->mCurrentPlayerItem.Get();
      },
      1200);
  if (!ready) {
    state.SkipWithError("the level did not come up");
    return false;
  }
  level->StartRun();
  level->mPlayer->mLifeCount = 1000000;
  g.host->RunFrames(60);  // the first second: start-up tweens settle
  return true;
}

// The runs of a per-frame figure: Level 1 and Level 10, medians of five repetitions.
void ForLevels1And10(benchmark::internal::Benchmark* b) {
  b->ArgName("Level")->Arg(1)->Arg(10)->Iterations(1500)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(
      benchmark::kMicrosecond);
}

void BM_RunFrame(benchmark::State& state) {
  Game g;
  // The draw lists are measured on their own (BM_RenderGather).
  g.host->GetEngine().System<engine::RenderSystem>().SetBackend(nullptr);
  if (!StartLevel(g, state, static_cast<int>(state.range(0)))) return;
  for (auto _ : state) g.host->Step();
  state.counters["state"] = static_cast<double>(game::GameManager::Instance().CurrentState());
}
BENCHMARK(BM_RunFrame)->Apply(ForLevels1And10);

// Gathering a running level's draw lists, as every frame does before a device draws them.
void BM_RenderGather(benchmark::State& state) {
  Game g;
  if (!StartLevel(g, state, static_cast<int>(state.range(0)))) return;
  auto& rs = g.host->GetEngine().System<engine::RenderSystem>();
  engine::RenderFrame frame;
  for (auto _ : state) {
    rs.Gather(frame, engine::Screen::Width(), engine::Screen::Height());
    benchmark::DoNotOptimize(frame.opaque.data());
  }
  state.counters["meshes"] = static_cast<double>(frame.opaque.size() + frame.transparent.size());
  state.counters["culled"] = frame.culledMeshes;
}
BENCHMARK(BM_RenderGather)->Apply(ForLevels1And10);

// The same with the level stepped between gathers (untimed, with no device, so the step gathers
// nothing itself): the road has slid and animators have posed, and what that leaves to work out
// falls in the gather, as in a real frame. Ten seconds of the run, well before the finish.
void BM_RenderGatherAfterStep(benchmark::State& state) {
  Game g;
  if (!StartLevel(g, state, static_cast<int>(state.range(0)))) return;
  auto& rs = g.host->GetEngine().System<engine::RenderSystem>();
  rs.SetBackend(nullptr);
  engine::RenderFrame frame;
  for (auto _ : state) {
    state.PauseTiming();
    g.host->Step();
    state.ResumeTiming();
    rs.Gather(frame, engine::Screen::Width(), engine::Screen::Height());
    benchmark::DoNotOptimize(frame.opaque.data());
  }
  state.counters["meshes"] = static_cast<double>(frame.opaque.size() + frame.transparent.size());
  state.counters["culled"] = frame.culledMeshes;
}
BENCHMARK(BM_RenderGatherAfterStep)->Apply(ForLevels1And10)->Iterations(600);

void BM_LaunchToStartScreen(benchmark::State& state) {
  for (auto _ : state) {
    auto g = std::make_unique<Game>();
    const bool shown = g->host->RunUntil(&Game::StartScreenShown, 1200);
    state.PauseTiming();
    g.reset();  // torn down outside the timing
    state.ResumeTiming();
    if (!shown) {
      state.SkipWithError("the start screen never showed");
      return;
    }
  }
}
BENCHMARK(BM_LaunchToStartScreen)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace
