/*
 * Forwards ray, overlap, layer and gravity calls to the PhysicsWorld that World() looks up anew on
 * each call, so the class keeps no state of its own. Game code builds a layerMask with MaskOf and
 * hands it to a query; left to the defaults, a query takes all layers and triggers too.
 */
#pragma once
// Static front of the running engine's PhysicsWorld, for game code:
//   if (Physics::Raycast(origin, {0, -1, 0}, hit, 10, Physics::MaskOf({"Default"}))) ...
#include <initializer_list>
#include <string_view>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

class Physics {
 public:
  static PhysicsWorld& World();

  // Gives the nearest hit; `hit` is left as it was when the result is false.
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                      float maxDistance = PhysicsWorld::kInfinity, uint32_t layerMask = PhysicsWorld::kAllLayers,
                      bool hitTriggers = true) {
    return World().Raycast(origin, direction, hit, maxDistance, layerMask, hitTriggers);
  }
  // Sorted nearest first, and empty when the direction has no length.
  static std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance = PhysicsWorld::kInfinity,
                                            uint32_t layerMask = PhysicsWorld::kAllLayers, bool hitTriggers = true) {
    return World().RaycastAll(origin, direction, maxDistance, layerMask, hitTriggers);
  }
  // In the order the groups hold them, not by distance; the pointers don't keep the colliders
  // alive.
  static std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius,
                                              uint32_t layerMask = PhysicsWorld::kAllLayers, bool hitTriggers = true) {
    return World().OverlapSphere(center, radius, layerMask, hitTriggers);
  }

  static void IgnoreLayerCollision(int a, int b, bool ignore = true) { World().IgnoreLayerCollision(a, b, ignore); }
  static bool GetIgnoreLayerCollision(int a, int b) { return World().GetIgnoreLayerCollision(a, b); }
  static glm::vec3 Gravity() { return World().Gravity(); }
  static void SetGravity(const glm::vec3& g) { World().SetGravity(g); }

  // A layer mask from layer names; unknown names are logged and left out.
  static uint32_t MaskOf(std::initializer_list<std::string_view> layerNames);
};

}  // namespace engine
