// Frame dispatch costs of the core: Update over many behaviours, routines waiting a frame.
#include <benchmark/benchmark.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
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

}  // namespace
