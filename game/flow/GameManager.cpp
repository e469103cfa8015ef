#include "game/flow/GameManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/data/LevelInfoManager.h"
#include "game/data/LoadChecks.h"
#include "game/data/UserInfoManager.h"
#include "game/foundation/RandomUtil.h"
#include "game/gameplay/LevelBase.h"
#include "game/gameplay/PlayerCtrl.h"
#include "game/services/AddressPathConfig.h"
#include "game/services/AddressableManager.h"
#include "game/ui/framework/UICache.h"
#include "game/ui/framework/UIManager.h"

namespace game {

PlayerCtrl* GameManager::CurrentPlayer() const {
  LevelBase* level = mCurrentLevel.Get();
  return level ? level->mPlayer.Get() : nullptr;
}

namespace {
constexpr const char* kLevelSceneSuffix = ".scene";
}

void GameManager::Awake() {
  LoadGameConfig();
  mSceneLoaded = AddressableManager::OnSceneLoaded.Connect(this, [this](bool) { mLevelLoading = false; });
}

void GameManager::LoadGameConfig() {
  engine::Ref<GameManager> self(this);
  AddressableManager::LoadAsset<GameConfigBean>(AddressPathConfig::gameConfigPath,
                                                [self](std::shared_ptr<GameConfigBean> config) {
                                                  if (GameManager* gm = self.Get()) gm->OnGameConfigLoaded(config);
                                                });
}

void GameManager::OnGameConfigLoaded(std::shared_ptr<GameConfigBean> config) {
  // A missing or broken asset has been logged by the loader; the defaults stay.
  if (config) {
    for (const engine::AssetFault& fault : CheckGameConfig(AddressPathConfig::gameConfigPath, *config))
      engine::Log::Warning("tuning", fault.ToString());
    mGameConfig = std::move(config);
  }
  UserInfoManager& user = UserInfoManager::Instance();
  if (!user.GetFirstLoad()) {
    user.AddMoney(mGameConfig->FirstLauncherMoney);
    user._data.isFirstLoad = 1;
  }
}

void GameManager::Update() {
  if (timeForADCD > 0) timeForADCD -= engine::Time::DeltaTime();
}

void GameManager::OnApplicationFocus(bool focus) {
  // A run left in the background would go on without the player: hold it as the pause button does.
  // The focus loss that comes with quitting only saves: there is no run to come back to.
  if (!focus && IsRunning() && engine::Time::TimeScale() != 0 && !engine::Engine::Current().App().QuitRequested()) {
    HoldPause(PauseOwner::FocusLoss);
    engine::Log::Info("flow", "run paused: the window lost focus");
  }
}

void GameManager::SetGameState(GameState state, bool flag) {
  mCurrentState = state;
  UIManager& ui = UIManager::Instance();
  switch (state) {
    case GameState::None:
      // A new level starts unheld; only the developer panel outlives a level.
      for (PauseOwner owner : {PauseOwner::PauseButton, PauseOwner::PausePanel, PauseOwner::FocusLoss, PauseOwner::Revive})
        ReleasePause(owner);
      ui.TryCloseUIWithAnim(UIType::Gaming);
      LoadLevel(flag);
      ui.OpenUI(UIType::GameBegin);
      // Made while the start screen is up, so START and the run's first losses and finish only
      // show them.
      ui.PrepareUI({UIType::Gaming, UIType::GameRevive, UIType::GameEnd});
      break;
    case GameState::Gameing:
      ui.OpenUI(UIType::Gaming);
      break;
    case GameState::GameSuccessEnd:
      if (LevelBase* level = mCurrentLevel.Get()) level->FreezeCoins();
      ui.OpenUI(UIType::GameEnd, std::any(true));
      break;
    case GameState::GameFailure:
      if (LevelBase* level = mCurrentLevel.Get()) level->FreezeCoins();
      ui.OpenUI(UIType::GameEnd, std::any(false));
      break;
    case GameState::GameEnd:
      StartWaitForNextLevel(true);
      break;
    case GameState::GameFailureEnd:
      StartWaitForNextLevel(false);
      break;
    default:
      break;
  }
}

bool GameManager::RetryRun() {
  if (mCurrentState != GameState::Gameing || IsPauseHeldBy(PauseOwner::Revive)) return false;
  // The wait runs on game time: a run given up from the pause must not stay held.
  for (PauseOwner owner : {PauseOwner::PauseButton, PauseOwner::PausePanel, PauseOwner::FocusLoss})
    ReleasePause(owner);
  UIManager::Instance().CloseUI(UIType::Gaming);
  SetGameState(GameState::GameFailureEnd, true);
  return true;
}

void GameManager::PauseGame() { HoldPause(PauseOwner::Revive); }

void GameManager::ResumeGame() { ReleasePause(PauseOwner::Revive); }

void GameManager::RevivePlayer() {
  if (PlayerCtrl* player = CurrentPlayer()) player->Revive();
  ReleasePause(PauseOwner::Revive);
}

void GameManager::HoldPause(PauseOwner owner) {
  if (mPauseHolds == 0) {
    mScaleBeforePause = engine::Time::TimeScale();
    engine::Time::SetTimeScale(0);
  }
  mPauseHolds |= Bit(owner);
  mIsPause = true;
}

void GameManager::ReleasePause(PauseOwner owner) {
  if (!IsPauseHeldBy(owner)) return;
  mPauseHolds &= ~Bit(owner);
  if (mPauseHolds != 0) return;
  mIsPause = false;
  engine::Time::SetTimeScale(mScaleBeforePause);
}

void GameManager::LoadLevel(bool chooseLevel) {
  if (chooseLevel) {
    const auto& rows = LevelInfoManager::Instance().GetAllConfig();
    int n = UserInfoManager::Instance().GetLevel();
    mHasLevelInfo = false;
    if (!rows.empty()) {
      // Past the table's end every level is a random row; the number keeps growing.
      if (n > static_cast<int>(rows.size()) || n < 1)
        mCurrentLevelInfo = RandomUtil::RandomItem(rows);
      else
        mCurrentLevelInfo = rows[static_cast<size_t>(n - 1)];
      mHasLevelInfo = true;
    }
  }
  if (!mHasLevelInfo) {
    engine::Log::Warning("flow", "no level row for level ", UserInfoManager::Instance().GetLevel(),
                         " (the level table is empty); staying on the current scene");
    return;
  }
  mLevelLoading = true;
  AddressableManager::LoadScene(AddressPathConfig::levelScenePath + mCurrentLevelInfo.name + kLevelSceneSuffix);
}

void GameManager::StartWaitForNextLevel(bool isFinish) {
  engine::Log::Debug("flow", isFinish ? "level finished" : "level not finished", "; next level soon");
  StopRoutine("WaitForNextLevel");
  StartRoutine("WaitForNextLevel", WaitForNextLevel(isFinish));
}

engine::Routine GameManager::WaitForNextLevel(bool isFinish) {
  co_await engine::WaitForSeconds(GameConfig().WaitForNextLevelTime);
  BackToMain(isFinish);
}

void GameManager::BackToMain(bool isFinish) {
  if (isFinish) UserInfoManager::Instance().AddLevel(1);
  SetGameState(GameState::None, isFinish);
  // The HUD's retry comes back without a result screen ever opened: there is none to close then.
  UIManager& ui = UIManager::Instance();
  if (UICache* result = ui.GetCache(UIType::GameEnd); result && result->UI() && result->Opened())
    ui.CloseUI(UIType::GameEnd);
}

ENGINE_REGISTER_COMPONENT(GameManager);

}  // namespace game
