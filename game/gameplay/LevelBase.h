#pragma once
// The root of a level scene: ties it to GameManager and carries the run's counters, the two
// cameras, the player, the road and the finish.
#include "engine/assets/ComponentRegistry.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Fields.h"
#include "game/foundation/BaseComponent.h"
#include "game/services/SoundType.h"

namespace game {

class PlayerCtrl;
class ChunkSpawner;
class LevelEndCheck;

class LevelBase : public BaseComponent {
  ENGINE_COMPONENT(LevelBase)

 public:
  void Fields(engine::FieldVisitor& v) override;

  int mLevelId = 0;  // the level's number in the table, for designers and logs
  SoundType mMusic = SoundType::Music;  // the loop of the level's theme
  float mCurrentCoin = 0;
  int mCurrentDiamond = 0;
  engine::Ref<engine::VirtualCamera> mCamera;
  engine::Ref<engine::VirtualCamera> mEndCamera;
  engine::Ref<PlayerCtrl> mPlayer;
  engine::Ref<ChunkSpawner> mRoadCtrl;
  bool isShowRevive = false;
  engine::Ref<LevelEndCheck> mEndCheck;

  // The start button: counters to zero, the run begins.
  void StartRun();
  // Once the result is decided the run's coins stand still: a coin still flying lands for
  // nothing, so the result pays what it shows.
  void FreezeCoins() { mCoinsFrozen = true; }
  bool CoinsFrozen() const { return mCoinsFrozen; }
  void AddCoins(float value) {
    if (!mCoinsFrozen) mCurrentCoin += value;
  }
  // A run pays once, whichever result screen and button pays it.
  bool mRunPaid = false;
  void ShowEndCamera(engine::Transform& target);

 protected:
  void Awake() override;

 private:
  bool mCoinsFrozen = false;
};

}  // namespace game
