#pragma once
#include "engine/assets/ComponentRegistry.h"
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
  ENGINE_COMPONENT(SphereCollider)
 public:
  float Radius() const { return radius_; }
  // Takes effect for the next physics step (a sensor can grow while it runs).
  void SetRadius(float radius);

  void Fields(FieldVisitor& v) override;
  physics::LocalShape Shape() const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
