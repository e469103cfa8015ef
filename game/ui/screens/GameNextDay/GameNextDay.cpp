#include "game/ui/screens/GameNextDay/GameNextDay.h"

#include "game/data/HeroInfoManager.h"
#include "game/data/UserInfoManager.h"
#include "game/services/AddressPathConfig.h"
#include "game/services/AddressableManager.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/screens/GameBegin/GameBeginScrollViewItem.h"
#include "game/ui/screens/GameBegin/GameBeginUI.h"

namespace game {

ENGINE_REGISTER_COMPONENT(GameNextDay);

void GameNextDay::OnOpen(UIType type, const std::any& arg) {
  UIBase::OnOpen(type, arg);
  // The gift's hero, so the player sees what is on offer.
  for (const HeroInfoBean& row : HeroInfoManager::Instance().GetAllConfig()) {
    if (row.unlockType != 3) continue;
    if (engine::Text* name = ui_HeroName.Get()) name->SetText(row.name);
    if (engine::Image* hero = ui_Hero.Get())
      AddressableManager::LoadSprite(hero, AddressPathConfig::uiSpritePath + row.source_name +
                                               GameBeginScrollViewItem::kIconSuffix);
    break;
  }
  RefreshGift();
}

void GameNextDay::RefreshGift() {
  auto& user = UserInfoManager::Instance();
  bool taken = user.IsNextDayGiftTaken();
  if (engine::Button* get = ui_Get.Get()) get->GetGameObject().SetActive(!taken);
  if (engine::Button* got = ui_Got.Get()) got->GetGameObject().SetActive(taken);
  if (engine::Text* t = ui_GotText.Get()) t->SetText(user._data.isGetNextDayInfo ? kClaimedText : kTomorrowText);
}

void GameNextDay::OnClick(engine::Button& button) {
  if (&button == ui_Get.Get()) {
    UserInfoManager::Instance().UnlockNextDaySkin();
    if (GameBeginUI* begin = UIManager::Instance().mGameBegin.Get())
      if (GameBeginScrollView* carousel = begin->ui_ScorllView.Get()) carousel->ReselectPanel();
    // Shows "claimed" at once, so the claim does not look as if it had failed.
    RefreshGift();
  } else if (&button == ui_Close.Get()) {
    CloseWithAnim();
  }
}

}  // namespace game
