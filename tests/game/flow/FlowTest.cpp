// The game flow on the shipped assets: level choice, the waits after a result, pausing, the
// first-launch money and the start-up sequence.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <set>
#include <vector>

#include "engine/assets/AssetLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/host/HeadlessHost.h"
#include "engine/tween/TweenManager.h"
#include "game/data/HeroInfoManager.h"
#include "game/data/LevelInfoManager.h"
#include "game/data/UserInfoManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/Launcher.h"
#include "game/foundation/RandomUtil.h"
#include "game/gameplay/LevelBase.h"
#include "game/gameplay/PlayerCtrl.h"
#include "game/ui/framework/UIManager.h"
#include "support/TempDir.h"

namespace {

using game::GameManager;
using game::GameState;

// Each test gets its own engine on the shipped assets and its own data folder, so a record saved
// by one test does not leak into the next.
class Flow : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::EngineConfig config;
    config.dataDir = dir_;
    config.assetsDir = std::string(RUNNER_SOURCE_DIR) + "/assets";
    config.seed = 5;
    // The second argument is the length of a frame in seconds. The tests turn waits into frame
    // counts by dividing by 0.02f, so the two have to change together.
    host_ = std::make_unique<engine::HeadlessHost>(config, 0.02f);
    game::RandomUtil::MarkSeeded();
  }
  void TearDown() override {
    host_.reset();
  }
  void WaitForData() {
    // The result is not used: the call makes sure the manager exists before the frames that load
    // the data run.
    GameManager::Instance();
    // A timeout here ends only this helper, since a fatal assertion returns from the function it
    // stands in.
    ASSERT_TRUE(host_->RunUntil(
        [] { return game::UserInfoManager::Instance().isInit && game::LevelInfoManager::Instance().isLoadSuccess; }, 300));
    host_->RunFrames(2);
  }
  // This is the live record, not a copy: tests write a level number or a sum straight into it,
  // past the manager's own methods.
  game::UserInfoModel& Record() { return game::UserInfoManager::Instance()._data; }
  bool LevelLoaded(const std::string& name) {
    return host_->RunUntil(
        [&] {
          // The level object can be missing, or still be the previous one, while a load runs.
          // Hence the checks for null, for a scene and for the number after the five letters of
          // "Level": "Level10" gives 10. A name without digits there makes std::stoi throw.
          game::LevelBase* level = GameManager::Instance().mCurrentLevel.Get();
          return level && level->GetGameObject().GetScene() &&
                 level->mLevelId == std::stoi(name.substr(5));
        },
        300);
  }

  // The order of these members matters: dir_ reads its path from temp_, and the engine, declared
  // last, goes before the folder it writes to.
  testsupport::TempDir temp_{"flow"};
  const std::string dir_ = temp_.Path();
  std::unique_ptr<engine::HeadlessHost> host_;
};

TEST_F(Flow, LevelNumberPicksItsRowThenRandomRowsPastTheTable) {
  WaitForData();
  GameManager& gm = GameManager::Instance();
  Record().leveleId = 10;
  gm.SetGameState(GameState::None, true);
  EXPECT_EQ(gm.CurrentLevelInfo().name, "Level10");
  EXPECT_TRUE(LevelLoaded("Level10"));
  std::set<std::string> seen;
  // The 29 numbers from 11 to 39 lie past the table, so each load chooses a row at random, and at
  // least four different names have to turn up.
  for (int n = 11; n < 40; ++n) {
    Record().leveleId = n;
    gm.LoadLevel(true);
    ASSERT_TRUE(gm.HasLevelInfo());
    seen.insert(gm.CurrentLevelInfo().name);
  }
  EXPECT_GT(seen.size(), 3u);  // random rows, and it keeps working however high the number goes
  Record().leveleId = 2000000000;
  gm.SetGameState(GameState::None, true);
  EXPECT_TRUE(gm.HasLevelInfo());
}

TEST_F(Flow, MoneyAndTheLevelNumberStopAtTheTopOfTheirRangeInsteadOfWrapping) {
  WaitForData();
  game::UserInfoManager& user = game::UserInfoManager::Instance();
  // Only 5 below the maximum, so adding 100 has to stop at the limit. Taking 10 off then gives the
  // maximum less 10, which shows that the stopped value was stored and the excess forgotten.
  Record().money = std::numeric_limits<int64_t>::max() - 5;
  user.AddMoney(100);
  EXPECT_EQ(Record().money, std::numeric_limits<int64_t>::max());
  user.AddMoney(-10);
  EXPECT_EQ(Record().money, std::numeric_limits<int64_t>::max() - 10);
  Record().leveleId = std::numeric_limits<int>::max();
  GameManager::Instance().SetGameState(GameState::GameEnd, true);
  // The level number is raised when the wait runs out, not on entering GameEnd. The cast drops a
  // part frame, and the three extra frames make up for that and for rounding.
  host_->RunFrames(static_cast<int>(GameManager::Instance().GameConfig().WaitForNextLevelTime / 0.02f) + 3);
  EXPECT_EQ(Record().leveleId, std::numeric_limits<int>::max());
  EXPECT_EQ(GameManager::Instance().CurrentState(), GameState::None);
  EXPECT_TRUE(GameManager::Instance().HasLevelInfo());
}

