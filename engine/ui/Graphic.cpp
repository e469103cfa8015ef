/*
 * Ties a drawn widget to its rect and keeps its quads between draws. Enabling puts the widget in
 * the rect's graphic slot and disabling takes it out; UpdateBuilt calls Populate again only when
 * one of the inputs it remembers has changed.
 */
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
  // Another graphic on the same object may have taken the slot since, and its entry must stay.
  if (r && r->graphic_ == this) r->graphic_ = nullptr;
}

RectTransform& Graphic::Rect() const { return RectTransform::Of(GetGameObject()); }

Canvas* Graphic::GetCanvas() const {
  // A disabled canvas is passed over and the search goes on to its ancestors.
  for (const GameObject* g = &GetGameObject(); g; g = g->ParentObject()) {
    auto* r = dynamic_cast<RectTransform*>(&g->GetTransform());
    Canvas* c = r ? r->CanvasHere() : nullptr;
    if (c && c->IsActiveAndEnabled()) return c;
  }
  return nullptr;
}

bool Graphic::UpdateBuilt(RectTransform& rect, float alpha, bool clipped, const UIRect& clip) {
  // An unclipped widget stores an empty clip, so a change in a rectangle it does not use causes no
  // rebuild.
  const BuiltFrom from{rect.LocalToWorld(), rect.LaidOutRect(), DrawColor(), alpha, material, clipped, clipped ? clip : UIRect{}};
  // Asked every time, so a kind's remembered inputs stay current.
  const bool content = ContentChanged();
  if (builtValid_ && !content && from == builtFrom_) return false;
  builtFrom_ = from;
  builtValid_ = true;
  built_.vertices.clear();
  built_.commands.clear();
  UIMeshBuilder mesh(built_);
  mesh.Begin(from.world, alpha, material, clipped, clip);
  Populate(mesh);
  return true;
}

bool Graphic::IsRaycastHit(glm::vec2 worldPoint) { return Rect().LaidOutContains(worldPoint); }

}  // namespace engine
