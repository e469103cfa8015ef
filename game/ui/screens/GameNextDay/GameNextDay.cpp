/*
 * Presents the gift hero, lets the player claim the skin and plays a reveal. OnOpen fills in the
 * hero and returns the popup to its unrevealed look. A press on ui_Get asks the user record for
 * the unlock, then reads the record's claim flag to decide whether the carousel moves to the skin
 * and the reveal runs. Update turns the rays while the reveal keeps them active.
 */
#include "game/ui/screens/GameNextDay/GameNextDay.h"

#include "engine/core/Time.h"
#include "game/data/HeroInfoManager.h"
#include "game/foundation/AutoLinkUtil.h"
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
  // Searched by name only while no hint is held, so later openings can reuse the one found.
  if (!hint_) hint_ = AutoLinkUtil::FindChild<engine::GameObject>(GetGameObject(), kHintName, true);
  // The gift's hero, so the player sees what is on offer.
  for (const HeroInfoBean& row : HeroInfoManager::Instance().GetAllConfig()) {
    // The first row with unlockType 3 is taken as the gift; with no such row the name and picture
    // stay as they were.
    if (row.unlockType != 3) continue;
    if (engine::Text* name = ui_HeroName.Get()) name->SetText(row.name);
    if (engine::Image* hero = ui_Hero.Get())
      AddressableManager::LoadSprite(hero, AddressPathConfig::uiSpritePath + row.source_name +
                                               GameBeginScrollViewItem::kIconSuffix);
    break;
  }
  // A gift claimed earlier opens without rays as well: the reveal belongs to the press that claims
  // it.
  ShowReveal(false);
  RefreshGift();
}

int GameNextDay::GiftSkinKey() {
  for (const UserSkinAdInfo& r : UserInfoManager::Instance()._data.listSkinUIWatchAdInfo)
    if (r.type == 3) return r.id;
  // 0 means no record of type 3, and it fails the test for 1000 or more in OnClick.
  return 0;
}

void GameNextDay::ShowReveal(bool shown) {
  if (engine::GameObject* shine = ui_Shine.Get()) shine->SetActive(shown);
  if (engine::GameObject* line = ui_Unlocked.Get()) line->SetActive(shown);
  if (engine::GameObject* hint = hint_.Get()) hint->SetActive(!shown);
  engine::Image* hero = ui_Hero.Get();
  if (!hero) return;
  // A pop still running would overwrite the scale set below.
  pop_.Kill();
  engine::Transform& t = hero->GetTransform();
  if (!shown) {
    t.SetLocalScale(glm::vec3(1));
    return;
  }
  // The hero pops in past its size and settles, on real time like every popup.
  t.SetLocalScale(glm::vec3(0.3f));
  pop_ = engine::TweenScale(t, 1.0f, 0.45f).SetEase(engine::Ease::OutBack).SetUnscaled();
}

void GameNextDay::Update() {
  engine::GameObject* shine = ui_Shine.Get();
  if (!shine || !shine->ActiveSelf()) return;
  engine::Transform& t = shine->GetTransform();
  // Scaled by frame time to keep the speed steady: a frame of 0.05 s turns the rays by 2 degrees.
  // Unscaled time keeps them turning when the game's time scale is 0.
  const float turn = glm::radians(kShineDegreesPerSecond) * engine::Time::UnscaledDeltaTime();
  t.SetLocalRotation(glm::angleAxis(turn, glm::vec3(0, 0, 1)) * t.LocalRotation());
}

void GameNextDay::RefreshGift() {
  auto& user = UserInfoManager::Instance();
  bool taken = user.IsNextDayGiftTaken();
  if (engine::Button* get = ui_Get.Get()) get->GetGameObject().SetActive(!taken);
  if (engine::Button* got = ui_Got.Get()) got->GetGameObject().SetActive(taken);
  // The buttons follow IsNextDayGiftTaken, but this text follows the record's claim flag alone.
  if (engine::Text* t = ui_GotText.Get()) t->SetText(user._data.isGetNextDayInfo ? kClaimedText : kTomorrowText);
}

void GameNextDay::OnClick(engine::Button& button) {
  if (&button == ui_Get.Get()) {
    UserInfoManager& user = UserInfoManager::Instance();
    user.UnlockNextDaySkin();
    // Read after the unlock call, since this flag is how the popup learns whether the claim went
    // through.
    const bool claimed = user._data.isGetNextDayInfo;
    // The carousel behind moves to the hero just unlocked, so closing the popup finds it there.
    const int gift = GiftSkinKey();
    if (GameBeginUI* begin = UIManager::Instance().mGameBegin.Get())
      if (GameBeginScrollView* carousel = begin->ui_ScorllView.Get()) {
        engine::SnapScrollView* view = carousel->mScrollview.Get();
        // Skin keys count from 1000 and panels from 0, so key 1003 goes to panel 3. Without a
        // claim, a gift key or a scroll view, the carousel reselects its panel instead.
        if (claimed && gift >= 1000 && view)
          view->GoToPanel(gift - 1000);
        else
          carousel->ReselectPanel();
      }
    if (claimed) ShowReveal(true);
    // Shows "claimed" at once, so the claim does not look as if it had failed.
    RefreshGift();
  } else if (&button == ui_Close.Get()) {
    CloseWithAnim();
  }
}

}  // namespace game