TEST_F(Flow, AFailedLevelReplaysItsRowAndAFinishedOneAdvancesByOne) {
  WaitForData();
  GameManager& gm = GameManager::Instance();
  Record().leveleId = 3;
  gm.SetGameState(GameState::None, true);
  ASSERT_TRUE(LevelLoaded("Level3"));
  Record().leveleId = 7;  // would choose another row
  gm.SetGameState(GameState::GameFailureEnd, true);
  const float wait = gm.GameConfig().WaitForNextLevelTime;
  host_->RunFrames(static_cast<int>(wait / 0.02f) + 2);
  EXPECT_EQ(gm.CurrentState(), GameState::None);
  EXPECT_EQ(gm.CurrentLevelInfo().name, "Level3");
  EXPECT_EQ(Record().leveleId, 7);
  // Finishing twice in a row restarts the wait: the number grows once.
  Record().leveleId = 3;
  gm.SetGameState(GameState::GameEnd, true);
  // With a wait of 1 s, for example, this runs 25 of 50 frames. The second GameEnd starts over and
  // 45 more frames pass: 70 since the first, 45 since the second, so the number must still be 3.
  // Ten more frames complete the second wait.
  host_->RunFrames(static_cast<int>(wait / 0.02f / 2));
  // The state is already GameEnd; passing true makes its entry run again, and that restarts the
  // wait.
  gm.SetGameState(GameState::GameEnd, true);
  host_->RunFrames(static_cast<int>(wait / 0.02f) - 5);
  EXPECT_EQ(Record().leveleId, 3);
  host_->RunFrames(10);
  EXPECT_EQ(Record().leveleId, 4);
  EXPECT_EQ(gm.CurrentLevelInfo().name, "Level4");
  // One more full wait goes by to show that the replaced first wait does not fire late and raise
  // the number to 5.
  host_->RunFrames(static_cast<int>(wait / 0.02f) + 5);
  EXPECT_EQ(Record().leveleId, 4);
}

TEST_F(Flow, TuningDefaultsStandUntilTheAssetArrivesAndFirstLaunchMoneyComesOnce) {
  GameManager& gm = GameManager::Instance();
  // No frame has run yet, so the values are still those of a default-constructed GameConfigBean.
  EXPECT_EQ(gm.GameConfig().mCoinValue, game::GameConfigBean().mCoinValue);
  WaitForData();
  const int first = gm.GameConfig().FirstLauncherMoney;
  EXPECT_NE(gm.GameConfig().mCoinValue, game::GameConfigBean().mCoinValue);  // the shipped value
  // The grant is part of the config's arrival, and afterwards isFirstLoad is 1 in the record. The
  // null config below neither pays again nor replaces the loaded values.
  EXPECT_EQ(Record().money, first);
  EXPECT_EQ(Record().isFirstLoad, 1);
  gm.OnGameConfigLoaded(nullptr);  // a second arrival (or a failed one) grants nothing more
  EXPECT_EQ(Record().money, first);
  EXPECT_EQ(gm.GameConfig().FirstLauncherMoney, first);
}

TEST_F(Flow, AdvertCooldownStopsOneFrameBelowZero) {
  GameManager& gm = GameManager::Instance();
  gm.timeForADCD = 0.05f;
  // Counting down by 0.02 a frame gives 0.03, 0.01 and -0.01. At or below zero the count stops, so
  // three more frames change nothing.
  host_->RunFrames(3);
  EXPECT_NEAR(gm.timeForADCD, -0.01f, 1e-5f);
  host_->RunFrames(3);
  EXPECT_NEAR(gm.timeForADCD, -0.01f, 1e-5f);
}

TEST_F(Flow, LosingFocusPausesOnlyARunningRun) {
  WaitForData();
  GameManager& gm = GameManager::Instance();
  // GameSuccess is not a running state, so losing focus here leaves the time scale at 1.
  gm.SetGameState(GameState::GameSuccess);
  host_->GetEngine().DeliverApplicationFocus(false);
  EXPECT_EQ(engine::Time::TimeScale(), 1);
  gm.SetGameState(GameState::Gameing);
  host_->GetEngine().DeliverApplicationFocus(false);
  EXPECT_EQ(engine::Time::TimeScale(), 0);
  EXPECT_TRUE(gm.IsPauseHeldBy(game::PauseOwner::FocusLoss));  // the HUD's resume continues
  EXPECT_TRUE(std::filesystem::exists(game::UserInfoManager::Instance().FilePath()));
  // The hold is given back first, so that the check after NotifyQuit can fail only through a hold
  // taken while quitting.
  gm.ReleasePause(game::PauseOwner::FocusLoss);
  host_->NotifyQuit();  // the focus loss of quitting saves and holds nothing
  EXPECT_FALSE(gm.IsPaused());
  gm.PauseGame();
  gm.ResumeGame();
  EXPECT_EQ(engine::Time::TimeScale(), 1);
  EXPECT_FALSE(gm.IsPaused());
}

