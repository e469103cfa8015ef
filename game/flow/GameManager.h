#pragma once
// Owns the game's phase, the tuning asset, the level being played and the pause flag. Every
// phase change goes through SetGameState, which opens and closes the screens of the phase,
// loads level scenes and starts the wait after a result.
#include <cstdint>
#include <memory>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Signal.h"
#include "game/data/LevelInfoBean.h"
#include "game/flow/GameConfigBean.h"
#include "game/flow/GameState.h"
#include "game/foundation/SingleBehaviour.h"

namespace game {

class LevelBase;
class PlayerCtrl;

// Who holds the run still. A pause has owners: each takes and gives back its own hold, and the
// run moves only while none holds it, so one owner's resume never undoes another's pause (the
// debug panel closed over the revive offer leaves the offer paused).
enum class PauseOwner : uint8_t {
  PauseButton,  // the HUD's pause button; its resume button gives it back
  PausePanel,   // the pause panel over the HUD
  FocusLoss,    // the window lost focus during a run; the HUD's resume gives it back
  Revive,       // the revive offer (PauseGame / ResumeGame / RevivePlayer)
  DebugPanel,   // the developer panel, while shown
};

class GameManager : public SingleBehaviour<GameManager> {
  ENGINE_COMPONENT(GameManager)

 public:
  void Fields(engine::FieldVisitor& v) override { v("timeForADCD", timeForADCD); }

  float timeForADCD = 0;
  engine::Ref<LevelBase> mCurrentLevel;
  bool isRetry = false;

  // The tuning values: the class defaults until the asset has arrived.
  const GameConfigBean& GameConfig() const { return *mGameConfig; }
  GameState CurrentState() const { return mCurrentState; }
  const LevelInfoBean& CurrentLevelInfo() const { return mCurrentLevelInfo; }
  bool HasLevelInfo() const { return mHasLevelInfo; }
  // True from a level scene's request until it has replaced the old one (or failed to).
  bool IsLevelLoading() const { return mLevelLoading; }
  // The hero of the level being played, if there is one.
  PlayerCtrl* CurrentPlayer() const;

  // `flag` matters for None only: true chooses the level from the record, false reloads it.
  void SetGameState(GameState state, bool flag = true);
  // The HUD's retry (and the pause panel's restart): only a run still in play can be given up;
  // its holds go, the HUD closes, and the same level comes back after the wait. False otherwise.
  bool RetryRun();

  // The revive offer's hold: PauseGame takes it, ResumeGame and RevivePlayer give it back.
  void PauseGame();
  void ResumeGame();
  void RevivePlayer();

  // The pause. Taking a hold twice is one hold; giving back one not held does nothing. The first
  // hold remembers the time scale it found and sets 0; the last one given back restores it.
  // Entering None (a new level's start screen) gives back every hold but the debug panel's.
  void HoldPause(PauseOwner owner);
  void ReleasePause(PauseOwner owner);
  bool IsPauseHeldBy(PauseOwner owner) const { return (mPauseHolds & Bit(owner)) != 0; }
  // True while any owner holds the run.
  bool IsPaused() const { return mIsPause; }

  // Whether the road and the player may move this frame.
  bool IsRunning() const { return mCurrentState == GameState::Gameing && !mIsPause; }

  void LoadGameConfig();
  void OnGameConfigLoaded(std::shared_ptr<GameConfigBean> config);
  void LoadLevel(bool chooseLevel);
  void StartWaitForNextLevel(bool isFinish);
  void BackToMain(bool isFinish);

 protected:
  void Awake() override;
  void Update() override;
  void OnApplicationFocus(bool focus) override;

 private:
  engine::Routine WaitForNextLevel(bool isFinish);

  static constexpr uint32_t Bit(PauseOwner owner) { return 1u << static_cast<uint32_t>(owner); }

  bool mIsPause = false;
  bool mLevelLoading = false;
  engine::ScopedConnection mSceneLoaded;
  uint32_t mPauseHolds = 0;
  float mScaleBeforePause = 1;
  std::shared_ptr<GameConfigBean> mGameConfig = std::make_shared<GameConfigBean>();
  GameState mCurrentState = GameState::None;
  LevelInfoBean mCurrentLevelInfo;
  bool mHasLevelInfo = false;
};

}  // namespace game
