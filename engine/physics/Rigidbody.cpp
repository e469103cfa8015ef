/*
 * Holds a body's motion and settings between physics steps and tells the world when a change
 * affects how the body is simulated. Impulses and velocity changes alter the velocities at once,
 * while forces and torques add up as accelerations in the pending fields for the next step.
 * Setters that change motion or gravity end in Wake, and the push methods first turn away
 * kinematic bodies.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

// Null when no engine is current or it has no physics world, so setters can run outside a running
// engine and then only change the fields.
PhysicsWorld* World() {
  Engine* e = Engine::TryCurrent();
  return e ? e->FindSystem<PhysicsWorld>() : nullptr;
}

}  // namespace

Rigidbody::~Rigidbody() = default;

void Rigidbody::SetMass(float mass) {
  // The floor keeps the divisions by mass in AddForce finite.
  mass_ = std::max(mass, 1e-7f);
  if (auto* w = World()) w->OnBodyModeChanged(*this);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  if (isKinematic_ == kinematic) return;
  isKinematic_ = kinematic;
  // Cleared so that motion and pushes gathered while dynamic do not resume if the body turns
  // dynamic again.
  if (kinematic) {
    velocity_ = angularVelocity_ = pendingForce_ = pendingTorque_ = glm::vec3(0.0f);
  }
  if (auto* w = World()) w->OnBodyModeChanged(*this);
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
  if (collisionDetectionMode_ == mode) return;
  collisionDetectionMode_ = mode;
  if (auto* w = World()) w->OnBodyModeChanged(*this);
}

void Rigidbody::SetUseGravity(bool use) {
  useGravity_ = use;
  Wake();
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
  velocity_ = v;
  Wake();
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
  angularVelocity_ = w;
  Wake();
}

void Rigidbody::Wake() {
  // Without a Bullet body there is nothing to wake, so no request is left behind.
  if (body_) wakePending_ = true;
}

glm::vec3 Rigidbody::WorldCenterOfMass() const { return GetTransform().Position(); }

// Scales by 1 / inertia in the body's own axes, then turns the result to world axes. Unrotated
// with inertia (2, 4, 4), a torque of (8, 0, 0) gives (4, 0, 0).
static glm::mat3 InverseInertiaWorld(const Rigidbody& rb, const glm::vec3& inertia) {
  glm::mat3 r = glm::mat3_cast(rb.GetTransform().Rotation());
  glm::vec3 inv = 1.0f / glm::max(inertia, glm::vec3(1e-9f));
  return r * glm::mat3(glm::vec3(inv.x, 0, 0), glm::vec3(0, inv.y, 0), glm::vec3(0, 0, inv.z)) * glm::transpose(r);
}

bool Rigidbody::RefuseWhileKinematic(const char* what) {
  if (!isKinematic_) return false;
  // Code moves kinematic bodies, forces do not; said once per body, as callers often retry.
  if (!warnedKinematic_) {
    warnedKinematic_ = true;
    Log::Warning("physics", "'", GetGameObject().GetName(), "': ", what,
                 " ignored because the body is kinematic; clear isKinematic first");
  }
  return true;
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  if (RefuseWhileKinematic(mode == ForceMode::Impulse || mode == ForceMode::VelocityChange ? "an impulse" : "a force"))
    return;
  // Mass is divided out here, at the time of the call: a Force of 10 on mass 2 adds 5 to
  // pendingForce_.
  switch (mode) {
    case ForceMode::Force: pendingForce_ += force / mass_; break;
    case ForceMode::Acceleration: pendingForce_ += force; break;
    case ForceMode::Impulse: velocity_ += force / mass_; break;
    case ForceMode::VelocityChange: velocity_ += force; break;
  }
  Wake();
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  if (RefuseWhileKinematic("a torque")) return;
  glm::mat3 invI = InverseInertiaWorld(*this, InertiaTensor());
  switch (mode) {
    case ForceMode::Force: pendingTorque_ += invI * torque; break;
    case ForceMode::Acceleration: pendingTorque_ += torque; break;
    case ForceMode::Impulse: angularVelocity_ += invI * torque; break;
    case ForceMode::VelocityChange: angularVelocity_ += torque; break;
  }
  Wake();
}

void Rigidbody::AddExplosionForce(float force, const glm::vec3& center, float radius, float upwardsModifier,
                                  ForceMode mode) {
  if (RefuseWhileKinematic("an explosion force")) return;
  glm::vec3 com = WorldCenterOfMass();
  glm::vec3 nearest = com;
  // Negative means no collider measured yet; with none at all, the distance is taken to the centre
  // of mass.
  float best = -1;
  for (Collider* c : GetGameObject().GetComponentsInChildren<Collider>(false)) {
    // Colliders below a nested rigidbody belong to that body.
    if (!c->IsActiveAndEnabled() || c->AttachedRigidbody() != this) continue;
    glm::vec3 p = c->ClosestPoint(center);
    float d = glm::length(p - center);
    if (best < 0 || d < best) {
      best = d;
      nearest = p;
    }
  }
  float distance = glm::length(nearest - center);
  float falloff = 1.0f;
  if (radius > 0) {
    if (distance >= radius) return;
    // With radius 10 and the nearest point 4 away, 0.6 of the force remains.
    falloff = 1.0f - distance / radius;
  }
  glm::vec3 from = center - glm::vec3(0.0f, upwardsModifier, 0.0f);
  glm::vec3 dir = com - from;
  float len = glm::length(dir);
  // A centre of mass on the push's origin gives no direction, so the push goes straight up.
  dir = len > 1e-6f ? dir / len : glm::vec3(0.0f, 1.0f, 0.0f);
  AddForce(dir * (force * falloff), mode);
}

void Rigidbody::Fields(FieldVisitor& v) {
  v("mass", mass_);
  v("isKinematic", isKinematic_);
  v("useGravity", useGravity_);
  v("drag", drag_);
  v("angularDrag", angularDrag_);
  v("collisionDetectionMode", collisionDetectionMode_);
}

void Rigidbody::OnEnable() {
  // Fields hands mass_ itself to the visitor, so a value set there has not passed SetMass's floor.
  mass_ = std::max(mass_, 1e-7f);
  Engine::Current().System<PhysicsWorld>().RegisterBody(*this);
}

void Rigidbody::OnDisable() {
  if (auto* w = World()) w->UnregisterBody(*this);
  registered_ = false;
  group_ = -1;
  body_ = nullptr;
}

ENGINE_REGISTER_COMPONENT(Rigidbody);

}  // namespace engine
