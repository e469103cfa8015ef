/*
 * Derives a state from interactability and the pointer flags, and tints the target graphic to
 * match. Pointer events change the flags and call ApplyState, which sets the tint at once or
 * starts a fade; Update checks the state again each frame and advances the fade in unscaled time.
 * A derived class that overrides Update, OnEnable or OnDisable has to call the version here to
 * keep this working.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Selectable::Fields(FieldVisitor& v) {
  v("interactable", interactable_);
  v("targetGraphic", targetGraphic);
  v("transition", transition);
  v("normalColor", colors.normalColor);
  v("highlightedColor", colors.highlightedColor);
  v("pressedColor", colors.pressedColor);
  v("disabledColor", colors.disabledColor);
  v("colorMultiplier", colors.colorMultiplier);
  v("fadeDuration", colors.fadeDuration);
}

bool Selectable::IsInteractable() const {
  if (!interactable_) return false;
  // Asked every frame for the tint: the walk up is taken again only when what it read changed.
  if (groups_.Holds()) return groups_.allows;
  return CanvasGroup::AllowsInteraction(GetGameObject(), groups_);
}

// The order is the priority: disabled hides a press, and a press hides the highlight.
Selectable::State Selectable::CurrentState() const {
  if (!IsInteractable()) return State::Disabled;
  if (IsPressed()) return State::Pressed;
  if (pointerInside_) return State::Highlighted;
  return State::Normal;
}

void Selectable::Awake() {
  RectTransform::Of(GetGameObject());
  if (!targetGraphic) targetGraphic = Ref<Graphic>(GetComponent<Graphic>());
}

void Selectable::OnEnable() { ApplyState(true); }

void Selectable::OnDisable() {
  // Forgets the pointer, so the widget does not come back pressed or highlighted when it is
  // enabled again.
  pointerDown_ = pointerInside_ = false;
  if (Graphic* g = targetGraphic.Get(); g && transition == SelectableTransition::ColorTint) g->SetTint({});
}

void Selectable::OnPointerDown(PointerEventData&) {
  pointerDown_ = true;
  ApplyState(false);
}
void Selectable::OnPointerUp(PointerEventData&) {
  pointerDown_ = false;
  ApplyState(false);
}
void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  ApplyState(false);
}
void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  ApplyState(false);
}

Color Selectable::TargetTint() const {
  Color c;
  switch (CurrentState()) {
    case State::Normal: c = colors.normalColor; break;
    case State::Highlighted: c = colors.highlightedColor; break;
    case State::Pressed: c = colors.pressedColor; break;
    case State::Disabled: c = colors.disabledColor; break;
  }
  // The multiplier applies to all four components, and the clamp keeps them in range: 0.8 * 1.5 =
  // 1.2 becomes 1.
  return Color::FromVec4(glm::clamp(c.ToVec4() * colors.colorMultiplier, 0.0f, 1.0f));
}

void Selectable::ApplyState(bool instant) {
  Graphic* g = targetGraphic.Get();
  if (!g || transition != SelectableTransition::ColorTint) return;
  Color want = TargetTint();
  // Leaves a running fade to the same colour alone, since restarting it every frame would keep it
  // from finishing. With no fade running, the actual tint is checked too, so a replaced graphic or
  // a tint changed elsewhere is corrected.
  if (want == fadeTo_ && (fading_ || g->Tint() == want)) return;
  if (instant || colors.fadeDuration <= 0) {
    g->SetTint(want);
    fading_ = false;
  } else {
    // Starts from the tint on show, so a state change in the middle of a fade causes no jump.
    fadeFrom_ = g->Tint();
    fading_ = true;
    fadeTime_ = 0;
  }
  fadeTo_ = want;
}

void Selectable::Update() {
  // Interactability can change through a canvas group without telling us.
  ApplyState(false);
  if (!fading_) return;
  Graphic* g = targetGraphic.Get();
  if (!g) {
    fading_ = false;
    return;
  }
  fadeTime_ += Time::UnscaledDeltaTime();
  // With a duration of 0.1, 0.025 seconds give t = 0.25. The cap makes a long frame land exactly
  // on the target colour.
  float t = std::min(1.0f, fadeTime_ / colors.fadeDuration);
  g->SetTint(Color::FromVec4(glm::mix(fadeFrom_.ToVec4(), fadeTo_.ToVec4(), t)));
  if (t >= 1) fading_ = false;
}

}  // namespace engine
