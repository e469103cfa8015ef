#pragma once
#include <glm/vec3.hpp>

namespace game {

class BezierMath {
 public:
  // Point of the quadratic curve from a through control b to c; t is not clamped.
  static glm::vec3 QuadraticPoint(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, float t) {
    const float u = 1.0f - t;
    return u * (u * a + t * b) + t * (u * b + t * c);
  }
};

}  // namespace game
