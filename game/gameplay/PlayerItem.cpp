#include "game/gameplay/PlayerItem.h"

#include "game/gameplay/PlayerMoneyCheck.h"

namespace game {

void PlayerItem::Fields(engine::FieldVisitor& v) {
  v("mAnimator", mAnimator);
  v("mPropCheck", mPropCheck);
  v("mMoneyCheck", mMoneyCheck);
}

// The hero keeps moving while the game is paused (the revive screen).
void PlayerItem::Awake() {
  if (engine::Animator* a = mAnimator.Get()) a->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
}

ENGINE_REGISTER_COMPONENT(PlayerItem);

}  // namespace game
