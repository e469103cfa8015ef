/*
 * Keeps a collider's record in the physics world current. Enabling registers it, disabling
 * unregisters it, and edits in between are reported through ShapeChanged. World-space queries
 * place the local shape by the transform at each call, so they need no registration.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void Collider::SetCenter(const glm::vec3& center) {
  if (center_ == center) return;
  center_ = center;
  ShapeChanged();
}

void Collider::SetIsTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  // Not registered: ColliderGroups::Register reads the shape afresh later, so no edit is lost.
  if (member_ < 0) return;
  if (Engine* e = Engine::TryCurrent())
    if (auto* world = e->FindSystem<PhysicsWorld>()) world->OnColliderChanged(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
  // An enabled body on the collider's own object wins over one on a parent.
  for (Transform* t = &GetTransform(); t; t = t->Parent())
    for (Rigidbody* rb : t->GetGameObject().GetComponents<Rigidbody>())
      if (rb->IsActiveAndEnabled()) return rb;
  return nullptr;
}

physics::WorldShape Collider::WorldShapeNow() const { return physics::PlaceShape(Shape(), GetTransform().LocalToWorld()); }

glm::vec3 Collider::ClosestPoint(const glm::vec3& point) const { return physics::ClosestPoint(WorldShapeNow(), point); }

Bounds Collider::GetBounds() const {
  physics::Aabb box = physics::BoundsOf(WorldShapeNow());
  return {box.min, box.max};
}

void Collider::Fields(FieldVisitor& v) {
  v("center", center_);
  v("isTrigger", isTrigger_);
}

void Collider::OnEnable() { Engine::Current().System<PhysicsWorld>().Register(*this); }

void Collider::OnDisable() {
  if (member_ < 0) return;
  if (auto* world = Engine::Current().FindSystem<PhysicsWorld>()) world->Unregister(*this);
  // Reset even without a world, as ColliderGroups::Register skips a collider whose member_ is not
  // negative.
  member_ = -1;
}

}  // namespace engine
