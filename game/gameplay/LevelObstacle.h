#pragma once
// An obstacle of loose physical pieces: costs a life, unless a rush or a shield throws the
// pieces apart.
#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/foundation/BaseComponent.h"

namespace game {

class LevelObstacle : public BaseComponent {
  ENGINE_COMPONENT(LevelObstacle)

 public:
  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::Collider> mCollider;
  std::vector<engine::Ref<engine::Rigidbody>> mItems;
  glm::vec3 mMinForceRange{0.0f};
  glm::vec3 mMaxForceRange{0.0f};
  glm::vec3 mMinTorqueRange{0.0f};
  glm::vec3 mMaxTorqueRange{0.0f};

  void Scatter();

 protected:
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
