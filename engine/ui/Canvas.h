#pragma once
// The root of a UI tree (or a nested one with its own sorting). A root canvas in a screen mode
// drives its own rectangle: it covers the screen, in reference units scaled by the scale factor,
// so its world space is screen pixels (origin bottom-left). A camera canvas lies in that same
// screen plane; its plane distance and camera are kept for the renderer.
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

namespace engine {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Behaviour {
  ENGINE_COMPONENT(Canvas)
 public:
  void Fields(FieldVisitor& v) override;

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  float planeDistance = 100;
  Ref<GameObject> worldCamera;
  int sortingOrder = 0;
  bool overrideSorting = false;
  std::string sortingLayerName = "Default";
  int additionalShaderChannels = 0;

  // Reference units to pixels; set by a CanvasScaler, 1 without one.
  float ScaleFactor() const { return scaleFactor_; }
  void SetScaleFactor(float f) { scaleFactor_ = f > 0 ? f : 1; }

  RectTransform& Rect() const;
  // The nearest enabled canvas above this one, or none.
  Canvas* ParentCanvas() const;
  bool IsRootCanvas() const { return ParentCanvas() == nullptr; }
  Canvas& RootCanvas();
  // Sorts on its own when a root or overriding; otherwise it draws inside its parent's order.
  bool SortsOnItsOwn() const { return overrideSorting || IsRootCanvas(); }
  int EffectiveSortingOrder() const;

  // Places a root screen canvas over a screen of this size (pixels).
  void DriveScreenRect(glm::vec2 screenSize);
  // For a root canvas in a screen mode: scale factor from its scaler, rectangle over the screen.
  void DriveIfScreenRoot();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  float scaleFactor_ = 1;
};


}  // namespace engine

ENGINE_ENUM_NAMES(engine::RenderMode, "ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace");
