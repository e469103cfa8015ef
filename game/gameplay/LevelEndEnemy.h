/*
 * Declares the end figure's animation and effect settings and the two calls LevelEndCheck makes in
 * turn, OnHited and then PlayDie.
 */
#pragma once
// The end figure that the hero punches along the end points.
#include <string>

#include "engine/animation/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "game/foundation/BaseComponent.h"

namespace game {

class LevelEndEnemy : public BaseComponent {
  ENGINE_COMPONENT(LevelEndEnemy)

 public:
  // Both animation names below start from this one, so a scene that sets neither plays the same
  // state for hit and fall.
  static inline const std::string kDefaultStateName = "Hit";
  static inline const std::string kHitLayerState = "Hit";

  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::Animator> mAnimator;
  std::string mHitedAnimationName = kDefaultStateName;
  std::string mDieAnimationName = kDefaultStateName;
  engine::Ref<engine::Transform> mHitedEffect;

  void OnHited();
  void PlayDie();

 protected:
  void Awake() override;
};

}  // namespace game
