/*
 * Gives the collider base a box in local space, with size edits passed on through ShapeChanged.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Fields.h"

namespace engine {

void BoxCollider::SetSize(const glm::vec3& size) {
  // An equal size returns early, sparing the group a bounds rebuild.
  if (size_ == size) return;
  size_ = size;
  ShapeChanged();
}

void BoxCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v("size", size_);
}

physics::LocalShape BoxCollider::Shape() const {
  physics::LocalShape s;
  s.kind = physics::ShapeKind::Box;
  s.center = Center();
  s.size = size_;
  return s;
}

ENGINE_REGISTER_COMPONENT(BoxCollider);

}  // namespace engine
