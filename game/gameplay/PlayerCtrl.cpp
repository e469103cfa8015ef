/*
 * Drives the hero through a run: steering, road speed, energy and rush, shields, props, lives and
 * the choice of end point. Update first settles a lost last life, then, while the run is going,
 * advances the shield, the road speed and the steering. The contact methods change the same state
 * between updates, above all mIsOnRush, mIsInvincible, mLifeCount and the two energy counts. The
 * model loads asynchronously, so animation calls go through mCurrentPlayerItem and do nothing
 * until it is there.
 */
#include "game/gameplay/PlayerCtrl.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/render/MeshRenderer.h"
#include "game/data/HeroInfoManager.h"
#include "game/data/UserInfoManager.h"
#include "game/flow/GameManager.h"
#include "game/foundation/RandomUtil.h"
#include "game/gameplay/CameraShake.h"
#include "game/gameplay/ChunkSpawner.h"
#include "game/gameplay/LevelBase.h"
#include "game/gameplay/LevelEndCheck.h"
#include "game/gameplay/LevelNormalEnemy.h"
#include "game/gameplay/LevelObstacle.h"
#include "game/gameplay/LevelPrpoBase.h"
#include "game/gameplay/PlayerItem.h"
#include "game/gameplay/PlayerMoneyCheck.h"
#include "game/gameplay/PlayerNormalCheck.h"
#include "game/services/AddressPathConfig.h"
#include "game/services/AddressableManager.h"
#include "game/services/SLEffictManager.h"
#include "game/services/SoundsManger.h"
#include "game/ui/framework/UIManager.h"

