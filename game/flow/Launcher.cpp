/*
 * Runs the start-up sequence once: Awake creates the sound manager and sets the tween capacity,
 * then OnEnable starts a routine that holds back all screens until the player, hero and level
 * managers each report ready.
 */
#include "game/flow/Launcher.h"

#include "engine/tween/TweenManager.h"
#include "game/data/HeroInfoManager.h"
#include "game/data/LevelInfoManager.h"
#include "game/data/UserInfoManager.h"
#include "game/flow/DataManager.h"
#include "game/flow/GameManager.h"
#include "game/services/SLEffictManager.h"
#include "game/services/SoundsManger.h"
#include "game/ui/framework/UIManager.h"

namespace game {

void Launcher::Awake() {
  SoundsManger::Instance();
  engine::TweenManager::SetCapacity(1500, 50);
}

void Launcher::OnEnable() {
  // The object can be enabled more than once; the flag keeps a second start-up routine from
  // running.
  if (mStarted) return;
  mStarted = true;
  StartRoutine("CheckAllAssetsLoad", CheckAllAssetsLoad());
}

engine::Routine Launcher::CheckAllAssetsLoad() {
  DataManager::InitManagers();
  SLEffictManager::Instance();
  co_await engine::WaitUntil([] { return UserInfoManager::Instance().isInit; });
  co_await engine::WaitUntil([] { return HeroInfoManager::Instance().isLoadSuccess; });
  co_await engine::WaitUntil([] { return LevelInfoManager::Instance().isLoadSuccess; });
  UIManager& ui = UIManager::Instance();
  ui.OpenUI(UIType::GameCoinFly);
  ui.OpenUI(UIType::ToastUI);
  // The developer panel opens once and hides itself; the back key shows it.
  ui.OpenUI(UIType::DebugUI);
  // Comes after the waits because None with true picks the level from the player's record.
  GameManager::Instance().SetGameState(GameState::None, true);
}

ENGINE_REGISTER_COMPONENT(Launcher);

}  // namespace game
