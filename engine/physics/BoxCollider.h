#pragma once
#include "engine/assets/ComponentRegistry.h"
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
  ENGINE_COMPONENT(BoxCollider)
 public:
  // Full edge lengths in the object's own space.
  const glm::vec3& Size() const { return size_; }
  void SetSize(const glm::vec3& size);

  void Fields(FieldVisitor& v) override;
  physics::LocalShape Shape() const override;

 private:
  glm::vec3 size_{1.0f};
};

}  // namespace engine
