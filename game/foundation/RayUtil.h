#pragma once
// Physics queries of the loaded scenes, by origin, direction, length and layer mask.
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/PhysicsWorld.h"

namespace game {

class RayUtil {
 public:
  // The nearest hit along the ray, if any.
  static std::optional<engine::RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction, float length,
                                                   uint32_t layerMask = engine::PhysicsWorld::kAllLayers);
  // Every hit, nearest first.
  static std::vector<engine::RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float length,
                                                    uint32_t layerMask = engine::PhysicsWorld::kAllLayers);
  static std::vector<engine::Collider*> OverlapSphere(const glm::vec3& center, float radius,
                                                      uint32_t layerMask = engine::PhysicsWorld::kAllLayers);
};

}  // namespace game
