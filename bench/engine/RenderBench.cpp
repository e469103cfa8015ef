// What the renderer costs on the CPU each frame before the device: gathering mesh renderers
// (grouped for instancing), particles and the batched UI pass from the scene.
#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/host/HeadlessHost.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

// Each benchmark fills a scene in a headless host, steps it once so the new objects have been
// through a frame, then times RenderSystem::Gather alone for a 540 by 960 view. One RenderFrame is
// reused by every iteration, so the loop refills the same lists. Items processed are objects times
// iterations, which makes the reported rate objects per second.
void BM_RenderGatherMeshes(benchmark::State& state) {
  Log::SetMinLevel(LogLevel::Error);
  HeadlessHost host;
  const int n = static_cast<int>(state.range(0));
  const PrimitiveType kinds[] = {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Cylinder};
  for (int i = 0; i < n; ++i) {
    auto* go = GameObject::Create("m");
    // Ten to a row: i = 57 lands at x 7, z 5, so no two meshes share a position.
    go->GetTransform().SetPosition({static_cast<float>(i % 10), 0, static_cast<float>(i / 10)});
    // The three primitives alternate, so neighbours in creation order always differ in kind.
    go->AddComponent<MeshRenderer>()->SetPrimitive(kinds[i % 3]);
  }
  host.Step();
  RenderSystem& rs = host.GetEngine().System<RenderSystem>();
  RenderFrame frame;
  for (auto _ : state) {
    rs.Gather(frame, 540, 960);
    benchmark::DoNotOptimize(frame.opaque.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RenderGatherMeshes)->Arg(1000);

void BM_RenderGatherUi(benchmark::State& state) {
  Log::SetMinLevel(LogLevel::Error);
  HeadlessHost host;
  auto* root = GameObject::Create<RectTransform>("canvas");
  root->AddComponent<Canvas>();
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    auto* go = GameObject::Create<RectTransform>("img", &root->GetTransform());
    // Twenty to a row, 20 units apart: i = 45 is anchored at (100, 40).
    RectTransform::Of(*go).SetAnchoredPosition({static_cast<float>(i % 20) * 20, static_cast<float>(i / 20) * 20});
    go->AddComponent<Image>();
  }
  host.Step();
  RenderSystem& rs = host.GetEngine().System<RenderSystem>();
  RenderFrame frame;
  for (auto _ : state) {
    rs.Gather(frame, 540, 960);
    benchmark::DoNotOptimize(frame.uiVertices.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RenderGatherUi)->Arg(500);

}  // namespace
