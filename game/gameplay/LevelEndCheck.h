#pragma once
// The finish. On arrival the run stops, the finish camera takes over and the hero either dashes
// to the end point its energy reaches, or punches the end figure that far; then the result.
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "game/foundation/BaseComponent.h"

namespace game {

class LevelEndEnemy;

class LevelEndCheck : public BaseComponent {
  ENGINE_COMPONENT(LevelEndCheck)

 public:
  void Fields(engine::FieldVisitor& v) override;

  int mEndType = 0;  // 0: dash to the point; 1: punch the figure there; other: no animation
  std::vector<engine::Ref<engine::Transform>> mPos;
  engine::Ref<engine::Collider> mCollider;
  engine::Ease mAnimationEase = engine::Ease::OutQuint;
  float mAnimationTimeRate = 0.2f;
  float mWaitForShowAnimation = 0.5f;
  engine::Ref<LevelEndEnemy> mEnemyItem;
  engine::Ref<engine::Transform> mPlayerHitPos;
  float mPlayerMoveToHitPosTime = 0.3f;

  void OnPlayerArrive();
  void PlayEndAnimation(engine::Transform& target);
  void OnAnimationEnd();

 protected:
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void ScheduleEnd();
  engine::Tween mMoveTween;
  bool mEndScheduled = false;
};

}  // namespace game
