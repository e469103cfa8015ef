#pragma once
// Base of every drawn widget: a colour, a material, and whether it catches pointer events.
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/ui/UIDrawList.h"

namespace engine {

class RectTransform;

class Graphic : public Behaviour {
 public:
  void Fields(FieldVisitor& v) override;

  Color color;
  bool raycastTarget = true;
  UIMaterial material = UIMaterial::Default;

  float Alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }
  // A multiplier that selectables set for their pressed and disabled looks.
  Color Tint() const { return tint_; }
  void SetTint(Color tint) { tint_ = tint; }
  glm::vec4 DrawColor() const { return color.ToVec4() * tint_.ToVec4(); }

  RectTransform& Rect() const;
  // The nearest enabled canvas at or above this widget.
  Canvas* GetCanvas() const;

  // Called by the UI right after a layout pass.
  virtual bool IsRaycastHit(glm::vec2 worldPoint);
  // Adds this widget's quads; called in draw order.
  virtual void Populate(UIMeshBuilder& mesh) = 0;

 protected:
  Graphic() = default;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Color tint_;
};

}  // namespace engine
