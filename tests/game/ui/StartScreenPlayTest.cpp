// The start screen in the real game, headless, with touches only.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/assets/AssetLoader.h"
#include "engine/host/HeadlessHost.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/data/UserInfoManager.h"
#include "game/flow/GameManager.h"
#include "game/gameplay/LevelBase.h"
#include "game/gameplay/PlayerCtrl.h"
#include "game/gameplay/PlayerItem.h"
#include "game/services/SoundsManger.h"
#include "game/ui/framework/UICache.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/screens/GameBegin/GameBeginUI.h"
#include "support/TempDir.h"

namespace {

using game::GameManager;
using game::UIType;

// Loads the real Start.scene with a fresh data folder for each test. The order of the members
// matters: temp_ must exist before dir_ copies its path, and host_ comes last so that it would
// also be destroyed before the folder. The raw pointer begin is good only while host_ lives.
class StartScreenPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::EngineConfig config;
    config.dataDir = dir_;
    config.assetsDir = std::string(RUNNER_SOURCE_DIR) + "/assets";
    config.seed = 3;
    host_ = std::make_unique<engine::HeadlessHost>(config);
    host_->GetEngine().System<engine::AssetLoader>().LoadScene("Start.scene");
    // The screen can be up before the hero's model has loaded, and HeroKey is 0 until then, so
    // both are awaited, for at most 600 frames.
    ASSERT_TRUE(host_->RunUntil([&] { return Shown(UIType::GameBegin) && HeroKey() != 0; }, 600));
    begin = game::UIManager::Instance().mGameBegin.Get();
    ASSERT_NE(begin, nullptr);
  }
  void TearDown() override {
    host_.reset();
  }

  game::PlayerCtrl* Player() {
    game::LevelBase* level = GameManager::Instance().mCurrentLevel.Get();
    return level ? level->mPlayer.Get() : nullptr;
  }
  // The skin on the hero once its model is in.
  int HeroKey() {
    game::PlayerCtrl* p = Player();
    return p && p->mCurrentPlayerItem.Get() ? p->SkinKey() : 0;
  }
  // The cache's flag alone is not enough, since a screen counts as open while it still loads. The
  // object must exist and be active along with its parents.
  bool Shown(UIType type) {
    game::UICache* cache = game::UIManager::Instance().GetCache(type);
    return cache && cache->IsShow() && cache->UI() && cache->UI()->GetGameObject().ActiveInHierarchy();
  }
  glm::vec2 Centre(engine::Button& b) {
    // The middle of two opposite corners: (0, 0) and (100, 40) give (50, 20). The reference cast
    // throws if the button has no RectTransform.
    auto corners = dynamic_cast<engine::RectTransform&>(b.GetTransform()).WorldCorners();
    return glm::vec2((corners[0] + corners[2]) * 0.5f);
  }
  void Tap(const engine::Ref<engine::Button>& b) {
    // A failed assert leaves only Tap, and the calling test carries on.
    ASSERT_NE(b.Get(), nullptr);
    glm::vec2 p = Centre(*b);
    host_->GetInput().InjectTouchDown(0, p);
    host_->RunFrames(2);
    host_->GetInput().InjectTouchUp(0, p);
    // Half a second lets a snap or a screen change finish before the caller looks at the result.
    host_->RunFrames(30);
  }
  int Panel() { return begin->ui_ScorllView->mScrollview->CurrentPanel(); }
  int InUse() { return game::UserInfoManager::Instance().GetSkinId(); }

  game::GameBeginUI* begin = nullptr;
  testsupport::TempDir temp_{"start"};
  const std::string dir_ = temp_.Path();
  std::unique_ptr<engine::HeadlessHost> host_;
};

