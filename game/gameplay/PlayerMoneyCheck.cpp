/*
 * Sizes a hero's pickup sphere from its default range and the current hero's factor, and hands
 * props that touch it to the current player.
 */
#include "game/gameplay/PlayerMoneyCheck.h"

#include "game/flow/GameManager.h"
#include "game/gameplay/LayerInfo.h"
#include "game/gameplay/LevelBase.h"
#include "game/gameplay/PlayerCtrl.h"

namespace game {

void PlayerMoneyCheck::Fields(engine::FieldVisitor& v) {
  v("mCollider", mCollider);
  v("mDefaultRange", mDefaultRange);
  v("mIsProp", mIsProp);
}

float PlayerMoneyCheck::HeroFactor() const {
  PlayerCtrl* player = GameManager::Instance().CurrentPlayer();
  if (!player) return 1;
  return mIsProp ? player->HeroInfo().prop_range : player->HeroInfo().coin_Range;
}

void PlayerMoneyCheck::ResetRange() {
  if (engine::SphereCollider* c = mCollider.Get()) c->SetRadius(mDefaultRange * HeroFactor());
}

void PlayerMoneyCheck::SetRangeRate(float rate) {
  // The rate adds to the normal radius: with range 10 and hero factor 1, a rate of 0.5 gives 15,
  // and 0 gives the same as ResetRange.
  if (engine::SphereCollider* c = mCollider.Get()) c->SetRadius((rate + 1) * mDefaultRange * HeroFactor());
}

void PlayerMoneyCheck::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& go = other.GetGameObject();
  if (go.GetLayer() != LayerInfo::PropLayer()) return;
  // Switched off before the hand-over, so the prop goes even when there is no current player.
  go.SetActive(false);
  if (PlayerCtrl* player = GameManager::Instance().CurrentPlayer()) player->OnGetProp(go);
}

ENGINE_REGISTER_COMPONENT(PlayerMoneyCheck);

}  // namespace game
