/*
 * Component-wise product, division by a scalar, and a copy flattened onto z = 0.
 */
#pragma once
#include <glm/vec3.hpp>

namespace game {

class Vector3Ext {
 public:
  static glm::vec3 Multiply(const glm::vec3& a, const glm::vec3& b) { return a * b; }
  static glm::vec3 Divide(const glm::vec3& a, float d) { return a / d; }
  static glm::vec3 WithZeroZ(const glm::vec3& v) { return {v.x, v.y, 0.0f}; }
};

}  // namespace game
