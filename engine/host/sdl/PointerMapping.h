#pragma once
// Window coordinates to the engine's screen pixels. SDL reports the mouse in window units
// (top-left origin) and fingers as 0..1 of the window; the engine wants drawable pixels with the
// origin at the bottom-left, counted from the game's viewport (letterboxing moves it in from the
// drawable's corner). On high-DPI screens the drawable is larger than the window.
#include <glm/glm.hpp>

namespace engine {

struct WindowMetrics {
  int windowWidth = 1, windowHeight = 1;
  int drawableWidth = 1, drawableHeight = 1;
  int viewportX = 0, viewportY = 0;  // the game's viewport in the drawable, pixels
};

inline glm::vec2 WindowPointToPixels(float x, float y, const WindowMetrics& m) {
  float sx = static_cast<float>(m.drawableWidth) / static_cast<float>(m.windowWidth > 0 ? m.windowWidth : 1);
  float sy = static_cast<float>(m.drawableHeight) / static_cast<float>(m.windowHeight > 0 ? m.windowHeight : 1);
  return {x * sx - static_cast<float>(m.viewportX), (static_cast<float>(m.windowHeight) - y) * sy - static_cast<float>(m.viewportY)};
}

inline glm::vec2 NormalizedPointToPixels(float x, float y, const WindowMetrics& m) {
  return {x * static_cast<float>(m.drawableWidth) - static_cast<float>(m.viewportX),
          (1.0f - y) * static_cast<float>(m.drawableHeight) - static_cast<float>(m.viewportY)};
}

}  // namespace engine
