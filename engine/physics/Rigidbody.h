#pragma once
// A body the physics moves (dynamic) or that code moves (kinematic). Its colliders are those on
// its object and below, up to the next rigidbody. Dynamic bodies are written back to their
// transform after each physics step; kinematic ones follow their transform.
#include <glm/glm.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

class btRigidBody;

namespace engine {

enum class ForceMode {
  Force,           // mass x distance / s^2, spread over the next step
  Acceleration,    // distance / s^2, spread over the next step, mass ignored
  Impulse,         // mass x distance / s, at once
  VelocityChange,  // distance / s, at once, mass ignored
};
// How a dynamic body meets solids: Discrete tests where each step leaves it (cheap; a small,
// fast body may pass through a thin wall); Continuous sweeps its motion over the step.
enum class CollisionDetectionMode { Discrete, Continuous };

class Rigidbody : public Behaviour {
  ENGINE_COMPONENT(Rigidbody)
 public:
  ~Rigidbody() override;

  float Mass() const { return mass_; }
  void SetMass(float mass);
  bool IsKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool kinematic);
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  float Drag() const { return drag_; }
  void SetDrag(float drag) { drag_ = drag; }
  float AngularDrag() const { return angularDrag_; }
  CollisionDetectionMode GetCollisionDetectionMode() const { return collisionDetectionMode_; }
  void SetCollisionDetectionMode(CollisionDetectionMode mode);
  void SetAngularDrag(float drag) { angularDrag_ = drag; }

  // World-space, units per second; angular velocity in radians per second about each axis.
  glm::vec3 Velocity() const { return velocity_; }
  void SetVelocity(const glm::vec3& v);
  glm::vec3 AngularVelocity() const { return angularVelocity_; }
  void SetAngularVelocity(const glm::vec3& w);

  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  // Angular counterpart of AddForce; ForceMode::Impulse gives an angular impulse.
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  // A push away from `center` that falls off linearly to nothing at `radius` (measured to the
  // nearest point of the body's colliders; radius 0: full force at any distance). The push
  // seems to come from `upwardsModifier` below the centre, which lifts what it throws.
  void AddExplosionForce(float force, const glm::vec3& center, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);

  // Where the body pivots: its object's position.
  glm::vec3 WorldCenterOfMass() const;
  // Principal moments of inertia in the body's own axes, from its colliders.
  glm::vec3 InertiaTensor() const { return inertia_ * mass_; }

  void Fields(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class ColliderGroups;
  friend class TriggerSweep;
  friend class BulletScene;
  void Wake();
  // True (and a warning, once) when the body is kinematic and `what` cannot act on it.
  bool RefuseWhileKinematic(const char* what);

  float mass_ = 1.0f;
  bool isKinematic_ = false;
  bool useGravity_ = true;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  CollisionDetectionMode collisionDetectionMode_ = CollisionDetectionMode::Discrete;
  glm::vec3 velocity_{0.0f};
  glm::vec3 angularVelocity_{0.0f};
  glm::vec3 pendingForce_{0.0f};   // velocity change per second, for the next step
  glm::vec3 pendingTorque_{0.0f};  // angular velocity change per second, for the next step
  glm::vec3 inertia_{1.0f / 6.0f};  // per unit mass until the world measures the colliders
  bool registered_ = false;
  bool warnedKinematic_ = false;
  int32_t group_ = -1;             // the world's group while registered and dynamic
  btRigidBody* body_ = nullptr;    // owned by the world's Bullet scene
  bool wakePending_ = false;       // woken by code since the last step: the solver wakes its body
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::ForceMode, "Force", "Acceleration", "Impulse", "VelocityChange");
ENGINE_ENUM_NAMES(engine::CollisionDetectionMode, "Discrete", "Continuous");
