/*
 * Works out one scale factor for a canvas from the screen size and the component's settings; it
 * only returns the number and writes nothing back.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/assets/ComponentRegistry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(CanvasScaler);

void CanvasScaler::Fields(FieldVisitor& v) {
  v("uiScaleMode", uiScaleMode);
  v("scaleFactor", scaleFactor);
  v("referenceResolution", referenceResolution);
  v("screenMatchMode", screenMatchMode);
  v("matchWidthOrHeight", matchWidthOrHeight);
}

float CanvasScaler::ComputeScaleFactor(glm::vec2 screen) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
  // A zero or negative size gives no usable ratio or logarithm, so the factor falls back to 1.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  glm::vec2 ratio = screen / referenceResolution;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
      return std::min(ratio.x, ratio.y);
    case ScreenMatchMode::Shrink:
      return std::max(ratio.x, ratio.y);
    case ScreenMatchMode::MatchWidthOrHeight:
      break;
  }
  // Blend in log space so that halfway between a 2x and a 0.5x ratio is 1x.
  float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // With ratios 2 and 1 and m at 0.5 this is 0.5, giving about 1.41, not 1.5.
  float logScale = std::log2(ratio.x) * (1 - m) + std::log2(ratio.y) * m;
  return std::exp2(logScale);
}

}  // namespace engine
