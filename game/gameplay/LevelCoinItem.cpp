/*
 * Turns one touch of the coin sensor into a flight and one payment. The trigger switches the
 * collider off and starts a tween; each step shrinks the coin and moves it toward the hero, and
 * whichever comes first, closeness or the tween's end, leads to Collect. The hero is looked up
 * anew at each step, so the flight follows a moving hero and survives a missing one.
 */
#include "game/gameplay/LevelCoinItem.h"

#include "game/flow/GameManager.h"
#include "game/foundation/BezierMath.h"
#include "game/gameplay/LayerInfo.h"
#include "game/gameplay/LevelBase.h"
#include "game/gameplay/PlayerCtrl.h"
#include "game/services/SoundsManger.h"

namespace game {

namespace {
engine::Transform* PlayerTransform() {
  PlayerCtrl* player = GameManager::Instance().CurrentPlayer();
  return player ? &player->GetTransform() : nullptr;
}
}  // namespace

void LevelCoinItem::Fields(engine::FieldVisitor& v) {
  v("mCollider", mCollider);
  v("mAnimationSpeed", mAnimationSpeed);
}

void LevelCoinItem::OnTriggerEnter(engine::Collider& other) {
  if (other.GetGameObject().GetLayer() != LayerInfo::MoneyCheckLayer()) return;
  // Off before the flight, so that passing through the sensor again does not start a second one.
  if (engine::Collider* c = mCollider.Get()) c->SetEnabled(false);
  FlyToPlayer();
}

void LevelCoinItem::FlyToPlayer() {
  mFlyTween.Kill();
  engine::Transform* player = PlayerTransform();
  // With no hero to fly to, the coin is still paid at once.
  if (!player) {
    Collect();
    return;
  }
  const float d = glm::distance(GetTransform().Position(), player->Position());
  // The time grows with distance, and a larger mAnimationSpeed makes it longer: 6 units at 1 give
  // 6 * 0.5 / 3 = 1, at 0.5 only 0.5.
  mFlyTween = engine::TweenFloat(0.0f, 1.0f, d * 0.5f / 3.0f * mAnimationSpeed, [this](float t) { OnFlyStep(t); }, this)
                  .OnComplete([this] { OnFlyEnd(); });
}

void LevelCoinItem::OnFlyStep(float t) {
  GetTransform().SetLocalScale(glm::vec3(1 - t));
  engine::Transform* player = PlayerTransform();
  // Without a hero the coin stays in place and goes on shrinking; OnFlyEnd still collects it.
  if (!player) return;
  const glm::vec3 from = GetTransform().Position();
  const glm::vec3 to = player->Position();
  if (glm::distance(from, to) < 0.5f) {
    // Stopped before collecting, so the tween's completion does not pay the same coin again.
    mFlyTween.Kill();
    Collect();
    return;
  }
  // The curve is drawn afresh from where the coin is now to where the hero is now. The control
  // point lifts the middle: a coin at height 0 and a hero at 2 give a midpoint of 1 and a control
  // height of 2.5.
  mMidPoint = (from + to) * 0.5f;
  mControlPoint = {mMidPoint.x, mMidPoint.y * 2.5f, mMidPoint.z};
  GetTransform().SetPosition(BezierMath::QuadraticPoint(from, mControlPoint, to, t));
}

void LevelCoinItem::OnFlyEnd() { Collect(); }

void LevelCoinItem::Collect() {
  GetGameObject().SetActive(false);
  // AddCoins ignores the value once the run's coins are frozen; the coin still vanishes and
  // sounds.
  if (LevelBase* level = GameManager::Instance().mCurrentLevel.Get())
    level->AddCoins(static_cast<float>(GameManager::Instance().GameConfig().mCoinValue));
  SoundsManger::Instance().PlaySound(SoundType::Coin, 0.6f);
}

// The tween's callbacks hold this object, so they must not outlive it.
void LevelCoinItem::OnDestroy() { mFlyTween.Kill(); }

ENGINE_REGISTER_COMPONENT(LevelCoinItem);

}  // namespace game
