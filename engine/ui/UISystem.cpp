/*
 * Gathers the widgets of the registered canvases into sorting groups, and serves hit tests and
 * draw lists. Refresh restarts the group count, lets Walk descend from each active root canvas
 * while it lays out children and passes alpha, blocking and clipping down, then sorts pointers to
 * the groups into order_. RaycastAll and BuildDrawLists run Refresh first and read those groups.
 * RaycastTop leaves them alone and descends by itself through HitIn, so the rules for canvas
 * groups, masks and nested canvases stand in both paths and must change together.
 */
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

// A canvas registered twice keeps its first place, which matters because this order breaks ties in
// sorting. The list holds bare pointers that Refresh follows, so a canvas must be unregistered
// before it is destroyed.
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

// The upright box around the corners, so a turned rectangle gets a larger one: a square of side 10
// turned by 45 degrees gives a box about 14.1 wide. Masks clip to this box.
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

// Takes the next slot of groups_, reusing old ones so their element storage survives between
// passes. It may grow the vector and move the groups, so callers keep the returned index, not a
// reference.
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
  // Groups were found parent first, and the stable sort keeps that order among equals: sorting
  // orders 0, 5, 0 draw as the first, third and second group. order_ points into groups_, so it is
  // filled after the last NewGroup call.
  std::stable_sort(order_.begin(), order_.end(),
                   [](const UISortGroup* a, const UISortGroup* b) { return a->sortingOrder < b->sortingOrder; });
  stale_ = false;
}

void UISystem::RefreshIfStale() {
  if (stale_) Refresh();
}

