#pragma once
// A coin: when the coin sensor touches it, it flies along a curve onto the hero and counts.
#include <glm/glm.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "game/foundation/BaseComponent.h"

namespace game {

class LevelCoinItem : public BaseComponent {
  ENGINE_COMPONENT(LevelCoinItem)

 public:
  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::Collider> mCollider;
  float mAnimationSpeed = 0;

  void FlyToPlayer();
  void OnFlyStep(float t);
  void OnFlyEnd();
  bool IsFlying() const { return mFlyTween.IsActive(); }

 protected:
  void OnTriggerEnter(engine::Collider& other) override;
  void OnDestroy() override;

 private:
  void Collect();
  glm::vec3 mControlPoint{0.0f};
  glm::vec3 mMidPoint{0.0f};
  engine::Tween mFlyTween;
};

}  // namespace game
