// One tween pass over many running float tweens, each with a setter and an update callback.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/host/HeadlessHost.h"
#include "engine/tween/TweenManager.h"

static void BM_Tweens(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::HeadlessHost host;
  engine::TweenManager::SetCapacity(count, 50);
  std::vector<float> values(static_cast<size_t>(count));
  int updates = 0;
  for (int i = 0; i < count; ++i) {
    float* v = &values[static_cast<size_t>(i)];
    engine::TweenFloat(0, 1, 1e9f, [v](float x) { *v = x; }).OnUpdate([&updates] { ++updates; });
  }
  host.Step();  // every tween has started and the frame's delta is set
  engine::TweenManager& manager = engine::TweenManager::Get();
  for (auto _ : state) {
    manager.OnTweens();
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(updates);
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["ns_per_tween"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Tweens)->Arg(10000);

// Starting tweens the way the game does (a setter, a target, a completion) and ending them:
// the pool reuses its slots, so this measures the builders and the bookkeeping.
static void BM_TweenCreateKill(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::HeadlessHost host;
  engine::TweenManager::SetCapacity(1500, 50);
  engine::GameObject* go = engine::GameObject::Create("target");
  float value = 0;
  int completes = 0;
  for (auto _ : state) {
    for (int i = 0; i < count; ++i)
      engine::TweenFloat(0, 1, 1, [&value](float x) { value = x; }, go)
          .SetEase(engine::Ease::Linear)
          .OnComplete([&completes] { ++completes; });
    engine::TweenManager::KillAll();
  }
  benchmark::DoNotOptimize(value);
  state.counters["ns_per_tween"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenCreateKill)->Arg(1000);
