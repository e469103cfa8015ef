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

  void UpdateRoadSpeed();
  void UpdateShield(float dt);

  // Sideways steering targets, fixed on creation.
  const glm::vec3& LeftLimit() const { return mLeftLimit; }
  const glm::vec3& RightLimit() const { return mRightLimit; }
  bool IsAddSpeed() const { return mIsAddSpeed; }
  bool IsSlowDown() const { return mIsSlowDown; }
  bool IsMagnet() const { return mIsMagnet; }
  bool IsPropShield() const { return mIsPropShield; }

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

  glm::vec3 mLeftLimit{0.0f};
  glm::vec3 mRightLimit{0.0f};
  glm::vec3 mLastTouchPos{0.0f};
  float mDragDelta = 0;

  bool mIsAddSpeed = false;
  float mAddSpeedValue = 0;
  float mAddSpeedTime = 0;
  engine::Tween mAddSpeedTween;
  bool mIsSlowDown = false;
  float mSlowDownValue = 0;
  float mSlowDownTime = 0;
  engine::Tween mSlowDownTween;

  float mShieldClock = 0;
  bool mIsPropShield = false;
  float mShieldTime = 0;
  engine::Tween mShieldTween;
  bool mIsMagnet = false;
  float mMagnetTime = 0;
  engine::Tween mMagnetTween;
  engine::Tween mRushTween;
  int mEndIndex = -1;
  bool mIsInvincible = false;
  float mTotalEnergy = 0;
  HeroInfoBean mHeroInfo;
  int mSkinKey = 0;
  bool mFirstEnable = true;
  // The step of the latest life lost, and a last life lost whose outcome waits for the step's end.
  double mLastHitStep = -1;
  bool mLastLifePending = false;
  int mHeroRequest = 0;  // the latest ChangeHero; older loads are dropped when they arrive
};

}  // namespace game
