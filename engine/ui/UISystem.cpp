#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace engine {

UISystem& UISystem::Get() { return Engine::Current().System<UISystem>(); }

UISystem* UISystem::Find() {
  Engine* e = Engine::TryCurrent();
  return e ? e->FindSystem<UISystem>() : nullptr;
}

void UISystem::Register(Canvas& canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
  stale_ = true;
}

void UISystem::Unregister(Canvas& canvas) {
  std::erase(canvases_, &canvas);
  stale_ = true;
}

namespace {
bool HasRaycaster(const Canvas& c) {
  auto* r = c.GetComponent<GraphicRaycaster>();
  return r && r->IsActiveAndEnabled();
}

UIRect WorldBounds(RectTransform& r) {
  auto c = r.WorldCorners();
  glm::vec2 lo(c[0]), hi(c[0]);
  for (const auto& p : c) {
    lo = glm::min(lo, glm::vec2(p));
    hi = glm::max(hi, glm::vec2(p));
  }
  return UIRect::FromMinMax(lo, hi);
}
}  // namespace

size_t UISystem::NewGroup(Canvas& canvas, bool raycastable) {
  if (groupCount_ == groups_.size()) groups_.emplace_back();
  UISortGroup& g = groups_[groupCount_];
  g.canvas = &canvas;
  g.sortingOrder = canvas.sortingOrder;
  g.discovery = static_cast<int>(groupCount_);
  g.raycastable = raycastable || HasRaycaster(canvas);
  g.screenSpace = canvas.RootCanvas().renderMode != RenderMode::WorldSpace;
  g.elements.clear();
  return groupCount_++;
}

void UISystem::Refresh() {
  groupCount_ = 0;
  for (size_t i = 0; i < canvases_.size(); ++i) {
    Canvas* canvas = canvases_[i];
    if (!canvas->IsActiveAndEnabled() || !canvas->IsRootCanvas()) continue;
    RectTransform& rect = canvas->Rect();
    rect.EnsureLayout();
    Walk(rect, WalkState{}, NewGroup(*canvas, false));
  }
  order_.clear();
  for (size_t i = 0; i < groupCount_; ++i) order_.push_back(&groups_[i]);
  std::stable_sort(order_.begin(), order_.end(),
                   [](const UISortGroup* a, const UISortGroup* b) { return a->sortingOrder < b->sortingOrder; });
  stale_ = false;
}

void UISystem::RefreshIfStale() {
  if (stale_) Refresh();
}

void UISystem::Walk(RectTransform& rect, WalkState st, size_t group) {
  if (CanvasGroup* g = rect.GroupHere()) {
    if (g->ignoreParentGroups) {
      st.alpha = g->alpha;
      st.blocks = g->blocksRaycasts;
    } else {
      st.alpha *= g->alpha;
      st.blocks = st.blocks && g->blocksRaycasts;
    }
  }
  if (rect.MaskHere()) {
    UIRect bounds = WorldBounds(rect);
    st.clip = st.clipped ? UIRect::Intersect(st.clip, bounds) : bounds;
    st.clipped = true;
  }
  if (Graphic* g = rect.GraphicHere(); g && g->IsActiveAndEnabled())
    groups_[group].elements.push_back({g, st.alpha, st.blocks, st.clipped, st.clip});

  const UIRect& local = rect.rect_;
  for (RectTransform* cr : rect.RectChildren()) {
    const GameObject& child = cr->GetGameObject();
    if (!child.IsAlive() || !child.ActiveSelf()) continue;
    cr->LayoutIn(local);
    Canvas* c = cr->CanvasHere();
    if (c && c->overrideSorting && c->IsActiveAndEnabled()) {
      size_t ng = NewGroup(*c, groups_[group].raycastable);
      Walk(*cr, st, ng);
    } else {
      Walk(*cr, st, group);
    }
  }
}

template <class Fn>
void UISystem::ForEachHit(glm::vec2 p, Fn&& fn) {
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
    const UISortGroup& g = **it;
    if (!g.raycastable || !g.screenSpace) continue;
    for (auto e = g.elements.rbegin(); e != g.elements.rend(); ++e) {
      Graphic* graphic = e->graphic;
      if (!e->blocksRaycasts || !graphic->raycastTarget) continue;
      if (e->clipped && !e->clip.Contains(p)) continue;
      if (!graphic->IsAlive() || !graphic->IsActiveAndEnabled()) continue;
      if (graphic->IsRaycastHit(p) && !fn(graphic->GetGameObject())) return;
    }
  }
}

GameObject* UISystem::RaycastTop(glm::vec2 p) {
  RefreshIfStale();
  GameObject* top = nullptr;
  ForEachHit(p, [&](GameObject& go) {
    top = &go;
    return false;
  });
  return top;
}

void UISystem::RaycastAll(glm::vec2 p, std::vector<GameObject*>& hits) {
  RefreshIfStale();
  hits.clear();
  ForEachHit(p, [&](GameObject& go) {
    hits.push_back(&go);
    return true;
  });
}

bool UISystem::IsPointerOverUI(glm::vec2 p) {
  Refresh();
  return RaycastTop(p) != nullptr;
}

void UISystem::BuildDrawLists(std::vector<UIDrawList>& lists) {
  Refresh();
  lists.resize(order_.size());
  for (size_t i = 0; i < order_.size(); ++i) {
    const UISortGroup& g = *order_[i];
    UIDrawList& list = lists[i];
    list.canvas = g.canvas;
    list.renderMode = g.canvas->RootCanvas().renderMode;
    list.sortingOrder = g.sortingOrder;
    list.sortingLayerName = g.canvas->sortingLayerName;
    list.vertices.clear();
    list.commands.clear();
    UIMeshBuilder mesh(list);
    for (const UIElement& e : g.elements) {
      if (e.alpha <= 0) continue;
      mesh.Begin(e.graphic->Rect().LocalToWorld(), e.alpha, e.graphic->material, e.clipped, e.clip);
      e.graphic->Populate(mesh);
    }
  }
}

}  // namespace engine
