#include "engine/ui/Graphic.h"

#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::Fields(FieldVisitor& v) {
  v("color", color);
  v("raycastTarget", raycastTarget);
  v("material", material);
}

void Graphic::Awake() { RectTransform::Of(GetGameObject()); }
void Graphic::OnEnable() { RectTransform::Of(GetGameObject()).graphic_ = this; }
void Graphic::OnDisable() {
  auto* r = dynamic_cast<RectTransform*>(&GetTransform());
  if (r && r->graphic_ == this) r->graphic_ = nullptr;
}

RectTransform& Graphic::Rect() const { return RectTransform::Of(GetGameObject()); }

Canvas* Graphic::GetCanvas() const {
  for (const GameObject* g = &GetGameObject(); g; g = g->ParentObject()) {
    auto* r = dynamic_cast<RectTransform*>(&g->GetTransform());
    Canvas* c = r ? r->CanvasHere() : nullptr;
    if (c && c->IsActiveAndEnabled()) return c;
  }
  return nullptr;
}

bool Graphic::IsRaycastHit(glm::vec2 worldPoint) { return Rect().LaidOutContains(worldPoint); }

}  // namespace engine
