/*
 * Records itself in its object's RectTransform while enabled, so UI walks can find the mask
 * without a type query.
 */
#include "engine/ui/RectMask.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(RectMask);

void RectMask::Awake() { RectTransform::Of(GetGameObject()); }
void RectMask::OnEnable() { RectTransform::Of(GetGameObject()).mask_ = this; }
void RectMask::OnDisable() {
  // The cast, unlike Of, never replaces a transform during disabling; the comparison leaves
  // another mask's entry alone.
  auto* r = dynamic_cast<RectTransform*>(&GetTransform());
  if (r && r->mask_ == this) r->mask_ = nullptr;
}

}  // namespace engine