namespace game {

namespace {
LevelBase* CurrentLevel() { return GameManager::Instance().mCurrentLevel.Get(); }
void SetEffectShown(const engine::Ref<engine::GameObject>& effect, bool shown) {
  if (engine::GameObject* go = effect.Get()) go->SetActive(shown);
}
}  // namespace

void PlayerCtrl::Fields(engine::FieldVisitor& v) {
  v("mLeftMaxPos", mLeftMaxPos);
  v("mRightMaxPos", mRightMaxPos);
  v("mMoveSpeed", mMoveSpeed);
  v("mMoveRate", mMoveRate);
  v("mPhoneMoveSpeed", mPhoneMoveSpeed);
  v("mPhoneMoveRate", mPhoneMoveRate);
  v("mRushSpeed", mRushSpeed);
  v("mNormalCheck", mNormalCheck);
  v("mMaxEnergy", mMaxEnergy);
  v("mCurrentEnergy", mCurrentEnergy);
  v("mRushTime", mRushTime);
  v("mLifeCount", mLifeCount);
  v("mInvincibleTime", mInvincibleTime);
  v("mInvincibleBetween", mInvincibleBetween);
  v("mShiledEffect", mShiledEffect);
  v("mMagnetEffect", mMagnetEffect);
  v("mGetPropEffect", mGetPropEffect);
  v("mRushEffect", mRushEffect);
  v("mHitFlashTime", mHitFlashTime);
  v("mHitStumbleTime", mHitStumbleTime);
  v("mHitShakeAmplitude", mHitShakeAmplitude);
  v("mHitShakeTime", mHitShakeTime);
}

void PlayerCtrl::Awake() {
  engine::Transform& me = GetTransform();
  const glm::vec3 local = me.LocalPosition();
  const glm::vec3 world = me.Position();
  // A missing marker puts that limit at the hero's own z, so Awake can finish and the level still
  // opens.
  const float leftZ = mLeftMaxPos ? mLeftMaxPos->Position().z : world.z;
  const float rightZ = mRightMaxPos ? mRightMaxPos->Position().z : world.z;
  if (!mLeftMaxPos || !mRightMaxPos)
    engine::Log::Error("player", "'", GetName(), "' lacks mLeftMaxPos or mRightMaxPos; it cannot steer");
  mLeftLimit = {local.x, world.y, leftZ};
  mRightLimit = {local.x, world.y, rightZ};
  SetEffectShown(mShiledEffect, false);
  SetEffectShown(mMagnetEffect, false);
  SetEffectShown(mRushEffect, false);
  ChangeHero(UserInfoManager::Instance().GetSkinId());
}

// Only the first enable resets the player; hiding and showing the hero later keeps the run's
// energy, props and chosen end point.
void PlayerCtrl::OnEnable() {
  if (!mFirstEnable) return;
  mFirstEnable = false;
  ResetPlayer();
}

void PlayerCtrl::OnDestroy() { ResetPlayer(); }

// Swaps the hero's data at once and its model when the load finishes. In between there is no
// model, but mHeroInfo and mLifeCount already belong to the new hero.
void PlayerCtrl::ChangeHero(int skinKey) {
  if (PlayerItem* old = mCurrentPlayerItem.Get()) engine::Object::Destroy(&old->GetGameObject());
  mCurrentPlayerItem.Reset();
  const auto& heroes = HeroInfoManager::Instance().GetAllConfig();
  // A key that names no hero becomes -1 and so takes the same fallback as a row past the end of
  // the table.
  int row = HeroInfoBean::HeroIdOf(skinKey).value_or(-1);
  if (row < 0 || row >= static_cast<int>(heroes.size())) {
    // A record naming a hero the table does not have plays the first hero rather than none.
    engine::Log::Warning("player", "skin key ", skinKey, " names no row of the hero table (", heroes.size(),
                         " rows); using the first hero");
    row = 0;
    if (heroes.empty()) {
      // With an empty table there is no model to load. One life and rates of 1 keep the run
      // playable, since a rate of 0 would, for one, give the rush no time.
      mHeroInfo = HeroInfoBean{};
      mHeroInfo.life_count = 1;
      mHeroInfo.coin_Range = mHeroInfo.prop_range = mHeroInfo.rush_time_rate = 1;
      mLifeCount = 1;
      return;
    }
  }
  mHeroInfo = heroes[static_cast<size_t>(row)];
  // The key is worked out again from the row, so after a fallback the model loaded is that of the
  // hero whose data is used.
  mSkinKey = HeroInfoBean::SkinKeyOf(row).value_or(HeroInfoBean::kSkinKeyBase);
  mLifeCount = mHeroInfo.life_count;
  // Each load remembers its number, and the callback compares it with the newest. If loads 1 and 2
  // are under way, load 1 finds mHeroRequest at 2 and destroys its own model, whichever finishes
  // first.
  const int request = ++mHeroRequest;
  engine::Ref<PlayerCtrl> self(this);
  AddressableManager::InstantiateComponent<PlayerItem>(
      AddressPathConfig::heroModelPath + "Hero" + std::to_string(mSkinKey) + ".prefab",
      [self, request](PlayerItem* item) {
        if (!item) return;
        PlayerCtrl* me = self.Get();
        // Browsing skins quickly starts several loads: only the latest one stays.
        if (!me || request != me->mHeroRequest) {
          engine::Object::Destroy(&item->GetGameObject());
          return;
        }
        me->OnHeroLoaded(item);
      });
}

void PlayerCtrl::OnHeroLoaded(PlayerItem* item) {
  mCurrentPlayerItem = item;
  engine::GameObject& go = item->GetGameObject();
  go.SetActive(true);
  go.GetTransform().SetParent(&GetTransform(), false);
  go.GetTransform().SetLocalPosition({0, 0, 0});
  // glm takes w first, so this is the identity rotation.
  go.GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
  if (PlayerMoneyCheck* c = item->mPropCheck.Get()) c->ResetRange();
  if (PlayerMoneyCheck* c = item->mMoneyCheck.Get()) c->ResetRange();
  // The run may have started while the model was loading, and PlayRun then had no animator to
  // reach.
  if (GameManager::Instance().CurrentState() == GameState::Gameing) SetTrigger(kRunTrigger);
}

// Clears the state of a run: timers, rush, pending loss and the chosen end point. The life count
// is left alone because ChangeHero sets it in Awake, before the first enable calls this.
void PlayerCtrl::ResetPlayer() {
  mShieldClock = 0;
  mIsInvincible = false;
  mIsOnRush = false;
  mRushTween.Kill();
  mMagnet.Stop();
  mAddSpeed.Stop();
  mSlowDown.Stop();
  mPropShield.Stop();
  mTotalEnergy = 0;
  mEndIndex = -1;
  mLastHitStep = -1;
  mLastLifePending = false;
}

void PlayerCtrl::Update() {
  // Comes before the running check: a finish in the same step has already stopped the run, and the
  // pending hit must still be settled.
  SettleLastLife();
  if (!GameManager::Instance().IsRunning()) return;
  UpdateShield(engine::Time::DeltaTime());
  UpdateRoadSpeed();
  Steer();
}

// Only the first touch steers. Each move covers a share of the way left to the limit on the side
// dragged to, so the hero slows down as it nears the limit and cannot pass it.
void PlayerCtrl::Steer() {
  if (engine::Input::TouchCount() == 0) return;
  engine::Touch touch = engine::Input::GetTouch(0);
  if (touch.phase == engine::TouchPhase::Began) mLastTouchPos = {touch.position.x, touch.position.y, 0};
  touch = engine::Input::GetTouch(0);
  if (touch.phase == engine::TouchPhase::Moved) {
    mDragDelta = touch.position.x - mLastTouchPos.x;
    // A drag of exactly 0 picks the right limit but moves nothing, as its fraction is 0.
    const glm::vec3& target = mDragDelta >= 0 ? mRightLimit : mLeftLimit;
    const float t = SteerFraction(std::abs(mDragDelta) / ViewWidth());
    engine::Transform& me = GetTransform();
    me.SetLocalPosition(me.LocalPosition() + (target - me.LocalPosition()) * t);
    // The next move is measured from here, so each stretch of the drag counts once.
    mLastTouchPos = {touch.position.x, touch.position.y, 0};
  }
  touch = engine::Input::GetTouch(0);
  if (touch.phase == engine::TouchPhase::Ended) mDragDelta = 0;
}

namespace {
// How fast a drag eats the way to the limit, per view width dragged. A step of 1 - e^(-k x)
// is what the reference frame's step k x becomes when a drag is cut ever finer: two steps
// of x and y leave e^(-k x) e^(-k y) = e^(-k (x + y)) of the way, as one step of x + y does.
float SteerRate(float speed, float rate) {
  // A rate left at 0 counts as 1, which avoids a division by zero.
  if (rate == 0) rate = 1;
  return PlayerCtrl::kSteerReferenceWidth * speed / (PlayerCtrl::kSteerReferenceFps * rate);
}
}  // namespace

// Takes the drag in view widths, so the same share of the screen steers alike at any resolution.
// With k = 2, a quarter of the width gives 1 - e^(-0.5), about 0.39 of the way.
float PlayerCtrl::SteerFraction(float widths) const {
  const float k = SteerRate(mPhoneMoveSpeed, mPhoneMoveRate);
  return std::clamp(1.0f - std::exp(-k * std::abs(widths)), 0.0f, 1.0f);
}

// The inverse of SteerFraction: how many view widths to drag for a given share of the way. With k
// = 2, a share of 0.39 gives back about 0.25. The full way would need an endless drag, so the
// share is capped at 0.999; a k of 0 or less cannot steer and gives 0.
float PlayerCtrl::DragForSteer(float fraction) const {
  const float k = SteerRate(mPhoneMoveSpeed, mPhoneMoveRate);
  if (k <= 0) return 0;
  return -std::log1p(-std::clamp(fraction, 0.0f, 0.999f)) / k;
}

float PlayerCtrl::ViewWidth() {
  if (engine::Camera* cam = engine::Camera::Main()) return cam->PixelSize().x;
  // At least 1, because Steer divides by it.
  return static_cast<float>(std::max(1, engine::Screen::Width()));
}

void PlayerCtrl::UpdateRoadSpeed() {
  LevelBase* level = CurrentLevel();
  ChunkSpawner* road = level ? level->mRoadCtrl.Get() : nullptr;
  if (!road) return;
  // A rush sets the speed outright: hero rate and speed props do not count until it ends.
  if (mIsOnRush) {
    road->movingSpeed = mRushSpeed;
    return;
  }
  // The speed is written afresh from the base each frame, so a prop that runs out needs no
  // undoing. Base 10, hero rate 0.1, a speed-up of 0.5 and a slow-down of 0.3 give 10 * 1.1 * (1.5
  // - 0.3) = 13.2.
  const float a = mAddSpeed.On() ? mAddSpeed.Value() + 1 : 1;
  const float s = mSlowDown.On() ? mSlowDown.Value() : 0;
  road->movingSpeed = road->BaseSpeed() * (mHeroInfo.speed_rate + 1) * (a - s);
}

// A shield prop goes ahead of the hero's own shield, and both share mShieldClock. The hero's own
// shield alternates: up for mInvincibleTime, then down for mInvincibleBetween, the clock returning
// to 0 at each change.
void PlayerCtrl::UpdateShield(float dt) {
  if (mPropShield.On()) {
    SetShieldEffect(true);
    mShieldClock += dt;
    mIsInvincible = true;
    if (mShieldClock >= mPropShield.Time()) EndPropShield();
  } else if (mHeroInfo.invincible) {
    mShieldClock += dt;
    if (mIsInvincible && mShieldClock >= mInvincibleTime) {
      mShieldClock = 0;
      mIsInvincible = false;
      SetShieldEffect(false);
    } else if (!mIsInvincible && mShieldClock >= mInvincibleBetween) {
      mShieldClock = 0;
      mIsInvincible = true;
      SetShieldEffect(true);
    }
  }
}

void PlayerCtrl::SetShieldEffect(bool shown) { SetEffectShown(mShiledEffect, shown); }

// Also used when a hit breaks the shield, whichever kind it was. With the clock at 0, a hero with
// its own shield waits the full mInvincibleBetween for the next one.
void PlayerCtrl::EndPropShield() {
  mShieldClock = 0;
  mIsInvincible = false;
  mPropShield.Stop();
  SetShieldEffect(false);
}

void PlayerCtrl::AddEnergy(float value) {
  // The total decides the end point, so it counts energy gained during a rush too and takes the
  // value without the hero's doubling. A gain of 3 with Double_En adds 3 here and 6 to the bar.
  mTotalEnergy += value;
  // During a rush the tween owns mCurrentEnergy, and anything added would be overwritten.
  if (mIsOnRush) return;
  mCurrentEnergy += value * (mHeroInfo.Double_En ? 2.0f : 1.0f);
  if (mCurrentEnergy >= static_cast<float>(mMaxEnergy)) {
    SetTrigger(kDashTrigger);
    StartRush();
  }
}

void PlayerCtrl::StartRush() {
  // The rush animation needs the arms: the punch layer loses its weight, and the routine that
  // would fade it later is no longer needed.
  if (PlayerItem* item = mCurrentPlayerItem.Get())
    if (engine::Animator* a = item->mAnimator.Get()) a->SetLayerWeight(kUpperBodyLayer, 0);
  StopRoutine("CheckHitEnemyEnd");
  mIsOnRush = true;
  SetEffectShown(mRushEffect, true);
  SoundsManger::Instance().PlaySound(SoundType::Rush, 1.0f);
  mRushTween.Kill();
  // The bar itself is the rush's clock: it drains evenly from full to 0, and reaching 0 ends the
  // rush.
  mRushTween = engine::TweenFloat(static_cast<float>(mMaxEnergy), 0.0f, mRushTime * mHeroInfo.rush_time_rate,
                                  [this](float v) { mCurrentEnergy = v; }, this)
                   .SetEase(engine::Ease::Linear)
                   .OnComplete([this] { EndRush(); });
}

void PlayerCtrl::EndRush() {
  mIsOnRush = false;
  SetEffectShown(mRushEffect, false);
  SetTrigger(kRunTrigger);
}

void PlayerCtrl::OnHitEnemy(engine::GameObject& enemy) {
  if (!CountsContacts() || mIsOnRush) return;
  engine::Animator* animator = nullptr;
  if (PlayerItem* item = mCurrentPlayerItem.Get()) animator = item->mAnimator.Get();
  if (animator) animator->SetLayerWeight(kUpperBodyLayer, 1);
  SoundsManger::Instance().PlaySound(SoundType::Punch, 1.0f);
  if (auto* e = enemy.GetComponent<LevelNormalEnemy>()) AddEnergy(e->mEnegy);
  if (mIsOnRush) return;  // that punch filled the bar: the rush has taken the arms
  if (IsActiveAndEnabled()) {
    // A new punch restarts the watch, or the earlier one could lower the arms in the middle of
    // this punch.
    StopRoutine("CheckHitEnemyEnd");
    StartRoutine("CheckHitEnemyEnd", CheckHitEnemyEnd());
  }
  if (animator) animator->Play(kPunchState, kUpperBodyLayer, 0.0f);
}

// Gives the arms back to the running animation once the punch is over. It first waits for the
// punch state to begin, then for it to be left or played through once. The animator is looked up
// at each check, so a hero swapped or removed meanwhile ends the wait.
engine::Routine PlayerCtrl::CheckHitEnemyEnd() {
  co_await engine::NextFrame();
  auto animator = [this]() -> engine::Animator* {
    PlayerItem* item = mCurrentPlayerItem.Get();
    return item ? item->mAnimator.Get() : nullptr;
  };
  co_await engine::WaitUntil([&] {
    engine::Animator* a = animator();
    return !a || a->IsInState(kUpperBodyLayer, kPunchState);
  });
  co_await engine::WaitUntil([&] {
    engine::Animator* a = animator();
    return !a || !a->IsInState(kUpperBodyLayer, kPunchState) || a->GetCurrentNormalizedTime(kUpperBodyLayer) > 1;
  });
  if (engine::Animator* a = animator()) a->SetLayerWeight(kUpperBodyLayer, 0);
}

bool PlayerCtrl::CountsContacts() const {
  // Contacts of a run that stopped (the finish dash, a result, a pause) or of a hero with no life
  // left in this step belong to nothing.
  return GameManager::Instance().IsRunning() && mLifeCount > 0;
}

void PlayerCtrl::OnHitObstacle(engine::GameObject& obstacle) {
  if (!CountsContacts()) return;
  // A rush runs through obstacles at no cost. With a shield up as well, the hit goes on and uses
  // up the shield.
  if (mIsOnRush && !mIsInvincible) return;
  // One step takes at most one hit: two obstacles touched together on the seam are one.
  const bool inStep = engine::Time::InFixedStep();
  const double step = engine::Time::GameTime();
  // The game time stands still within one fixed step, so an equal time means the same step.
  // Contacts reported outside a step are not merged.
  if (inStep && step == mLastHitStep) return;
  if (inStep) mLastHitStep = step;
  auto* ob = obstacle.GetComponent<LevelObstacle>();
  // Switched off so the same obstacle cannot hit again in a later step.
  if (ob)
    if (engine::Collider* c = ob->mCollider.Get()) c->SetEnabled(false);
  if (mIsInvincible) {
    // The shield pays for the hit instead of a life. It ends here, and the pieces are scattered
    // directly, without relying on the obstacle's own trigger to find the shield still up.
    EndPropShield();
    if (ob) ob->Scatter();
    return;
  }
  SoundsManger::Instance().PlaySound(SoundType::Hit, 1.0f);
  const bool lastLife = mLifeCount <= 1;
  mLifeCount = std::max(0, mLifeCount - 1);
  engine::Log::Debug("player", "hit '", obstacle.GetName(), "': ", mLifeCount, " li", mLifeCount == 1 ? "fe" : "ves", " left");
  PlayHitFeedback();
  if (!lastLife) return;
  mLastLifePending = true;
  // The finish may come later in this same step and then wins: the loss is settled once the
  // step's contacts are all in (the next step's start or this frame's update).
  if (!inStep) SettleLastLife();
}

// Runs before the new step's contacts are counted, so a loss from the last step does not wait for
// the next frame.
void PlayerCtrl::FixedUpdate() { SettleLastLife(); }

void PlayerCtrl::SettleLastLife() {
  if (!mLastLifePending) return;
  // Cleared first, so that the state changes below cannot settle the same loss twice.
  mLastLifePending = false;
  GameManager& gm = GameManager::Instance();
  if (gm.CurrentState() != GameState::Gameing) {
    // The finish came in the step of the hit: the run succeeded and the hit never happened.
    mLifeCount = 1;
    return;
  }
  LevelBase* level = CurrentLevel();
  // With isShowRevive set, the run fails at once; otherwise the game pauses and the revive screen
  // opens.
  if (level && level->isShowRevive) {
    gm.SetGameState(GameState::GameFailure, true);
  } else {
    gm.PauseGame();
    OpenReviveScreen();
  }
  SetTrigger(kDeathTrigger);
}

void PlayerCtrl::PlayHitFeedback() {
  SoundsManger::Instance().Vibrate();
  if (LevelBase* level = CurrentLevel())
    if (engine::VirtualCamera* cam = level->mCamera.Get())
      if (auto* shake = cam->GetComponent<CameraShake>()) shake->Shake(mHitShakeAmplitude, mHitShakeTime);
  if (!IsActiveAndEnabled()) return;
  StopRoutine("HitFeedback");
  StartRoutine("HitFeedback", HitFeedback());
}

engine::Routine PlayerCtrl::HitFeedback() {
  // The hero's parts blink toward a hurt red while the model pitches back and sways, both
  // easing out; the colours and the pose it had come back at the end.
  static const engine::Color kHurt{1.0f, 0.25f, 0.25f, 1.0f};
  constexpr float kBlinksPerSecond = 10;
  constexpr float kPitchDegrees = -18, kRollDegrees = 10;
  struct Part {
    engine::Ref<engine::MeshRenderer> renderer;
    engine::Color color;
  };
  std::vector<Part> parts;
  engine::Ref<engine::Transform> model;
  glm::quat rest(1, 0, 0, 0);
  if (PlayerItem* item = mCurrentPlayerItem.Get()) {
    // The model stumbles, not the hero's root, so the pickup sensors stay where they are.
    engine::Animator* animator = item->mAnimator.Get();
    model = animator ? &animator->GetTransform() : &item->GetTransform();
    rest = model->LocalRotation();
    // See-through parts (the shadow under the hero) keep their colour.
    for (engine::MeshRenderer* r : item->GetComponentsInChildren<engine::MeshRenderer>(false))
      if (r->GetMaterial().color.a >= 1) parts.push_back({r, r->GetMaterial().color});
  }
  // The loop lasts as long as the longer of the two effects; each stops by itself at its own time.
  const float length = std::max(mHitFlashTime, mHitStumbleTime);
  // Unscaled time keeps the clock moving at the same pace whatever the game's time scale.
  for (mHitClock = 0; mHitClock < length; mHitClock += engine::Time::UnscaledDeltaTime()) {
    // Ten changes per second: red from 0 to 0.1, own colour from 0.1 to 0.2, red again after that,
    // until mHitFlashTime.
    const bool hurt = mHitClock < mHitFlashTime && static_cast<int>(mHitClock * kBlinksPerSecond) % 2 == 0;
    for (Part& p : parts)
      if (engine::MeshRenderer* r = p.renderer.Get()) r->SetColor(hurt ? kHurt : p.color);
    if (engine::Transform* t = model.Get()) {
      // The floor on the time avoids a division by zero when the stumble is switched off with 0.
      const float u = std::min(mHitClock / std::max(mHitStumbleTime, 1e-3f), 1.0f);
      // Halfway through, u = 0.5 leaves a fade of 0.25: the pitch is -18 * 0.25 = -4.5 degrees and
      // the roll 10 * 0.25 * -1 = -2.5. At u = 1 the fade is 0, so the pose ends at rest without a
      // jump.
      const float fade = (1 - u) * (1 - u);
      const float swing = std::sin(u * 3.14159265f * 3);
      const glm::vec3 euler = glm::radians(glm::vec3(kPitchDegrees * fade * std::sin(u * 3.14159265f), 0,
                                                     kRollDegrees * fade * swing));
      t->SetLocalRotation(rest * glm::quat(euler));
    }
    co_await engine::NextFrame();
  }
  for (Part& p : parts)
    if (engine::MeshRenderer* r = p.renderer.Get()) r->SetColor(p.color);
  if (engine::Transform* t = model.Get()) t->SetLocalRotation(rest);
  mHitClock = -1;
}

void PlayerCtrl::OnGetProp(engine::GameObject& prop) {
  if (!CountsContacts()) return;
  auto* p = prop.GetComponent<LevelPrpoBase>();
  if (!p) return;
  if (engine::Transform* fx = mGetPropEffect.Get()) {
    fx->GetGameObject().SetActive(true);
    SLEffictManager::ReplayEffect(fx->GetGameObject());
  }
  // The time is in seconds: UpdateShield compares it with a sum of frame times.
  const float time = static_cast<float>(p->mPropTime);
  switch (p->mPropType) {
    case PropType::Magnet: {
      PlayerMoneyCheck* coins = nullptr;
      if (PlayerItem* item = mCurrentPlayerItem.Get()) coins = item->mMoneyCheck.Get();
      if (coins) coins->SetRangeRate(p->mValue);
      SetEffectShown(mMagnetEffect, true);
      // The magnet needs a callback because its wider range and its effect must be undone. The two
      // speed props need none: UpdateRoadSpeed asks each frame whether they are on.
      mMagnet.Start(p->mValue, time, this, [this] { EndMagnet(); });
      break;
    }
    case PropType::Enegy:
      AddEnergy(p->mValue);
      break;
    case PropType::Invicible:
      // The clock may hold part of the hero's own shield cycle; starting from 0 gives the prop its
      // full time.
      mShieldClock = 0;
      mIsInvincible = true;
      SetShieldEffect(true);
      mPropShield.Start(p->mValue, time, this, [this] { EndPropShield(); });
      break;
    case PropType::AddSpeed:
      mAddSpeed.Start(p->mValue, time, this);
      break;
    case PropType::SlowDown:
      mSlowDown.Start(p->mValue, time, this);
      break;
  }
}

void PlayerCtrl::EndMagnet() {
  mMagnet.Stop();
  SetEffectShown(mMagnetEffect, false);
  if (PlayerItem* item = mCurrentPlayerItem.Get())
    if (PlayerMoneyCheck* coins = item->mMoneyCheck.Get()) coins->ResetRange();
}

// Gives one life and a full bar's worth of energy, which starts a rush unless one is already
// going. The same amount counts toward the total that picks the end point. The paused state is not
// changed here.
void PlayerCtrl::Revive() {
  mLifeCount = 1;
  AddEnergy(static_cast<float>(mMaxEnergy));
}

void PlayerCtrl::SetTrigger(const std::string& name) {
  if (PlayerItem* item = mCurrentPlayerItem.Get())
    if (engine::Animator* a = item->mAnimator.Get()) a->SetTrigger(name);
}

void PlayerCtrl::OpenReviveScreen() { UIManager::Instance().OpenUI(UIType::GameRevive); }

void PlayerCtrl::PlayRun() { SetTrigger(kRunTrigger); }
void PlayerCtrl::PlayDash() { SetTrigger(kDashTrigger); }
void PlayerCtrl::PlayIdle() { SetTrigger(kIdleTrigger); }
void PlayerCtrl::PlayPunch() {
  if (PlayerItem* item = mCurrentPlayerItem.Get())
    if (engine::Animator* a = item->mAnimator.Get()) {
      a->SetLayerWeight(kUpperBodyLayer, 1);
      a->Play(kPunchState, kUpperBodyLayer, 0.0f);
    }
}

// Turns the run's total energy into an end point. The first call decides and later ones repeat the
// answer until ResetPlayer, so the walls and the finish agree although the choice is random; the
// energy should be final by then.
int PlayerCtrl::GetEndIndex() {
  if (mEndIndex >= 0) return mEndIndex;
  LevelBase* level = CurrentLevel();
  LevelEndCheck* end = level ? level->mEndCheck.Get() : nullptr;
  const int points = end ? static_cast<int>(end->mPos.size()) : 0;
  const int farthest = std::max(0, points - 1);
  const GameConfigBean& config = GameManager::Instance().GameConfig();
  // Energy outside all bands keeps the farthest point.
  int chosen = farthest;
  for (size_t i = 0; i < config.mEndEnegyRange.size(); ++i) {
    const glm::vec2 band = config.mEndEnegyRange[i];
    // A band includes its lower end and leaves out its upper one, so a total of 10 falls in 10 to
    // 20 and not in 0 to 10. The first band that fits wins.
    if (mTotalEnergy >= band.x && mTotalEnergy < band.y) {
      if (i < config.mEndPosRange.size()) {
        const glm::vec2 range = config.mEndPosRange[i];
        chosen = RandomUtil::RandomRange(static_cast<int>(range.x), static_cast<int>(range.y));
      } else {
        engine::Log::Warning("player", "GameConfig has energy band ", i, " without an end point range; using the farthest point");
      }
      break;
    }
  }
  // A range reaching past this level's points ends on its last point.
  mEndIndex = std::clamp(chosen, 0, farthest);
  return mEndIndex;
}

ENGINE_REGISTER_COMPONENT(PlayerCtrl);

}  // namespace game
