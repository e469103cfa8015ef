#pragma once
// Base of the colliders. A collider is carried by the nearest enabled Rigidbody on its object or
// above it. Colliders of dynamic bodies move with their body; the others move in groups with
// the object that code moves (a road chunk, say), so a moving chunk costs the physics one
// update, not one per collider.
// Disabling a collider (or deactivating its object) ends its overlaps without exit calls.
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/physics/ShapeTests.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;

struct Bounds {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  glm::vec3 Center() const { return (min + max) * 0.5f; }
  glm::vec3 Size() const { return max - min; }
};

class Collider : public Behaviour {
 public:
  const glm::vec3& Center() const { return center_; }
  void SetCenter(const glm::vec3& center);
  bool IsTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  int Layer() const { return GetGameObject().GetLayer(); }

  // The rigidbody that carries this collider, if any.
  Rigidbody* AttachedRigidbody() const;

  // The point of this collider nearest to `point` (world space); `point` itself when inside.
  glm::vec3 ClosestPoint(const glm::vec3& point) const;
  Bounds GetBounds() const;

  void Fields(FieldVisitor& v) override;

  virtual physics::LocalShape Shape() const = 0;
  // The shape where the collider's transform puts it now.
  physics::WorldShape WorldShapeNow() const;

 protected:
  Collider() = default;
  void OnEnable() override;
  void OnDisable() override;
  // Subclasses call this when their size changes.
  void ShapeChanged();
  void OnLayerChanged() override { ShapeChanged(); }

 private:
  friend class ColliderGroups;
  glm::vec3 center_{0.0f};
  bool isTrigger_ = false;
  int32_t member_ = -1;  // the world's record of this collider while registered
};

}  // namespace engine