// Adds the rectangle's graphic before its children, so children draw over their parent. The state
// comes by value, so what one branch changes doesn't reach its siblings. The rectangle must
// already be laid out, since its mask and children measure from it.
void UISystem::Walk(RectTransform& rect, WalkState st, size_t group) {
  if (CanvasGroup* g = rect.GroupHere()) {
    if (g->ignoreParentGroups) {
      st.alpha = g->alpha;
      st.blocks = g->blocksRaycasts;
    } else {
      // Nested groups multiply: 0.5 inside 0.5 gives 0.25, while a group that ignores its parents
      // starts afresh at its own alpha.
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
    groups_[group].elements.push_back({g, &rect, st.alpha, st.blocks, st.clipped, st.clip});

  const UIRect& local = rect.rect_;
  for (RectTransform* cr : rect.RectChildren()) {
    const GameObject& child = cr->GetGameObject();
    if (!child.IsAlive() || !child.ActiveSelf()) continue;
    cr->LayoutIn(local);
    Canvas* c = cr->CanvasHere();
    // A canvas that is disabled or doesn't override sorting leaves its widgets in the enclosing
    // group. An overriding one gets a new group but keeps the inherited alpha, blocking and clip.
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

namespace {
// Whether a canvas's own canvas or one above it carries a raycaster.
bool RaycastableFrom(Canvas& c) {
  for (Canvas* k = &c; k; k = k->ParentCanvas())
    if (HasRaycaster(*k)) return true;
  return false;
}
}  // namespace

// Finds the topmost hit under a laid-out rectangle by visiting the last child first and the
// rectangle's own graphic after all children, the reverse of Walk's order. Overriding canvases are
// skipped here because RaycastTop visits them as groups of their own.
Graphic* UISystem::HitIn(RectTransform& rect, WalkState st, glm::vec2 p) {
  if (CanvasGroup* g = rect.GroupHere()) st.blocks = g->ignoreParentGroups ? g->blocksRaycasts : st.blocks && g->blocksRaycasts;
  if (rect.MaskHere()) {
    UIRect bounds = WorldBounds(rect);
    st.clip = st.clipped ? UIRect::Intersect(st.clip, bounds) : bounds;
    st.clipped = true;
    if (!st.clip.Contains(p)) return nullptr;  // nothing below can be hit outside the mask
  }
  const UIRect& local = rect.rect_;
  const auto& children = rect.RectChildren();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    RectTransform* cr = *it;
    const GameObject& child = cr->GetGameObject();
    if (!child.IsAlive() || !child.ActiveSelf()) continue;
    cr->LayoutIn(local);
    if (Canvas* c = cr->CanvasHere(); c && c->overrideSorting && c->IsActiveAndEnabled()) continue;
    if (Graphic* g = HitIn(*cr, st, p)) return g;
  }
  Graphic* g = rect.GraphicHere();
  if (g && st.blocks && g->raycastTarget && g->IsActiveAndEnabled() && g->IsRaycastHit(p)) return g;
  return nullptr;
}

GameObject* UISystem::RaycastTop(glm::vec2 p) {
  // The sorting groups, ordered as the draw pass orders them: by sorting order, then in
  // hierarchy order (roots in the order their canvases were enabled).
  groupRoots_.clear();
  for (size_t i = 0; i < canvases_.size(); ++i) {
    Canvas* c = canvases_[i];
    if (!c->IsActiveAndEnabled() || !c->GetGameObject().ActiveInHierarchy() || !c->SortsOnItsOwn()) continue;
    GroupRoot g{c, c->sortingOrder, {}};
    Canvas& root = c->RootCanvas();
    for (Transform* t = &c->GetTransform(); t && t != &root.GetTransform(); t = t->Parent()) g.key.push_back(t->SiblingIndex());
    std::reverse(g.key.begin(), g.key.end());
    int rootIndex = static_cast<int>(std::find(canvases_.begin(), canvases_.end(), &root) - canvases_.begin());
    // Keys compare element by element, greater on top: {0, 2, 1} lies above {0, 2}, which lies
    // above {0}, so a nested canvas beats the one around it at equal sorting order.
    g.key.insert(g.key.begin(), rootIndex);
    groupRoots_.push_back(std::move(g));
  }
  std::sort(groupRoots_.begin(), groupRoots_.end(), [](const GroupRoot& a, const GroupRoot& b) {
    return a.sortingOrder != b.sortingOrder ? a.sortingOrder > b.sortingOrder : a.key > b.key;
  });
  for (const GroupRoot& g : groupRoots_) {
    Canvas& c = *g.canvas;
    if (c.RootCanvas().renderMode == RenderMode::WorldSpace || !RaycastableFrom(c)) continue;
    RectTransform& rect = c.Rect();
    rect.EnsureLayout();
    // What the groups and masks above an overriding canvas impose on it.
    WalkState st;
    std::vector<RectTransform*> above;
    for (Transform* t = rect.Parent(); t; t = t->Parent())
      if (auto* r = dynamic_cast<RectTransform*>(t)) above.push_back(r);
    // Outermost first, as Walk would meet them, so a group that ignores its parents overrides
    // those above it and not those below. The canvas's own group and mask are left to HitIn.
    for (auto it = above.rbegin(); it != above.rend(); ++it) {
      RectTransform* r = *it;
      if (CanvasGroup* grp = r->GroupHere()) st.blocks = grp->ignoreParentGroups ? grp->blocksRaycasts : st.blocks && grp->blocksRaycasts;
      if (r->MaskHere()) {
        UIRect bounds = WorldBounds(*r);
        st.clip = st.clipped ? UIRect::Intersect(st.clip, bounds) : bounds;
        st.clipped = true;
      }
    }
    if (st.clipped && !st.clip.Contains(p)) continue;
    if (Graphic* hit = HitIn(rect, st, p)) return &hit->GetGameObject();
  }
  return nullptr;
}

void UISystem::RaycastAll(glm::vec2 p, std::vector<GameObject*>& hits) {
  Refresh();
  hits.clear();
  ForEachHit(p, [&](GameObject& go) {
    hits.push_back(&go);
    return true;
  });
}

bool UISystem::IsPointerOverUI(glm::vec2 p) { return RaycastTop(p) != nullptr; }

// A list is built again only when one of its widgets built its quads again, or who they are or
// their order changed; otherwise it stands as it is, version and all.
void UISystem::BuildDrawLists(std::vector<UIDrawList>& lists) {
  static uint64_t versions = 0;  // shared, so no two builds of any list share a number
  Refresh();
  lists.resize(order_.size());
  for (size_t i = 0; i < order_.size(); ++i) {
    const UISortGroup& g = *order_[i];
    UIDrawList& list = lists[i];
    const RenderMode mode = g.canvas->RootCanvas().renderMode;
    bool changed = list.version == 0 || list.canvas != g.canvas || list.renderMode != mode ||
                   list.sortingOrder != g.sortingOrder || list.sortingLayerName != g.canvas->sortingLayerName;
    size_t drawn = 0;
    for (const UIElement& e : g.elements) {
      if (e.alpha <= 0) continue;
      // UpdateBuilt stands before the || so it runs for each visible widget even once changed is
      // true; Append below needs every widget's quads up to date.
      changed = e.graphic->UpdateBuilt(*e.rect, e.alpha, e.clipped, e.clip) || changed;
      changed = changed || drawn >= list.widgets.size() || !(list.widgets[drawn] == e.graphic->Id());
      ++drawn;
    }
    // The count catches widgets that vanished from the end: if A, B, C were listed and A, B
    // remain, no comparison above differs, but 2 is not 3.
    if (!changed && drawn == list.widgets.size()) continue;
    list.canvas = g.canvas;
    list.renderMode = mode;
    list.sortingOrder = g.sortingOrder;
    list.sortingLayerName = g.canvas->sortingLayerName;
    list.version = ++versions;
    list.vertices.clear();
    list.commands.clear();
    list.widgets.clear();
    for (const UIElement& e : g.elements) {
      if (e.alpha <= 0) continue;
      list.Append(e.graphic->Built());
      list.widgets.push_back(e.graphic->Id());
    }
  }
}

}  // namespace engine
