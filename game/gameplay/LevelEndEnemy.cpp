/*
 * Plays the end figure's reactions for LevelEndCheck: OnHited when the punch lands, PlayDie as the
 * figure nears its end point.
 */
#include "game/gameplay/LevelEndEnemy.h"

#include "game/services/SLEffictManager.h"

namespace game {

void LevelEndEnemy::Fields(engine::FieldVisitor& v) {
  v("mAnimator", mAnimator);
  v("mHitedAnimationName", mHitedAnimationName);
  v("mDieAnimationName", mDieAnimationName);
  v("mHitedEffect", mHitedEffect);
}

void LevelEndEnemy::Awake() {
  // Layer 1 holds the hit reaction and stays without weight until the punch.
  if (engine::Animator* a = mAnimator.Get()) a->SetLayerWeight(1, 0);
}

void LevelEndEnemy::OnHited() {
  if (engine::Transform* fx = mHitedEffect.Get()) {
    fx->GetGameObject().SetActive(true);
    SLEffictManager::ReplayEffect(fx->GetGameObject());
  }
  if (engine::Animator* a = mAnimator.Get()) {
    // The weight comes up first, as a state played on a weightless layer would not show.
    a->SetLayerWeight(1, 1);
    a->Play(mHitedAnimationName, 0, 0.0f);
    a->Play(kHitLayerState, 1, 0.0f);
  }
}

void LevelEndEnemy::PlayDie() {
  if (engine::Animator* a = mAnimator.Get()) a->Play(mDieAnimationName, 0, 0.0f);
}

ENGINE_REGISTER_COMPONENT(LevelEndEnemy);

}  // namespace game
