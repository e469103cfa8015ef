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

  // Brings the quads kept from the last draw up to date for what the canvas passes down (group
  // alpha, mask clip): built again only when the widget's place, rectangle, colour, material or
  // what it draws from changed. True when they were built again.
  // `rect` is the widget's own, laid out.
  bool UpdateBuilt(RectTransform& rect, float alpha, bool clipped, const UIRect& clip);
  // The quads as kept, in world space, in their own commands.
  const UIDrawList& Built() const { return built_; }

 protected:
  Graphic() = default;
  // Whether what Populate reads beyond the place, rectangle, colour and material changed since
  // the last call, remembering it for the next. A kind that cannot tell keeps the default and is
  // built afresh for every draw.
  virtual bool ContentChanged() { return true; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Color tint_;
  struct BuiltFrom {
    glm::mat4 world{0.0f};
    UIRect rect;
    glm::vec4 color{0.0f};
    float alpha = 0;
    UIMaterial material = UIMaterial::Default;
    bool clipped = false;
    UIRect clip;
    bool operator==(const BuiltFrom&) const = default;
  };
  BuiltFrom builtFrom_;
  bool builtValid_ = false;
  UIDrawList built_;
};

}  // namespace engine
