/*
 * Supplies a sphere, its radius kept here and its centre from the base, as the shape that overlap
 * tests place.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/Fields.h"

namespace engine {

void SphereCollider::SetRadius(float radius) {
  // Setting the same radius again reports no shape change.
  if (radius_ == radius) return;
  radius_ = radius;
  ShapeChanged();
}

void SphereCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v("radius", radius_);
}

physics::LocalShape SphereCollider::Shape() const {
  physics::LocalShape s;
  s.kind = physics::ShapeKind::Sphere;
  s.center = Center();
  s.radius = radius_;
  return s;
}

ENGINE_REGISTER_COMPONENT(SphereCollider);

}  // namespace engine
