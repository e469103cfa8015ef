#include <benchmark/benchmark.h>

#include <vector>

#include "engine/host/HeadlessHost.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

using namespace engine;

namespace {

// A screen of 500 widgets: 10 stretched panels, 7 rows each, 6 cells per row (images, texts
// and buttons), all anchored relative to their parents.
struct UITree {
  UITree() : host([] {
    EngineConfig c;
    c.screenWidth = 1080;
    c.screenHeight = 1920;
    return c;
  }()) {
    auto* root = GameObject::Create<RectTransform>("Canvas");
    root->AddComponent<Canvas>();
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    root->AddComponent<GraphicRaycaster>();
    rects.push_back(&RectTransform::Of(*root));
    for (int p = 0; p < 10; ++p) {
      auto* panel = GameObject::Create<RectTransform>("Panel", &root->GetTransform());
      RectTransform::Of(*panel).Stretch();
      panel->AddComponent<Image>();
      rects.push_back(&RectTransform::Of(*panel));
      for (int r = 0; r < 7; ++r) {
        auto* row = GameObject::Create<RectTransform>("Row", &panel->GetTransform());
        auto& rr = RectTransform::Of(*row);
        rr.SetAnchors({0, r / 7.0f}, {1, (r + 1) / 7.0f});
        rr.SetSizeDelta({-20, -10});
        row->AddComponent<Image>();
        rects.push_back(&rr);
        for (int c = 0; c < 6; ++c) {
          auto* cell = GameObject::Create<RectTransform>("Cell", &row->GetTransform());
          auto& cr = RectTransform::Of(*cell);
          cr.SetAnchors({c / 6.0f, 0}, {(c + 1) / 6.0f, 1});
          cr.SetSizeDelta({-8, -8});
          if (c % 3 == 0) {
            cell->AddComponent<Text>()->SetText("Label");
          } else {
            cell->AddComponent<Image>();
            if (c % 3 == 1) cell->AddComponent<Button>();
          }
          rects.push_back(&cr);
        }
      }
    }
    host.Step();
  }
  HeadlessHost host;
  std::vector<RectTransform*> rects;
};

void BM_UILayout500(benchmark::State& state) {
  UITree tree;
  bool wide = false;
  for (auto _ : state) {
    // A new screen size moves and resizes every rectangle.
    wide = !wide;
    Screen::SetSize(wide ? 1242 : 1080, wide ? 2208 : 1920);
    UISystem::Get().Refresh();
    for (RectTransform* r : tree.rects) benchmark::DoNotOptimize(r->LocalToWorld());
  }
  state.counters["widgets"] = static_cast<double>(tree.rects.size());
}
BENCHMARK(BM_UILayout500);

// Each iteration is a press or a release at one point, through a fresh pass of the tree.
void PressAndRelease(benchmark::State& state, UITree& tree) {
  InputState& input = tree.host.GetInput();
  EventSystem& events = EventSystem::Get();
  bool down = false;
  for (auto _ : state) {
    down = !down;
    if (down) {
      input.InjectTouchDown(0, {400, 1500});
    } else {
      input.InjectTouchUp(0, {400, 1500});
    }
    input.BeginFrame();
    events.OnInput();
  }
}

// A button in the topmost panel catches the pointer.
void BM_UIRaycast500(benchmark::State& state) {
  UITree tree;
  PressAndRelease(state, tree);
}
BENCHMARK(BM_UIRaycast500);

// The worst case: only the bottom panel's widgets catch the pointer, so the walk visits them all.
void BM_UIRaycast500Deep(benchmark::State& state) {
  UITree tree;
  for (size_t i = 51; i < tree.rects.size(); ++i)  // the root, then the first panel's 50
    if (Graphic* g = tree.rects[i]->GetGameObject().GetComponent<Graphic>()) g->raycastTarget = false;
  PressAndRelease(state, tree);
}
BENCHMARK(BM_UIRaycast500Deep);

}  // namespace
