#pragma once
// Owns the game's phase, the tuning asset, the level being played and the pause flag. Every
// phase change goes through SetGameState, which opens and closes the screens of the phase,
// loads level scenes and starts the wait after a result.
#include <memory>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/data/LevelInfoBean.h"
#include "game/flow/GameConfigBean.h"
#include "game/flow/GameState.h"
#include "game/foundation/SingleBehaviour.h"

namespace game {

class LevelBase;
class PlayerCtrl;

class GameManager : public SingleBehaviour<GameManager> {
  ENGINE_COMPONENT(GameManager)

 public:
  void Fields(engine::FieldVisitor& v) override { v("timeForADCD", timeForADCD); }

  float timeForADCD = 0;
  engine::Ref<LevelBase> mCurrentLevel;
  bool isRetry = false;
  bool mIsPause = false;

  // The tuning values: the class defaults until the asset has arrived.
  const GameConfigBean& GameConfig() const { return *mGameConfig; }
  GameState CurrentState() const { return mCurrentState; }
  const LevelInfoBean& CurrentLevelInfo() const { return mCurrentLevelInfo; }
  bool HasLevelInfo() const { return mHasLevelInfo; }
  // The hero of the level being played, if there is one.
  PlayerCtrl* CurrentPlayer() const;

  // `flag` matters for None only: true chooses the level from the record, false reloads it.
  void SetGameState(GameState state, bool flag = true);
  void PauseGame();
  void ResumeGame();
  void RevivePlayer();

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

  std::shared_ptr<GameConfigBean> mGameConfig = std::make_shared<GameConfigBean>();
  GameState mCurrentState = GameState::None;
  LevelInfoBean mCurrentLevelInfo;
  bool mHasLevelInfo = false;
};

}  // namespace game
