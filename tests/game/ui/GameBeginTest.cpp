// The start screen and its popups on the shipped screen files, hero table and sounds.
#include <gtest/gtest.h>

#include <climits>

#include "../data/DataTestSupport.h"
#include "engine/assets/AssetLoader.h"
#include "engine/platform/Settings.h"
#include "game/data/HeroInfoManager.h"
#include "game/data/UserInfoManager.h"
#include "game/flow/GameManager.h"
#include "game/services/SoundsManger.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/screens/GameBegin/GameBeginUI.h"
#include "game/ui/screens/GameGetCoin/GameGetCoin.h"
#include "game/ui/screens/GameNextDay/GameNextDay.h"
#include "game/ui/screens/Settings/GameSetting.h"

namespace {

using game::GameBeginScrollView;
using game::UIManager;
using game::UIType;
using game::UserInfoManager;

class GameBeginTest : public DataTest {
 protected:
  GameBeginTest() { assetsDir_ = RUNNER_SOURCE_DIR "/assets"; }

  void SetUp() override {
    DataTest::SetUp();
    UserInfoManager::Instance();
    game::GameManager::Instance();  // its tuning asset grants the first-launch money
    auto& heroes = game::HeroInfoManager::Instance();
    ASSERT_TRUE(host_->RunUntil([&] { return heroes.isLoadSuccess; }, 60));
    ASSERT_EQ(heroes.GetAllConfig().size(), 10u);
    Settle();
    Open(UIType::GameCoinFly);
    begin = dynamic_cast<game::GameBeginUI*>(Open(UIType::GameBegin));
    ASSERT_NE(begin, nullptr);
    carousel = begin->ui_ScorllView.Get();
    ASSERT_NE(carousel, nullptr);
  }

  game::UIBase* Open(UIType type) {
    UIManager::Instance().OpenUI(type);
    Settle();
    return UIManager::Instance().GetCache(type)->UI();
  }
  void Settle() {
    auto& loader = host_->GetEngine().System<engine::AssetLoader>();
    for (int i = 0; i < 200 && loader.Busy(); ++i) host_->Step();
    host_->RunFrames(2);
  }
  void Go(int panel) {
    carousel->mScrollview->GoToPanel(panel, true);
    host_->Step();
  }
  static void Press(const engine::Ref<engine::Button>& b) {
    ASSERT_NE(b.Get(), nullptr);
    ASSERT_TRUE(b->GetGameObject().ActiveInHierarchy()) << b->GetGameObject().GetName() << " is hidden";
    b->Press();
  }
  // The one skin button shown, by object name ("" when none or several).
  std::string Shown() const {
    std::string shown;
    int count = 0;
    for (auto* b : {carousel->ui_UseBtn.Get(), carousel->ui_UseEdBtn.Get(), carousel->ui_WatchAdBtn.Get(),
                    carousel->ui_CoinBtn.Get(), carousel->ui_GiftBtn.Get()})
      if (b && b->GetGameObject().ActiveInHierarchy()) {
        shown = b->GetGameObject().GetName();
        ++count;
      }
    return count == 1 ? shown : "";
  }
  static bool Active(const engine::Object* c) {
    auto* comp = dynamic_cast<const engine::Component*>(c);
    return comp && comp->GetGameObject().ActiveInHierarchy();
  }
  UserInfoManager& User() { return UserInfoManager::Instance(); }

