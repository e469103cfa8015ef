#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Transform.h"

namespace game {

class UGUIUtil {
 public:
  // b's world position in a's local space.
  static glm::vec3 ToLocalPoint(const engine::Transform& a, const engine::Transform& b) {
    return a.InverseTransformPoint(b.Position());
  }
};

}  // namespace game
