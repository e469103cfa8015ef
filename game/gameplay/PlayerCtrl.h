#pragma once
// The player: steers sideways between two limits by finger drag, writes the road speed, and
// holds the hero, the energy bar and its rush, the shield, lives, props and the end point.
#include <string>

#include <glm/glm.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "game/data/HeroInfoBean.h"
#include "game/foundation/BaseComponent.h"
#include "game/gameplay/TimedEffect.h"

namespace game {

class PlayerItem;
class PlayerNormalCheck;
class LevelObstacle;
class LevelNormalEnemy;

class PlayerCtrl : public BaseComponent {
  ENGINE_COMPONENT(PlayerCtrl)

 public:
  // Animation controls of every hero model.
  static inline const std::string kRunTrigger = "Run";
  static inline const std::string kDashTrigger = "Dash";
  static inline const std::string kIdleTrigger = "Idle";
  static inline const std::string kDeathTrigger = "Death";
  static inline const std::string kPunchState = "Punch";
  static constexpr int kUpperBodyLayer = 1;

  void Fields(engine::FieldVisitor& v) override;

  // Steering and speed.
  engine::Ref<engine::Transform> mLeftMaxPos;
  engine::Ref<engine::Transform> mRightMaxPos;
  float mMoveSpeed = 5;
  float mMoveRate = 50;
  float mPhoneMoveSpeed = 5;
  float mPhoneMoveRate = 50;
  float mRushSpeed = 50;

  // Energy, rush, lives and props.
  engine::Ref<PlayerNormalCheck> mNormalCheck;
  int mMaxEnergy = 100;
  float mCurrentEnergy = 0;
  bool mIsOnRush = false;
  float mRushTime = 5;
  engine::Ref<PlayerItem> mCurrentPlayerItem;
  int mLifeCount = 1;
  float mInvincibleTime = 3;
  float mInvincibleBetween = 10;
  engine::Ref<engine::GameObject> mShiledEffect;
  engine::Ref<engine::GameObject> mMagnetEffect;
  engine::Ref<engine::Transform> mGetPropEffect;
  engine::Ref<engine::GameObject> mRushEffect;  // shown while a rush runs

  // What a lost life looks and feels like: the hero flashes and stumbles, the run camera shakes
  // and the phone buzzes. All in real time, so it plays out over the revive offer too.
  float mHitFlashTime = 0.6f;
  float mHitStumbleTime = 0.45f;
  float mHitShakeAmplitude = 2.5f;
  float mHitShakeTime = 0.35f;

  bool IsInvincible() const { return mIsInvincible; }
  float TotalEnergy() const { return mTotalEnergy; }
  const HeroInfoBean& HeroInfo() const { return mHeroInfo; }
  int SkinKey() const { return mSkinKey; }

  void ChangeHero(int skinKey);
  void OnHeroLoaded(PlayerItem* item);
  void ResetPlayer();
  void AddEnergy(float value);
  void OnHitEnemy(engine::GameObject& enemy);
  void OnHitObstacle(engine::GameObject& obstacle);
  void OnGetProp(engine::GameObject& prop);
  void Revive();
  void PlayRun();
  void PlayDash();
  void PlayIdle();
  // The upper-body punch, also at the finish.
  void PlayPunch();
  int GetEndIndex();
  // Whether this run's end point has been chosen yet.
  bool HasEndIndex() const { return mEndIndex >= 0; }
  // True while the hit of a lost life still shows on the hero.
  bool IsShowingHit() const { return mHitClock >= 0; }

  void UpdateRoadSpeed();
  void UpdateShield(float dt);

  // Steering is tuned on a 540-pixel-wide view at 60 frames a second: there, a drag of
  // mPhoneMoveRate pixels in one frame moves the hero mPhoneMoveSpeed / 60 of the way to the
  // limit it points at. Elsewhere a drag counts as a fraction of the view's width, and the
  // moves compose so that how a drag is cut into frames does not change where it ends.
  static constexpr float kSteerReferenceWidth = 540;
  static constexpr float kSteerReferenceFps = 60;
  // Share of the way to the limit that a drag of `widths` view widths moves the hero.
  float SteerFraction(float widths) const;
  // The drag, in view widths, that moves the hero `fraction` of the way to the limit.
  float DragForSteer(float fraction) const;
  // Width in pixels of the view the game draws in (the camera's rectangle on the screen).
  static float ViewWidth();

  // Sideways steering targets, fixed on creation.
  const glm::vec3& LeftLimit() const { return mLeftLimit; }
  const glm::vec3& RightLimit() const { return mRightLimit; }
  bool IsAddSpeed() const { return mAddSpeed.On(); }
  bool IsSlowDown() const { return mSlowDown.On(); }
  bool IsMagnet() const { return mMagnet.On(); }
  bool IsPropShield() const { return mPropShield.On(); }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  void Steer();
  void StartRush();
  void EndRush();
  void EndPropShield();
  void EndMagnet();
  void SetShieldEffect(bool shown);
  void SetTrigger(const std::string& name);
  void OpenReviveScreen();
  bool CountsContacts() const;
  void SettleLastLife();
  engine::Routine CheckHitEnemyEnd();
  void PlayHitFeedback();
  engine::Routine HitFeedback();

  glm::vec3 mLeftLimit{0.0f};
  glm::vec3 mRightLimit{0.0f};
  glm::vec3 mLastTouchPos{0.0f};
  float mDragDelta = 0;

  // The four timed props.
  TimedEffect mAddSpeed;
  TimedEffect mSlowDown;
  TimedEffect mPropShield;
  TimedEffect mMagnet;

  float mShieldClock = 0;
  engine::Tween mRushTween;
  int mEndIndex = -1;
  bool mIsInvincible = false;
  float mTotalEnergy = 0;
  HeroInfoBean mHeroInfo;
  int mSkinKey = 0;
  bool mFirstEnable = true;
  float mHitClock = -1;  // seconds into the shown hit; below 0, none
  // The step of the latest life lost, and a last life lost whose outcome waits for the step's end.
  double mLastHitStep = -1;
  bool mLastLifePending = false;
  int mHeroRequest = 0;  // the latest ChangeHero; older loads are dropped when they arrive
};

}  // namespace game