  game::GameBeginUI* begin = nullptr;
  GameBeginScrollView* carousel = nullptr;
};

TEST_F(GameBeginTest, OpensOnTheSkinInUseWithOneCellPerHeroAndTheLevel) {
  EXPECT_EQ(begin->ui_Level->GetText(), "LEVEL 1");
  ASSERT_EQ(carousel->mItems.size(), 10u);
  EXPECT_EQ(carousel->mScrollview->CurrentPanel(), User().GetSkinId() - 1000);
  EXPECT_EQ(carousel->mItems[3]->mName->GetText(), "Magnetar");
  EXPECT_NE(carousel->mItems[3]->mIcon->Frame().texture, nullptr);  // UI/Sprites/<source_name>.png
  EXPECT_TRUE(carousel->mItems[3]->mLock->ActiveInHierarchy());
  EXPECT_FALSE(carousel->mItems[0]->mLock->ActiveInHierarchy());
  EXPECT_EQ(game::SoundsManger::Instance().PlayingMusic(), game::SoundType::Music);

  // Browsed away and back to the start screen after a run: it stands on the skin in use again.
  Go(3);
  UIManager::Instance().CloseUI(UIType::GameBegin);
  Open(UIType::GameBegin);
  EXPECT_EQ(carousel->mScrollview->CurrentPanel(), User().GetSkinId() - 1000);
  EXPECT_EQ(Shown(), "UseEdBtn");
}

TEST_F(GameBeginTest, TheButtonFollowsTheSelectedSkinsUnlockType) {
  struct Case {
    int panel;
    const char* shown;
    std::string text;  // the price or advert progress on the button
  };
  // Fresh record: the free Sprinter (panel 1) is in use.
  const Case cases[] = {
      {0, "UseBtn", ""},        {1, "UseEdBtn", ""}, {2, "CoinBtn", "5.0K"},
      {3, "WatchAdBtn", "0/3"}, {4, "GiftBtn", ""},  {7, "CoinBtn", "25.0K"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    Go(c.panel);
    EXPECT_EQ(Shown(), c.shown);
    if (c.text.empty()) continue;
    auto& t = std::string(c.shown) == "CoinBtn" ? carousel->ui_CoinText : carousel->ui_WatchAdText;
    EXPECT_EQ(t->GetText(), c.text);
  }
  Go(0);
  EXPECT_EQ(carousel->ui_Notice->GetText(), GameBeginScrollView::kFreeNotice);
  // The arrows show only where there is another hero to go to.
  for (int panel : {0, 5, 9}) {
    SCOPED_TRACE(panel);
    Go(panel);
    EXPECT_EQ(Active(carousel->ui_PrevBtn.Get()), panel > 0);
    EXPECT_EQ(Active(carousel->ui_NextBtn.Get()), panel < 9);
  }
  Go(0);
  Go(2);
  EXPECT_EQ(carousel->ui_Notice->GetText(), game::HeroInfoManager::Instance().GetConfig(2).Des);
}

// A record's key and a table's id come from files: at the ends of their range they make no skin,
// and nothing wraps on the way (the sanitizer build fails on any overflow).
TEST_F(GameBeginTest, KeysAndIdsThatMakeNoSkinOpenTheFirstHeroAndChangeNothing) {
  User()._data.skinId = INT_MIN;
  carousel->OnParentOpen();
  EXPECT_EQ(carousel->mScrollview->CurrentPanel(), 0);
  auto& row = const_cast<game::HeroInfoBean&>(game::HeroInfoManager::Instance().GetConfig(2));
  row.id = INT_MAX;
  carousel->mItems[2]->mData.id = INT_MAX;
  Go(2);
  carousel->mItems[2]->RefreshLock();
  // Straight to the handlers: the screen shows neither button for a hero without a skin record.
  carousel->OnClick(*carousel->ui_UseBtn.Get());
  User()._data.money = 1 << 30;
  carousel->OnClick(*carousel->ui_CoinBtn.Get());
  EXPECT_EQ(User().GetSkinId(), INT_MIN);
  EXPECT_EQ(User().GetMoney(), 1 << 30);
}

TEST_F(GameBeginTest, UsingBuyingAndWatchingChangeTheRecordAndTheButton) {
  Go(0);
  Press(carousel->ui_UseBtn);
  EXPECT_EQ(User().GetSkinId(), 1000);
  EXPECT_EQ(Shown(), "UseEdBtn");

  // Too little money: the toast, and nothing else changes.
  User()._data.money = 100;
  Go(2);
  Press(carousel->ui_CoinBtn);
  Settle();
  EXPECT_EQ(Shown(), "CoinBtn");
  EXPECT_EQ(User().GetMoney(), 100);
  EXPECT_EQ(User().GetSkinId(), 1000);
  EXPECT_TRUE(UIManager::Instance().GetCache(UIType::ToastUI)->IsShow());

  User()._data.money = 6000;
  Press(carousel->ui_CoinBtn);
  EXPECT_EQ(User().GetMoney(), 1000);
  EXPECT_EQ(User().GetSkinId(), 1002);  // in use at once
  EXPECT_EQ(Shown(), "UseEdBtn");
  EXPECT_FALSE(carousel->mItems[2]->mLock->ActiveInHierarchy());

  // Each advert view counts at once; the last one unlocks the skin (not put in use).
  Go(3);
  for (const char* progress : {"1/3", "2/3"}) {
    Press(carousel->ui_WatchAdBtn);
    EXPECT_EQ(carousel->ui_WatchAdText->GetText(), progress);
  }
  Press(carousel->ui_WatchAdBtn);
  EXPECT_EQ(Shown(), "UseBtn");
  EXPECT_TRUE(User().GetSkinAdInfo(1003)->isUnlock);
  EXPECT_EQ(User().GetSkinId(), 1002);
}

TEST_F(GameBeginTest, TheNextDayGiftIsClaimedOnceOnALaterDay) {
  auto* gift = dynamic_cast<game::GameNextDay*>(Open(UIType::GameNextDay));
  ASSERT_NE(gift, nullptr);
  EXPECT_FALSE(Active(gift->ui_Get.Get()));  // the day the record was made
  EXPECT_TRUE(Active(gift->ui_Got.Get()));
  EXPECT_EQ(gift->ui_GotText->GetText(), game::GameNextDay::kTomorrowText);
  EXPECT_EQ(gift->ui_HeroName->GetText(), "Guardian");
  UIManager::Instance().CloseUI(UIType::GameNextDay);

  engine::Clock::SetFixed(Day0() + 24 * 3600);
  Go(1);
  Open(UIType::GameNextDay);
  ASSERT_TRUE(Active(gift->ui_Get.Get()));
  EXPECT_FALSE(gift->ui_Unlocked->ActiveSelf());
  const auto money = User().GetMoney();
  Press(gift->ui_Get);
  for (int i = 0; i < 30; ++i) host_->Step();
  EXPECT_TRUE(User().GetSkinAdInfo(1004)->isUnlock);
  EXPECT_EQ(User().GetMoney(), money);  // the gift is the hero, not coins
  // The reveal, and the carousel behind moved to the hero unlocked, its buttons in the new state.
  EXPECT_TRUE(gift->ui_Unlocked->ActiveSelf());
  EXPECT_TRUE(gift->ui_Shine->ActiveSelf());
  EXPECT_FLOAT_EQ(gift->ui_Hero->GetTransform().LocalScale().x, 1);
  EXPECT_EQ(begin->ui_ScorllView->mScrollview->CurrentPanel(), 4);
  EXPECT_EQ(Shown(), "UseBtn");
  EXPECT_TRUE(Active(gift->ui_Got.Get()));
  EXPECT_EQ(gift->ui_GotText->GetText(), game::GameNextDay::kClaimedText);

  UIManager::Instance().CloseUI(UIType::GameNextDay);
  engine::Clock::SetFixed(Day0() + 3 * 24 * 3600);
  Open(UIType::GameNextDay);
  EXPECT_FALSE(gift->ui_Unlocked->ActiveSelf());  // the reveal was that claim's
  EXPECT_TRUE(Active(gift->ui_Got.Get()));
  EXPECT_FALSE(Active(gift->ui_Get.Get()));
}

TEST_F(GameBeginTest, TheCoinOfferPaysItsAmountOnEveryPress) {
  auto* offer = dynamic_cast<game::GameGetCoin*>(Open(UIType::GameGetCoin));
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(offer->mCoinCount, 2000);
  EXPECT_EQ(offer->ui_Notice->GetText(), "Watch a video and get 2.0K coins!");
  int64_t before = User().GetMoney();
  Press(offer->ui_WatchAdBtn);
  Press(offer->ui_WatchAdBtn);
  EXPECT_EQ(User().GetMoney(), before + 4000);
  EXPECT_TRUE(UIManager::Instance().GetCache(UIType::GameGetCoin)->IsShow());

  struct Case {
    int count;
    float rate, add;
    int expected;
  };
  const Case cases[] = {
      {1000, 1, 1, 2000}, {1000, 0.5f, 3, 2500}, {999, 0.1f, 1, 1098},  // truncated toward zero
      {INT_MAX, 1, 1, INT_MAX},  // too big for the record's int: the most it can say
      {1000, -3, 1, 0},          // a negative offer pays nothing
  };
  for (const Case& c : cases)
    EXPECT_EQ(game::GameGetCoin::CoinCount(c.count, c.rate, c.add), c.expected) << c.count << " " << c.rate;
}

TEST_F(GameBeginTest, TheSettingsSwitchesShowAndStoreTheSoundManagersFlags) {
  auto& sounds = game::SoundsManger::Instance();
  sounds.SetSoundOn(false);
  auto* settings = dynamic_cast<game::GameSetting*>(Open(UIType::GameSetting));
  ASSERT_NE(settings, nullptr);
  auto look = [&](const engine::Ref<engine::Button>& b) {
    auto* image = b->GetComponent<engine::Image>();
    bool on = settings->mOnSprite ? image->GetSprite() == settings->mOnSprite.Get() : image->color == settings->mOnColor;
    return on ? "on" : "off";
  };
  EXPECT_STREQ(look(settings->ui_Music), "on");
  EXPECT_STREQ(look(settings->ui_Sound), "off");

  Press(settings->ui_Music);
  Press(settings->ui_Sound);
  Press(settings->ui_Vibrate);
  EXPECT_FALSE(sounds.IsMusicOn());
  EXPECT_TRUE(sounds.IsSoundOn());
  EXPECT_FALSE(sounds.IsVibrateOn());
  EXPECT_STREQ(look(settings->ui_Music), "off");
  EXPECT_STREQ(look(settings->ui_Sound), "on");
  EXPECT_EQ(engine::Settings::GetInt("Key_Music", 1), 0);
  EXPECT_EQ(engine::Settings::GetInt("Key_Sound", 0), 1);
  EXPECT_EQ(engine::Settings::GetInt("Key_Shake", 1), 0);
}

TEST_F(GameBeginTest, StartWithoutALevelKeepsTheScreen) {
  Press(begin->ui_BeginBtn);
  host_->Step();
  EXPECT_TRUE(UIManager::Instance().GetCache(UIType::GameBegin)->IsShow());
}

}  // namespace
