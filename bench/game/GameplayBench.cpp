// One frame of a running level, headless (gameplay, physics, animation, tweens, UI; no GL), and
// the launch of the game up to its start screen. Each repetition boots the game afresh, starts
// the run from the start screen and times the frames that follow; the hero has lives to spare
// so the run never stops for a revive.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/animation/AnimationSystem.h"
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
#include "engine/ui/Button.h"
#include "game/ui/framework/UIBase.h"
#include "game/ui/framework/UICache.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/screens/GameBegin/GameBeginUI.h"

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

// The timed frames, out of line so a profiler can collect them alone
// (valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*TimedFrame*').
[[gnu::noinline]] void TimedFrame(engine::HeadlessHost& host) { host.Step(); }

void BM_RunFrame(benchmark::State& state) {
  Game g;
  // The draw lists are measured on their own (BM_RenderGather).
  g.host->GetEngine().System<engine::RenderSystem>().SetBackend(nullptr);
  if (!StartLevel(g, state, static_cast<int>(state.range(0)))) return;
  const auto& animation = g.host->GetEngine().System<engine::AnimationSystem>();
  double animators = 0, unposed = 0;
  for (auto _ : state) {
    TimedFrame(*g.host);
    animators += static_cast<double>(animation.Animators().size());
    unposed += animation.CulledAnimators();
  }
  state.counters["state"] = static_cast<double>(game::GameManager::Instance().CurrentState());
  // Per frame, on average: animators running and those out of sight left unposed.
  state.counters["animators"] = benchmark::Counter(animators, benchmark::Counter::kAvgIterations);
  state.counters["unposed"] = benchmark::Counter(unposed, benchmark::Counter::kAvgIterations);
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

// The first second after START, as the player presses it on a start screen that has been up a
// second: each repetition boots afresh, presses the start button and times the next 60 frames
// by the main thread's CPU clock (a loaded machine's waits for a core are not the game's).
// Reports the p99 and the worst of the five runs' 300 frames together, and the worst frame of
// the second before START (where screens made ahead of it cost their making).
constexpr int kStartRuns = 5;

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void BM_FirstSecondAfterStart(benchmark::State& state) {
  constexpr int kFrames = 60;
  std::vector<double> frames;
  double startScreen = 0;  // the worst frame of the second before START
  for (auto _ : state) {
    state.PauseTiming();
    auto g = std::make_unique<Game>();
    if (!g->host->RunUntil(&Game::StartScreenShown, 1200)) {
      state.SkipWithError("the start screen never showed");
      return;
    }
    for (int f = 0; f < 60; ++f) {  // the player looks at the start screen for a second
      const double before = ThreadSeconds();
      g->host->Step();
      startScreen = std::max(startScreen, ThreadSeconds() - before);
    }
    game::GameBeginUI* begin = game::UIManager::Instance().mGameBegin.Get();
    engine::Button* start = begin ? begin->ui_BeginBtn.Get() : nullptr;
    if (!start) {
      state.SkipWithError("no start button");
      return;
    }
    state.ResumeTiming();
    for (int f = 0; f < kFrames; ++f) {
      const double before = ThreadSeconds();
      if (f == 0) begin->OnClick(*start);  // the press is the first frame's
      g->host->Step();
      frames.push_back(ThreadSeconds() - before);
    }
    state.PauseTiming();
    if (game::GameManager::Instance().CurrentState() != game::GameState::Gameing) {
      state.SkipWithError("the run did not start");
      return;
    }
    g.reset();
    state.ResumeTiming();
  }
  std::sort(frames.begin(), frames.end());
  auto ms = [](double s) { return s * 1e3; };
  const size_t p99 = std::min(frames.size() - 1, static_cast<size_t>(std::ceil(0.99 * static_cast<double>(frames.size()))) - 1);
  state.counters["p99_ms"] = ms(frames[p99]);
  state.counters["max_ms"] = ms(frames.back());
  state.counters["median_ms"] = ms(frames[frames.size() / 2]);
  state.counters["frames"] = static_cast<double>(frames.size());
  state.counters["before_max_ms"] = ms(startScreen);
}
BENCHMARK(BM_FirstSecondAfterStart)->Iterations(kStartRuns)->Unit(benchmark::kMillisecond);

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
