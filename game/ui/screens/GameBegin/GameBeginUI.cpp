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

void GameBeginUI::OnClick(engine::Button& button) {
  if (&button == ui_BeginBtn.Get()) {
    GameManager* gm = GameManager::TryInstance();
    LevelBase* level = gm ? gm->mCurrentLevel.Get() : nullptr;
    if (!level) {
      // Without a level there is no run to start; the screen stays so the player is not left
      // in front of an empty road.
      engine::Log::Warning("ui", "start pressed with no level loaded");
      return;
    }
    GameBeginScrollView* carousel = ui_ScorllView.Get();
    UserSkinAdInfo* browsed = carousel ? carousel->GetCurAdInfo() : nullptr;
    if (browsed && !browsed->isUnlock)
      if (PlayerCtrl* player = level->mPlayer.Get()) player->ChangeHero(UserInfoManager::Instance().GetSkinId());
    level->StartRun();
    UIManager::Instance().CloseUI(UIType::GameBegin);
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
