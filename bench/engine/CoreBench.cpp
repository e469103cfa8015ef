// Frame dispatch costs of the core: Update over many behaviours, routines waiting a frame,
// behaviours without frame hooks, and destroying many objects at once.
#include <benchmark/benchmark.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/host/HeadlessHost.h"

using namespace engine;

namespace {

struct Ticker : Behaviour {
  int ticks = 0;
  void Update() override { ++ticks; }
};

struct Waiter : Behaviour {
  int resumes = 0;
  Routine Loop() {
    for (;;) {
      co_await NextFrame();
      ++resumes;
    }
  }
};

// Many behaviours on one object keep the bench about dispatch, not object count.
void BM_UpdateDispatch(benchmark::State& state) {
  Log::SetMinLevel(LogLevel::Error);
  HeadlessHost host;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) GameObject::Create("t")->AddComponent<Ticker>();
  host.Step();  // runs every Start
  FrameLoop& loop = host.GetEngine().Loop();
  for (auto _ : state) loop.DispatchUpdate();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_UpdateDispatch)->Arg(10000);

void BM_RoutineResume(benchmark::State& state) {
  Log::SetMinLevel(LogLevel::Error);
  HeadlessHost host;
  const int n = static_cast<int>(state.range(0));
  GameObject* go = GameObject::Create("w");
  for (int i = 0; i < n; ++i) {
    auto* w = go->AddComponent<Waiter>();
    w->StartRoutine("Loop", w->Loop());
  }
  TimeState& t = host.GetEngine().GetTime();
  RoutineScheduler& routines = host.GetEngine().Routines();
  for (auto _ : state) {
    ++t.frameCount;  // a new frame, so every NextFrame wait is over
    routines.Tick();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RoutineResume)->Arg(10000);

// A collider or handler: no frame hook of its own.
struct Hookless : Behaviour {};

// A frame over many behaviours of which one in ten has an Update: the rest should cost nothing.
void BM_FrameHooklessBehaviours(benchmark::State& state) {
  Log::SetMinLevel(LogLevel::Error);
  HeadlessHost host;
  const int n = static_cast<int>(state.range(0));
  GameObject* go = GameObject::Create("mixed");
  for (int i = 0; i < n; ++i) {
    if (i % 10 == 0)
      go->AddComponent<Ticker>();
    else
      go->AddComponent<Hookless>();
  }
  host.Step();
  for (auto _ : state) host.Step();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameHooklessBehaviours)->Arg(10000);

benchmark::Counter PerObject(int n) {
  return benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Destroys `n` roots, each with a behaviour (and a routine), and runs the frame that frees them.
void DestroyRoots(benchmark::State& state, bool withRoutines) {
  Log::SetMinLevel(LogLevel::Error);
  HeadlessHost host;
  const int n = static_cast<int>(state.range(0));
  std::vector<GameObject*> roots(static_cast<size_t>(n));
  for (auto _ : state) {
    state.PauseTiming();
    for (auto& r : roots) {
      r = GameObject::Create("coin");
      auto* w = r->AddComponent<Waiter>();
      if (withRoutines) w->StartRoutine("Loop", w->Loop());
    }
    host.Step();
    state.ResumeTiming();
    for (GameObject* r : roots) Object::Destroy(r);
    host.Step();
  }
  state.counters["per_object"] = PerObject(n);
}
void BM_DestroyRoots(benchmark::State& state) { DestroyRoots(state, false); }
void BM_DestroyRootsWithRoutines(benchmark::State& state) { DestroyRoots(state, true); }
BENCHMARK(BM_DestroyRoots)->Arg(8000)->Arg(160000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DestroyRootsWithRoutines)->Arg(8000)->Unit(benchmark::kMillisecond);

// A level of chunks: a root with an Update and nine hookless children each.
void BuildLevel(int objects) {
  for (int made = 0; made < objects; made += 10) {
    GameObject* chunk = GameObject::Create("chunk");
    chunk->AddComponent<Ticker>();
    for (int i = 0; i < 9; ++i) GameObject::Create("coin", &chunk->GetTransform())->AddComponent<Hookless>();
  }
}

// Replaces a level of `n` objects with a new one of the same size, built by code.
void BM_SceneReplace(benchmark::State& state) {
  Log::SetMinLevel(LogLevel::Error);
  HeadlessHost host;
  const int n = static_cast<int>(state.range(0));
  BuildLevel(n);
  host.Step();
  SceneManager& scenes = host.GetEngine().Scenes();
  for (auto _ : state) {
    scenes.RequestReplace("level", [n](Scene&) { BuildLevel(n); });
    host.Step();
  }
  state.counters["per_object"] = PerObject(n);
}
BENCHMARK(BM_SceneReplace)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
