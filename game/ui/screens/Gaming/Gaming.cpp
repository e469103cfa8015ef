#include "game/ui/screens/Gaming/Gaming.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "game/data/UserInfoManager.h"
#include "game/flow/GameManager.h"
#include "game/foundation/AutoLinkUtil.h"
#include "game/gameplay/LevelBase.h"
#include "game/gameplay/PlayerCtrl.h"
#include "game/services/AddressPathConfig.h"
#include "game/services/AddressableManager.h"
#include "game/ui/framework/UIFormat.h"
#include "game/ui/framework/UIManager.h"

namespace game {

void Gaming::Awake() {
  UIBase::Awake();
  pausePanel_ = AutoLinkUtil::FindChild<engine::GameObject>(GetGameObject(), kPausePanelName, true);
  if (engine::AnimatedWidget* full = mEnegyFull.Get()) full->Hide();
  ShowHeld(false);
}

void Gaming::OnOpen(UIType type, const std::any& arg) {
  UIBase::OnOpen(type, arg);
  if (engine::Text* step = ui_Step.Get()) step->SetText(UIFormat::Level(UserInfoManager::Instance().GetLevel()));
}

bool Gaming::IsHeld() {
  GameManager* game = GameManager::TryInstance();
  return game && (game->IsPauseHeldBy(PauseOwner::PauseButton) || game->IsPauseHeldBy(PauseOwner::FocusLoss));
}

void Gaming::ShowHeld(bool held) {
  if (shownHeld_ == static_cast<int>(held)) return;
  shownHeld_ = held;
  if (engine::GameObject* panel = pausePanel_.Get()) panel->SetActive(held);
  if (engine::Button* pause = ui_PauseBtn.Get()) pause->SetInteractable(!held);
}

void Gaming::Update() {
  ShowHeld(IsHeld());
  GameManager* game = GameManager::TryInstance();
  LevelBase* level = game ? game->mCurrentLevel.Get() : nullptr;
  PlayerCtrl* player = level ? level->mPlayer.Get() : nullptr;
  if (!player) return;
  bool rush = player->mIsOnRush;
  if (engine::AnimatedWidget* full = mEnegyFull.Get()) {
    if (rush && !full->IsShown()) full->Show();
    if (!rush && full->IsShown()) full->Hide();
  }
  engine::Image* fill = ui_EnegyFill.Get();
  if (!fill) return;
  const engine::AssetRef<engine::Sprite>& wanted = rush ? mRushSprite : mNormalSprite;
  if (wanted.Get() && fill->GetSprite() != wanted.Get()) fill->SetSprite(wanted);
  float max = static_cast<float>(player->mMaxEnergy);
  fill->SetFillAmount(max > 0 ? std::clamp(player->mCurrentEnergy / max, 0.0f, 1.0f) : 0.0f);
}

void Gaming::OnClick(engine::Button& button) {
  if (&button == ui_BeginBtn.Get()) {
    GameManager& game = GameManager::Instance();
    game.ReleasePause(PauseOwner::PauseButton);
    game.ReleasePause(PauseOwner::FocusLoss);
  } else if (&button == ui_PauseBtn.Get()) {
    GameManager::Instance().HoldPause(PauseOwner::PauseButton);
  } else if (&button == ui_Notice.Get()) {
    AddressableManager::LoadAsset<engine::Sprite>(AddressPathConfig::uiSpritePath + kNoticeIcon,
                                                  [](std::shared_ptr<engine::Sprite> icon) {
                                                    UIManager::Instance().ShowToast(kNoticeText, {0, 0, 0}, icon);
                                                  });
  } else if (&button == ui_Retry.Get()) {
    GameManager::Instance().RetryRun();
  }
}

ENGINE_REGISTER_COMPONENT(Gaming);

}  // namespace game
