#include "game/ui/screens/GameBegin/GameBeginUI.h"

#include "engine/core/Log.h"
#include "game/data/UserInfoManager.h"
#include "game/flow/GameManager.h"
#include "game/gameplay/LevelBase.h"
#include "game/gameplay/PlayerCtrl.h"
#include "game/services/SoundsManger.h"
#include "game/ui/framework/UIFormat.h"
#include "game/ui/framework/UIManager.h"

namespace game {

ENGINE_REGISTER_COMPONENT(GameBeginUI);

void GameBeginUI::OnOpen(UIType type, const std::any& arg) {
  UIBase::OnOpen(type, arg);
  if (engine::Text* level = ui_Level.Get()) level->SetText(UIFormat::Level(UserInfoManager::Instance().GetLevel()));
  // The level's loop plays under the start screen and the run after it: never restarted here.
  GameManager* gm = GameManager::TryInstance();
  LevelBase* level = gm ? gm->mCurrentLevel.Get() : nullptr;
  SoundsManger::Instance().PlayLevelMusic(level ? level->mMusic : SoundType::Music);
}

void GameBeginUI::Update() {
  if (!mStartWaiting) return;
  GameManager* gm = GameManager::TryInstance();
  if (gm && gm->IsLevelLoading()) return;
  mStartWaiting = false;
  StartRun();
}

void GameBeginUI::StartRun() {
  GameManager* gm = GameManager::TryInstance();
  if (gm && gm->IsLevelLoading()) {
    // The level on the road is the one being left: START is for the one on its way.
    mStartWaiting = true;
    return;
  }
  LevelBase* level = gm ? gm->mCurrentLevel.Get() : nullptr;
  if (!level) {
    // Without a level there is no run to start; the screen stays so the player is not left
    // in front of an empty road.
    engine::Log::Warning("ui", "start pressed with no level loaded");
    return;
  }
  // The run is the hero in use's, whatever the carousel was showing or sliding to.
  const int inUse = UserInfoManager::Instance().GetSkinId();
  if (PlayerCtrl* player = level->mPlayer.Get(); player && player->SkinKey() != inUse) player->ChangeHero(inUse);
  level->StartRun();
  UIManager::Instance().CloseUI(UIType::GameBegin);
}

void GameBeginUI::OnClick(engine::Button& button) {
  if (&button == ui_BeginBtn.Get()) {
    StartRun();
  } else if (&button == ui_giftTop.Get()) {
    UIManager::Instance().OpenUI(UIType::GameNextDay);
  } else if (&button == ui_CoinTop.Get()) {
    UIManager::Instance().OpenUI(UIType::GameGetCoin);
  } else if (&button == ui_SettingBtn.Get()) {
    UIManager::Instance().OpenUI(UIType::GameSetting);
  }
  // The booster buttons (dash, magnet, shield) have no action.
}

}  // namespace game
