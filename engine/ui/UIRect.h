#pragma once
// An axis-aligned rectangle: its lower-left corner and its size (y up).
#include <algorithm>

#include <glm/glm.hpp>

namespace engine {

struct UIRect {
  float x = 0, y = 0, width = 0, height = 0;

  glm::vec2 Min() const { return {x, y}; }
  glm::vec2 Max() const { return {x + width, y + height}; }
  glm::vec2 Size() const { return {width, height}; }
  glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  bool operator==(const UIRect&) const = default;

  static UIRect FromMinMax(glm::vec2 min, glm::vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
  // The overlap of two rectangles; empty (zero size) when they do not meet.
  static UIRect Intersect(const UIRect& a, const UIRect& b) {
    glm::vec2 lo = glm::max(a.Min(), b.Min());
    glm::vec2 hi = glm::max(lo, glm::min(a.Max(), b.Max()));
    return FromMinMax(lo, hi);
  }
};

}  // namespace engine
