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

void CanvasGroup::Awake() { RectTransform::Of(GetGameObject()); }
void CanvasGroup::OnEnable() { RectTransform::Of(GetGameObject()).group_ = this; }
void CanvasGroup::OnDisable() {
  auto* r = dynamic_cast<RectTransform*>(&GetTransform());
  if (r && r->group_ == this) r->group_ = nullptr;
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

bool CanvasGroup::AllowsRaycasts(const GameObject& go) {
  bool ok = true;
  ForEachGroup(go, [&](CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
  return ok;
}

}  // namespace engine
