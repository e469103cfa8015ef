/*
 * Combines the settings of the canvas groups on an object and its ancestors: alphas multiply,
 * while the interaction and raycast flags must all be true. Enabled groups register on their
 * RectTransform, where the walk finds them. A caller that asks often can keep a Trail, a record of
 * the groups behind an interaction answer, and repeat the walk only when Holds returns false.
 */
#include "engine/ui/CanvasGroup.h"

#include <typeinfo>

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(CanvasGroup);

void CanvasGroup::Fields(FieldVisitor& v) {
  v("alpha", alpha);
  v("interactable", interactable);
  v("blocksRaycasts", blocksRaycasts);
  v("ignoreParentGroups", ignoreParentGroups);
}

// Shared by all groups and raised on every enable and disable, so one group switching makes every
// stored trail stale. A trail lists only the groups it met and could not otherwise notice a new
// one.
uint64_t CanvasGroup::presence_ = 0;

void CanvasGroup::Awake() { RectTransform::Of(GetGameObject()); }
void CanvasGroup::OnEnable() {
  RectTransform::Of(GetGameObject()).group_ = this;
  ++presence_;
}
void CanvasGroup::OnDisable() {
  auto* r = dynamic_cast<RectTransform*>(&GetTransform());
  if (r && r->group_ == this) r->group_ = nullptr;
  ++presence_;
}

namespace {
// Buttons ask every frame, up whole screen trees: the two common kinds are told apart by their
// exact type, which costs a compare where a cast walks the class tree.
RectTransform* AsRect(Transform& t) {
  const std::type_info& type = typeid(t);
  if (type == typeid(RectTransform)) return static_cast<RectTransform*>(&t);
  if (type == typeid(Transform)) return nullptr;
  return dynamic_cast<RectTransform*>(&t);
}

// Visits from the object itself upwards. A group that ignores its parents still counts before the
// walk stops: alpha 0.5 under a parent of 0.8 gives 0.4, or 0.5 when the child ignores parents.
template <class Fn>
void ForEachGroup(const GameObject& go, Fn&& fn) {
  for (const GameObject* g = &go; g; g = g->ParentObject()) {
    RectTransform* r = AsRect(g->GetTransform());
    CanvasGroup* group = r ? r->GroupHere() : nullptr;
    if (!group) continue;
    fn(*group);
    if (group->ignoreParentGroups) return;
  }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& go) {
  float a = 1;
  ForEachGroup(go, [&](CanvasGroup& g) { a *= g.alpha; });
  return a;
}

bool CanvasGroup::AllowsInteraction(const GameObject& go) {
  bool ok = true;
  ForEachGroup(go, [&](CanvasGroup& g) { ok = ok && g.interactable; });
  return ok;
}

bool CanvasGroup::AllowsInteraction(const GameObject& go, Trail& trail) {
  trail.count = 0;
  trail.presence = presence_;
  trail.hierarchy = Transform::HierarchyVersion();
  bool ok = true;
  ForEachGroup(go, [&](CanvasGroup& g) {
    ok = ok && g.interactable;
    if (trail.count < 0) return;
    if (trail.count == Trail::kMax) {
      // Too many groups to record: -1 makes Holds fail each time, but the walk goes on, so the
      // returned answer still covers every group.
      trail.count = -1;
      return;
    }
    trail.groups[trail.count] = Ref<CanvasGroup>(&g);
    trail.interactable[trail.count] = g.interactable;
    trail.ignoreParents[trail.count] = g.ignoreParentGroups;
    ++trail.count;
  });
  trail.allows = ok;
  return ok;
}

bool CanvasGroup::Trail::Holds() const {
  if (count < 0 || presence != presence_ || hierarchy != Transform::HierarchyVersion()) return false;
  for (int i = 0; i < count; ++i) {
    // Flags are plain fields that raise no counter when changed, so each is compared with its
    // recorded value; a group that no longer resolves also ends the trail.
    const CanvasGroup* g = groups[i].Get();
    if (!g || g->interactable != interactable[i] || g->ignoreParentGroups != ignoreParents[i]) return false;
  }
  return true;
}

bool CanvasGroup::AllowsRaycasts(const GameObject& go) {
  bool ok = true;
  ForEachGroup(go, [&](CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
  return ok;
}

}  // namespace engine
