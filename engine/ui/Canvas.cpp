/*
 * Keeps each enabled canvas findable from its RectTransform and registered with the UI system, and
 * fits root screen canvases to the screen. Nesting is not stored: parent, root and sorting order
 * are worked out by walking up the objects on each call, so they follow reparenting and enabling
 * at once.
 */
#include "engine/ui/Canvas.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/platform/Application.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Canvas);

void Canvas::Fields(FieldVisitor& v) {
  v("renderMode", renderMode);
  v("planeDistance", planeDistance);
  v("worldCamera", worldCamera);
  v("sortingOrder", sortingOrder);
  v("overrideSorting", overrideSorting);
  v("sortingLayerName", sortingLayerName);
  v("additionalShaderChannels", additionalShaderChannels);
}

void Canvas::Awake() { RectTransform::Of(GetGameObject()); }

void Canvas::OnEnable() {
  RectTransform::Of(GetGameObject()).canvas_ = this;
  UISystem::Get().Register(*this);
}

void Canvas::OnDisable() {
  auto* r = dynamic_cast<RectTransform*>(&GetTransform());
  // Cleared only while it still points here, so another canvas that has since taken the slot keeps
  // it.
  if (r && r->canvas_ == this) r->canvas_ = nullptr;
  if (auto* ui = UISystem::Find()) ui->Unregister(*this);
}

RectTransform& Canvas::Rect() const { return RectTransform::Of(GetGameObject()); }

Canvas* Canvas::ParentCanvas() const {
  for (GameObject* g = GetGameObject().ParentObject(); g; g = g->ParentObject()) {
    auto* r = dynamic_cast<RectTransform*>(&g->GetTransform());
    Canvas* c = r ? r->CanvasHere() : nullptr;
    if (c && c->IsActiveAndEnabled()) return c;
  }
  return nullptr;
}

Canvas& Canvas::RootCanvas() {
  Canvas* c = this;
  while (Canvas* p = c->ParentCanvas()) c = p;
  return *c;
}

int Canvas::EffectiveSortingOrder() const {
  const Canvas* c = this;
  while (!c->SortsOnItsOwn()) c = c->ParentCanvas();
  return c->sortingOrder;
}

void Canvas::DriveIfScreenRoot() {
  if (!IsActiveAndEnabled() || renderMode == RenderMode::WorldSpace || !IsRootCanvas()) return;
  glm::vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
  // The factor must be set first, because DriveScreenRect divides the screen size by it.
  if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->IsActiveAndEnabled())
    SetScaleFactor(scaler->ComputeScaleFactor(screen));
  DriveScreenRect(screen);
}

// A 1920x1080 screen at factor 1.5 gives a 1280x720 rectangle scaled by 1.5, which covers the
// screen exactly. Values already right are not written again, and the position goes last, after
// the anchors and pivot it depends on.
void Canvas::DriveScreenRect(glm::vec2 screenSize) {
  RectTransform& r = Rect();
  glm::vec2 size = screenSize / scaleFactor_;
  glm::vec3 scale(scaleFactor_);
  glm::vec3 centre(screenSize * 0.5f, 0.0f);
  if (r.AnchorMin() != glm::vec2(0) || r.AnchorMax() != glm::vec2(0)) r.SetAnchors({0, 0}, {0, 0});
  if (r.Pivot() != glm::vec2(0.5f)) r.SetPivot(glm::vec2(0.5f));
  if (r.SizeDelta() != size) r.SetSizeDelta(size);
  if (r.LocalScale() != scale) r.SetLocalScale(scale);
  if (r.LocalRotation() != glm::quat(1, 0, 0, 0)) r.SetLocalRotation(glm::quat(1, 0, 0, 0));
  if (glm::distance(r.Position(), centre) > 1e-4f) r.SetPosition(centre);
}

}  // namespace engine
