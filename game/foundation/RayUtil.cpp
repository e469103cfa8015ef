/*
 * Forwards each query to the physics world of the current engine and turns the single ray's
 * out-parameter into an optional.
 */
#include "game/foundation/RayUtil.h"

#include "engine/core/Engine.h"

namespace game {
namespace {
// Looked up on each call, so no reference is kept from one engine to the next.
engine::PhysicsWorld& World() { return engine::Engine::Current().System<engine::PhysicsWorld>(); }
}  // namespace

std::optional<engine::RaycastHit> RayUtil::Raycast(const glm::vec3& origin, const glm::vec3& direction, float length,
                                                   uint32_t layerMask) {
  engine::RaycastHit hit;
  // The hit counts only when the world returns true; a miss never hands out the default one.
  if (!World().Raycast(origin, direction, hit, length, layerMask)) return std::nullopt;
  return hit;
}

std::vector<engine::RaycastHit> RayUtil::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float length,
                                                    uint32_t layerMask) {
  return World().RaycastAll(origin, direction, length, layerMask);
}

std::vector<engine::Collider*> RayUtil::OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask) {
  return World().OverlapSphere(center, radius, layerMask);
}

}  // namespace game
