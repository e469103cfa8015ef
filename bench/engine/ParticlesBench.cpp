// One frame of 200 looping particle systems holding about 50 live particles each.
#include <benchmark/benchmark.h>

#include "engine/animation/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/host/HeadlessHost.h"

// Times whole host steps, so the figure includes the rest of the frame as well as the particle
// work.
static void BM_Particles200x50(benchmark::State& state) {
  engine::Log::SetMinLevel(engine::LogLevel::Error);
  engine::HeadlessHost host({}, 1.0f / 60.0f);
  std::vector<engine::ParticleSystem*> systems;
  for (int i = 0; i < 200; ++i) {
    auto* go = engine::GameObject::Create("fx");
    go->GetTransform().SetPosition({static_cast<float>(i % 20), 0, static_cast<float>(i / 20)});
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->startLifetime = 1.0f;
    // At 50 particles a second and a lifetime of one second, each system settles near 50 live,
    // about 10,000 in total.
    ps->rateOverTime = 50;
    ps->gravityModifier = 0.5f;
    ps->colorOverLifetime = true;
    ps->endSizeFactor = 0.2f;
    // Alternating the two spaces puts both simulation paths into the measured frame.
    ps->simulationSpace = i % 2 ? engine::ParticleSimulationSpace::World : engine::ParticleSimulationSpace::Local;
    systems.push_back(ps);
  }
  // 90 frames at 1/60 s are 1.5 seconds.
  host.RunFrames(90);  // past one lifetime: emission and deaths balance
  size_t live = 0;
  // Counted once before timing, so the reported number is a snapshot of the settled state.
  for (auto* ps : systems) live += ps->ParticleCount();
  for (auto _ : state) host.Step();
  state.counters["particles"] = static_cast<double>(live);
}
BENCHMARK(BM_Particles200x50)->Unit(benchmark::kMicrosecond);
