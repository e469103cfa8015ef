#pragma once
// Base of the interactive widgets: the interactable flag (combined with the canvas groups above)
// and the colour tint of its target graphic for the normal, pressed and disabled looks.
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Graphic;

enum class SelectableTransition { None, ColorTint };

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;  // unscaled seconds
};

class Selectable : public Behaviour,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler {
 public:
  enum class State { Normal, Highlighted, Pressed, Disabled };

  void Fields(FieldVisitor& v) override;

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  // Interactable itself and allowed by every canvas group above it.
  bool IsInteractable() const;

  Ref<Graphic> targetGraphic;  // the graphic on the same object when left empty
  SelectableTransition transition = SelectableTransition::ColorTint;
  ColorBlock colors;

  State CurrentState() const;
  bool IsPressed() const { return pointerDown_ && pointerInside_; }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;

 protected:
  Selectable() = default;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  // Puts the target's tint at the look of the current state (at once, or fading).
  void ApplyState(bool instant);

 private:
  Color TargetTint() const;

  bool interactable_ = true;
  bool pointerDown_ = false;
  bool pointerInside_ = false;
  Color fadeFrom_;
  Color fadeTo_;
  float fadeTime_ = 0;
  bool fading_ = false;
  mutable CanvasGroup::Trail groups_;  // what the canvas groups above said last
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::SelectableTransition, "None", "ColorTint");