TEST_F(Flow, ThePauseHasOwnersAndTheRunMovesOnlyWhileNoneHoldsIt) {
  using game::PauseOwner;
  GameManager& gm = GameManager::Instance();
  gm.SetGameState(GameState::Gameing);
  struct Step {
    bool hold;
    PauseOwner owner;
    bool pausedAfter;
  };
  // Each owner's give-back lifts only its own hold; a second hold by one owner is still one.
  const std::vector<Step> steps = {
      {true, PauseOwner::Revive, true},       {true, PauseOwner::DebugPanel, true},
      {false, PauseOwner::DebugPanel, true},  {true, PauseOwner::PauseButton, true},
      {true, PauseOwner::PauseButton, true},  {false, PauseOwner::Revive, true},
      {false, PauseOwner::Revive, true},      {false, PauseOwner::PauseButton, false},
      {false, PauseOwner::PausePanel, false},
  };
  // Step 2 stays paused because Revive still holds. Steps 3 and 4 hold PauseButton twice, yet the
  // one release in step 7 lifts it. Step 6 releases an owner that has already let go, and step 8
  // one that never held; neither changes anything.
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    if (s.hold)
      gm.HoldPause(s.owner);
    else
      gm.ReleasePause(s.owner);
    EXPECT_EQ(gm.IsPaused(), s.pausedAfter) << "step " << i;
    EXPECT_EQ(engine::Time::TimeScale(), s.pausedAfter ? 0.0f : 1.0f) << "step " << i;
    EXPECT_EQ(gm.IsRunning(), !s.pausedAfter) << "step " << i;
  }
  // A new level starts unheld, but the developer panel stays over it.
  gm.HoldPause(PauseOwner::PausePanel);
  gm.HoldPause(PauseOwner::FocusLoss);
  gm.HoldPause(PauseOwner::DebugPanel);
  // The data has to arrive although the pause is held: frames go on running and loading does not
  // depend on the time scale.
  WaitForData();
  gm.SetGameState(GameState::None);
  EXPECT_TRUE(gm.IsPauseHeldBy(PauseOwner::DebugPanel));
  EXPECT_FALSE(gm.IsPauseHeldBy(PauseOwner::PausePanel) || gm.IsPauseHeldBy(PauseOwner::FocusLoss));
  gm.ReleasePause(PauseOwner::DebugPanel);
  EXPECT_FALSE(gm.IsPaused());
  EXPECT_EQ(engine::Time::TimeScale(), 1);
}

TEST_F(Flow, LauncherWithEverythingReadyHandsOverAtOnceAndOpensTheOverlaysFirst) {
  WaitForData();
  // The hero table is not covered by WaitForData, so it is requested and awaited separately;
  // otherwise the launcher would have something left to wait for.
  game::HeroInfoManager::Instance();
  ASSERT_TRUE(host_->RunUntil([] { return game::HeroInfoManager::Instance().isLoadSuccess; }, 300));
  engine::GameObject* go = engine::GameObject::Create("Launcher");
  go->AddComponent<game::Launcher>();
  // No frame has passed: the routine ran through.
  EXPECT_TRUE(GameManager::Instance().HasLevelInfo());
  EXPECT_GE(engine::TweenManager::Get().TweenerCapacity(), 1500);
  EXPECT_GE(engine::TweenManager::Get().SequenceCapacity(), 50);
  game::UIManager& ui = game::UIManager::Instance();
  for (auto type : {game::UIType::GameCoinFly, game::UIType::ToastUI, game::UIType::GameBegin})
    EXPECT_TRUE(ui.GetCache(type)->IsShow()) << static_cast<int>(type);
  EXPECT_TRUE(LevelLoaded("Level1"));
}

TEST_F(Flow, StartUpSceneWaitsForTheRecordAndTablesThenOpensTheFirstLevel) {
  // Nothing is created or loaded beforehand, unlike in the test above: the start scene itself has
  // to bring up the managers, wait for their data and reach the level.
  bool done = false;
  host_->GetEngine().System<engine::AssetLoader>().LoadScene("Start.scene", [&](bool) { done = true; });
  ASSERT_TRUE(host_->RunUntil([&] { return done; }, 300));
  ASSERT_TRUE(LevelLoaded("Level1"));
  EXPECT_EQ(GameManager::Instance().CurrentState(), GameState::None);
  EXPECT_TRUE(GameManager::Instance().mCurrentLevel->mPlayer.Get() != nullptr);
}

}  // namespace