TEST_F(StartScreenPlay, BrowsingShowsTheSkinOnTheHeroAndStartPutsTheSkinInUseBack) {
  EXPECT_EQ(HeroKey(), InUse());
  // Skin ids start at 1000 and panels at 0, so skin 1003 sits on panel 3.
  EXPECT_EQ(Panel(), InUse() - 1000);
  EXPECT_EQ(game::SoundsManger::Instance().PlayingMusic(), game::SoundType::Music);

  // A swipe to the left anywhere over the road goes one skin on.
  const int before = Panel();
  auto& in = host_->GetInput();
  in.InjectTouchDown(0, {400, 500});
  // Six moves of 30 take the finger from x 400 to 220, one frame apart, and it is lifted at that
  // same spot.
  for (int i = 1; i <= 6; ++i) {
    in.InjectTouchMove(0, {400.0f - 30 * i, 500});
    host_->Step();
  }
  in.InjectTouchUp(0, {220, 500});
  host_->RunFrames(40);
  EXPECT_EQ(Panel(), before + 1);

  // The arrows, to the locked advert skin (row 3).
  while (Panel() < 3) Tap(begin->ui_ScorllView->ui_NextBtn);
  ASSERT_EQ(Panel(), 3);
  // The model on the hero follows the panel with a delay, so it is awaited. Browsing must not
  // change the skin in use.
  ASSERT_TRUE(host_->RunUntil([&] { return HeroKey() == 1003; }, 120));
  EXPECT_NE(InUse(), 1003);

  Tap(begin->ui_BeginBtn);
  EXPECT_TRUE(GameManager::Instance().IsRunning());
  EXPECT_FALSE(Shown(UIType::GameBegin));
  ASSERT_TRUE(host_->RunUntil([&] { return HeroKey() == InUse(); }, 120));
  // The start screen's music goes on through the run.
  EXPECT_EQ(game::SoundsManger::Instance().PlayingMusic(), game::SoundType::Music);
}

TEST_F(StartScreenPlay, TheGearOpensTheSettingsOverTheDimmedStartScreen) {
  Tap(begin->ui_SettingBtn);
  EXPECT_TRUE(Shown(UIType::GameSetting));
  EXPECT_TRUE(game::UIManager::Instance().GetCache(UIType::GameSetting)->isMaskOwner);
  // The touch lands on the gift button's own centre, so only the mask in front can keep
  // GameNextDay from opening.
  Tap(begin->ui_giftTop);  // behind the mask: not reached
  EXPECT_FALSE(Shown(UIType::GameNextDay));
}

TEST_F(StartScreenPlay, StartDuringASnapToALockedHeroPlaysTheHeroInUse) {
  const int inUse = InUse();
  while (Panel() < 1) Tap(begin->ui_ScorllView->ui_NextBtn);  // an owned hero
  ASSERT_EQ(Panel(), 1);
  // On to a locked hero with double energy, and START before the snap is over.
  begin->ui_ScorllView->ui_NextBtn->Press();
  // One frame leaves the snap under way. Tap would run 32 frames and let it end, so both buttons
  // are pressed directly.
  host_->Step();
  begin->ui_BeginBtn->Press();
  ASSERT_TRUE(GameManager::Instance().IsRunning());
  ASSERT_TRUE(host_->RunUntil([&] { return HeroKey() == InUse(); }, 120));
  // Gives the interrupted snap time to end, in case it would still put the locked hero back.
  host_->RunFrames(30);
  EXPECT_EQ(Player()->SkinKey(), InUse());
  // The hero's data must go back as well as the model, or the run would keep the locked hero's
  // double energy.
  EXPECT_FALSE(Player()->HeroInfo().Double_En);
  EXPECT_EQ(InUse(), inUse);
}

TEST_F(StartScreenPlay, StartWhileTheNextLevelLoadsWaitsForIt) {
  game::LevelBase* old = GameManager::Instance().mCurrentLevel.Get();
  game::UserInfoManager::Instance().AddLevel(1);
  // With the level number raised, going to None starts loading the next level, which the assert
  // below confirms.
  GameManager::Instance().SetGameState(game::GameState::None, true);
  ASSERT_TRUE(GameManager::Instance().IsLevelLoading());
  begin->ui_BeginBtn->Press();
  EXPECT_EQ(GameManager::Instance().CurrentState(), game::GameState::None);  // not the old level
  // The press is remembered: the state stays None during the load and turns to running without a
  // second press.
  ASSERT_TRUE(host_->RunUntil([&] { return GameManager::Instance().IsRunning(); }, 600));
  game::LevelBase* now = GameManager::Instance().mCurrentLevel.Get();
  ASSERT_NE(now, nullptr);
  EXPECT_NE(now, old);
  EXPECT_EQ(GameManager::Instance().CurrentLevelInfo().name, "Level2");
  EXPECT_FALSE(Shown(UIType::GameBegin));
}

}  // namespace
