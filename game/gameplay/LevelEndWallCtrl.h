#pragma once
// A breakable wall before an end point: the dash breaks it only when it goes further.
#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/physics/Rigidbody.h"
#include "game/foundation/BaseComponent.h"

namespace game {

class LevelEndWallCtrl : public BaseComponent {
  ENGINE_COMPONENT(LevelEndWallCtrl)

 public:
  void Fields(engine::FieldVisitor& v) override;

  std::vector<engine::Ref<engine::Rigidbody>> mItems;
  int idx = 0;
  float mForce = 5;
  float mExploreRadious = 3;

  void Explode(const glm::vec3& point);
  bool IsExploded() const { return mExploded; }

 protected:
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  bool mExploded = false;
};

}  // namespace game
