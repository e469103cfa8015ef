#pragma once
// An enemy on the road: a punch gives the player its energy and knocks it to one of its landing
// points, where it falls and vanishes.
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Routine.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "game/foundation/BaseComponent.h"

namespace game {

class LevelNormalEnemy : public BaseComponent {
  ENGINE_COMPONENT(LevelNormalEnemy)

 public:
  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::Collider> mCollider;
  engine::Ref<engine::Animator> mAnimator;
  std::string mDeadAnimationName;
  std::string mFlyAnimationName;
  float mEnegy = 0;
  engine::Ref<engine::Transform> mHitedEffect;
  std::vector<engine::Ref<engine::Transform>> mHitedEndPoss;
  float mHitedFlyingTime = 0.2f;
  engine::Ease mAnimationEase = engine::Ease::OutQuad;

  void OnHited();
  engine::Transform* HitedEndPos() const { return mHitedEndPos.Get(); }

 protected:
  void OnTriggerEnter(engine::Collider& other) override;
  void OnDestroy() override;

 private:
  void OnFlyStep();
  engine::Routine BeginCheckAniamtion();

  engine::Ref<engine::Transform> mHitedEndPos;
  engine::Tween mFlyTween;
};

}  // namespace game
