// The run's screens from their real files: HUD, revive, result, money overlay, toasts, debug panel.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/assets/AssetLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/host/HeadlessHost.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/data/UserInfoManager.h"
#include "game/flow/GameManager.h"
#include "game/foundation/GameEvent.h"
#include "game/gameplay/LevelBase.h"
#include "game/gameplay/LevelCoinItem.h"
#include "game/gameplay/LevelEndCheck.h"
#include "game/gameplay/PlayerCtrl.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/screens/DebugUI/DebugUI.h"
#include "game/ui/screens/GameCoinFly/GameCoinFly.h"
#include "game/ui/screens/GameEnd/GameEnd.h"
#include "game/ui/screens/GameRevive/GameRevive.h"
#include "game/services/SoundsManger.h"
#include "game/ui/screens/Gaming/GamePausePanel.h"
#include "game/ui/screens/Gaming/Gaming.h"
#include "game/ui/screens/UIToast/UIToast.h"
#include "game/ui/screens/UIToast/UIToastItem.h"

namespace {

using game::GameState;
using game::UIType;

// The real screen files, a fresh record, and a level of one player whose finish has `endPoints`
// points (so, with no energy bands, the end index is endPoints - 1).
struct Game {
  // The fixture's address is part of the name, so two fixtures alive together do not share a
  // record.
  std::string dir;
  std::unique_ptr<engine::HeadlessHost> host;
  // Plain pointers into the scene: the fixture does not delete them, and they are of no use once
  // the host is gone.
  game::LevelBase* level = nullptr;
  game::PlayerCtrl* player = nullptr;
  engine::LogCapture quiet;  // a bare player logs that it has no road limits

  // `overlays`: the money overlay and the toast screen open first, as start-up opens them.
  explicit Game(int endPoints = 1, bool overlays = true) {
    dir = ::testing::TempDir() + "/screens-" + std::to_string(reinterpret_cast<uintptr_t>(this));
    // An address can come round again, so whatever an earlier fixture left under the same name is
    // cleared before the record is read.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::EngineConfig c;
    c.dataDir = dir;
    c.screenWidth = 540;
    c.screenHeight = 960;
    // A frame is 0.1 s unless a test changes it, which sets the grain of every timed check below.
    host = std::make_unique<engine::HeadlessHost>(c, 0.1f);
    // The results are dropped: the two calls are there to reach the managers before any screen
    // opens.
    Gm();
    game::UserInfoManager::Instance();
    if (overlays) {
      Ui().OpenUI(UIType::GameCoinFly);
      Ui().OpenUI(UIType::ToastUI);
    }
    // Pending loads finish before the config is replaced below, so that none of them arrives after
    // the defaults.
    Settle();
    // Class defaults (no energy bands) in place of the tuning asset, so the end index is fixed.
    Gm().OnGameConfigLoaded(std::make_shared<game::GameConfigBean>());
    auto* levelObject = engine::GameObject::Create("Level");
    level = levelObject->AddComponent<game::LevelBase>();
    player = engine::GameObject::Create("Player", &levelObject->GetTransform())->AddComponent<game::PlayerCtrl>();
    auto* end = engine::GameObject::Create("End", &levelObject->GetTransform())->AddComponent<game::LevelEndCheck>();
    for (int i = 0; i < endPoints; ++i)
      end->mPos.emplace_back(&engine::GameObject::Create("Point", &end->GetTransform())->GetTransform());
    // Sets by hand the links the tests rely on: the player for energy and lives, the end check for
    // the multiplier.
    level->mPlayer = player;
    level->mEndCheck = end;
  }
  // The time scale is global and many tests leave it at 0 or change it, so it goes back to 1 for
  // the next one. The host goes before its data directory is deleted.
  ~Game() {
    engine::Time::SetTimeScale(1);
    host.reset();
    std::filesystem::remove_all(dir);
  }
  static game::UIManager& Ui() { return game::UIManager::Instance(); }
  static game::GameManager& Gm() { return game::GameManager::Instance(); }
  static game::UserInfoManager& User() { return game::UserInfoManager::Instance(); }
  // Steps until the loader is idle. The limit of 300 frames turns a load that never ends into a
  // failed check instead of a hang, and the last step gives what was just loaded one frame to run.
  // Time passes here, so a test that measures from an opening must start its own clock afterwards.
  void Settle() {
    auto& loader = engine::Engine::Current().System<engine::AssetLoader>();
    for (int i = 0; i < 300 && loader.Busy(); ++i) host->Step();
    host->Step();
  }
  // Opens a screen and waits for its file. The result is null when there is no cache entry, no
  // screen in it, or a screen of another type, so callers assert on it before use.
  template <class T>
  T* Open(UIType type, std::any arg = {}) {
    Ui().OpenUI(type, std::move(arg));
    Settle();
    auto* cache = Ui().GetCache(type);
    return cache && cache->UI() ? dynamic_cast<T*>(cache->UI()) : nullptr;
  }
  // Counts frames, not scaled time, so it also moves on while the time scale is 0. The small
  // tolerance absorbs float error: 0.5 s at 0.1 s a frame is five steps, where a sum just short of
  // 0.5 would otherwise add a sixth.
  void Seconds(float s) {
    for (float t = 0; t < s - 1e-4f; t += host->FrameDelta()) host->Step();
  }
  // Dereferences without a check, so it is for tests that let the constructor open the money
  // overlay.
  game::GameCoinFly& Counter() { return *Ui().mUICoinFly.Get(); }
};

// The amounts follow coin x rate x (n + 1), cut to a whole number and capped at the 32-bit
// maximum. For 150, 1.5 and 2 that is 225 x 3 = 675, and twice that when doubled.
TEST(GameEnd, PayoutFormulas) {
  struct Case {
    float coin, rate;
    int n;
    int64_t success, failure, twice;
  };
  // In the 3.3 row the product is 4.95. Success gives 4.95 x 3 = 14.85, so 14; failure cuts to 4
  // first, so 12; double gives 29.7, so 29 and not 28.
  const std::vector<Case> cases = {
      {0, 1, 0, 0, 0, 0},
      {150, 1, 0, 150, 150, 300},
      {150, 1.5f, 2, 675, 675, 1350},
      {3.3f, 1.5f, 2, 14, 12, 29},  // failure truncates before multiplying; double is not 2 x shown
      {1e10f, 1, 0, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(),
       std::numeric_limits<int32_t>::max()},
  };
  // The inputs are printed with each failure because the three checks look the same for each row.
  for (const Case& c : cases) {
    EXPECT_EQ(game::GameEnd::SuccessPay(c.coin, c.rate, c.n), c.success) << c.coin << " " << c.rate << " " << c.n;
    EXPECT_EQ(game::GameEnd::FailurePay(c.coin, c.rate, c.n), c.failure) << c.coin << " " << c.rate << " " << c.n;
    EXPECT_EQ(game::GameEnd::DoublePay(c.coin, c.rate, c.n), c.twice) << c.coin << " " << c.rate << " " << c.n;
  }
}

// Each case gets its own fixture, so an earlier payment or state cannot leak into the next. The
// button is pressed as a player would, then all three are pressed again to show that the first
// press has closed the matter.
TEST(GameEnd, TheFirstPressPaysOnceAndMovesTheFlowOn) {
  struct Case {
    bool success;
    const char* button;
    float coin;
    int64_t paid;
    GameState state;
  };
  // Three end points: n = 2, so the multiplier is 3.
  const std::vector<Case> cases = {
      {true, "SuccessBtn", 50, 150, GameState::GameEnd},
      {true, "DoubleBtn", 50, 300, GameState::GameEnd},
      {false, "FailureBtn", 50, 150, GameState::GameFailureEnd},
      {true, "SuccessBtn", 0, 0, GameState::GameEnd},  // nothing collected: nothing paid, still moves on
  };
  for (const Case& c : cases) {
    Game g(3);
    g.level->mCurrentCoin = c.coin;
    // The bool argument chooses which half of the result screen is shown.
    auto* end = g.Open<game::GameEnd>(UIType::GameEnd, std::any(c.success));
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->ui_Success->ActiveSelf(), c.success);
    EXPECT_EQ(end->ui_Failure->ActiveSelf(), !c.success);
    // The amount shown is the single one, 50 x 3 = 150, even in the case that then pays 300
    // through the double button.
    EXPECT_EQ(end->ui_Money->GetText(), "+" + std::to_string(static_cast<int64_t>(c.coin) * 3));
    // Payments are measured as a difference, so the test does not depend on what a fresh record
    // starts with.
    int64_t before = g.User().GetMoney();
    engine::Button* button = engine::FindChild<engine::Button>(end->GetGameObject(), c.button);
    ASSERT_NE(button, nullptr) << c.button;
    button->Press();
    EXPECT_EQ(g.User().GetMoney() - before, c.paid) << c.button;
    EXPECT_EQ(g.Gm().CurrentState(), c.state) << c.button;
    // Only the failure button marks the next start as a retry.
    EXPECT_EQ(g.Gm().isRetry, !c.success) << c.button;
    // Every further press while shown, of any button, does nothing.
    for (const char* again : {"SuccessBtn", "DoubleBtn", "FailureBtn"})
      engine::FindChild<engine::Button>(end->GetGameObject(), again)->Press();
    // The repeated presses include buttons of the hidden half, so hiding a button is not what
    // keeps it from paying.
    EXPECT_EQ(g.User().GetMoney() - before, c.paid) << c.button;
    // Leaves time for the counter to run up; by then it must agree with the balance, also when
    // nothing was paid.
    g.Seconds(1.5f);
    EXPECT_EQ(g.Counter().DisplayedMoney(), g.User().GetMoney()) << c.button;
  }
}

// With one end point the multiplier is 1, so the 330 collected is also the amount shown and paid.
// Both outcomes are tried because they reach the screen through different states.
TEST(GameEnd, PaysTheAmountItShowsEvenWhenACoinLandsAfterItOpened) {
  for (bool success : {false, true}) {
    Game g;
    g.level->StartRun();
    g.level->mCurrentCoin = 330;
    // A coin still flying when the run stopped.
    auto* coin = engine::GameObject::Create("Coin")->AddComponent<game::LevelCoinItem>();
    // The flow itself opens the result here, as in a real run, instead of the test opening the
    // screen directly.
    g.Gm().SetGameState(success ? GameState::GameSuccessEnd : GameState::GameFailure, true);
    g.Settle();
    auto* end = dynamic_cast<game::GameEnd*>(g.Ui().GetCache(UIType::GameEnd)->UI());
    ASSERT_NE(end, nullptr);
    ASSERT_EQ(end->ui_Money->GetText(), "+330");
    // Ends the flight by hand after the amount is on screen. If the coin still counted, the
    // payment would differ from the text the player read.
    coin->OnFlyEnd();
    const int64_t before = g.User().GetMoney();
    (success ? end->ui_SuccessBtn : end->ui_FailureBtn)->Press();
    EXPECT_EQ(g.User().GetMoney() - before, 330) << (success ? "success" : "failure");
    // The late coin is not added to the run either, so the total cannot drift from what was paid.
    EXPECT_EQ(g.level->mCurrentCoin, 330);
  }
}

// The same screen object serves all three openings, so the payment must be tied to the run and not
// to the screen having been opened again.
TEST(GameEnd, ARunPaysOnceAndTheNextLevelsResultPaysAgain) {
  Game g;
  g.level->StartRun();
  g.level->mCurrentCoin = 100;
  // A failure shown and then a success for the same run: the second result pays nothing.
  auto* end = g.Open<game::GameEnd>(UIType::GameEnd, std::any(false));
  ASSERT_NE(end, nullptr);
  int64_t before = g.User().GetMoney();
  end->ui_FailureBtn->Press();
  EXPECT_EQ(g.User().GetMoney() - before, 100);
  // The screen is already loaded, so opening it again needs no settling and the pointer stays
  // good.
  g.Ui().OpenUI(UIType::GameEnd, std::any(true));
  end->ui_SuccessBtn->Press();
  EXPECT_EQ(g.User().GetMoney() - before, 100);
  g.Ui().CloseUI(UIType::GameEnd);

  // The next level is a new run: its result pays.
  auto* next = engine::GameObject::Create("Level2")->AddComponent<game::LevelBase>();
  // Player and finish are shared with the first level; its single end point keeps the multiplier
  // at 1, so 40 coins pay 40.
  next->mPlayer = g.player;
  next->mEndCheck = g.level->mEndCheck;
  // Adding the component was enough to make this the current level. It is asserted first because
  // otherwise the payout below would be tested against the old run.
  ASSERT_EQ(g.Gm().mCurrentLevel.Get(), next);
  next->StartRun();
  next->mCurrentCoin = 40;
  g.Ui().OpenUI(UIType::GameEnd, std::any(true));
  before = g.User().GetMoney();
  end->ui_SuccessBtn->Press();
  EXPECT_EQ(g.User().GetMoney() - before, 40);
}

// The offer stops the time scale, so its countdown has to run on unscaled time. After a wait of
// one second it counts five seconds down, and the run fails at about six.
TEST(GameRevive, CountsDownOnRealTimeWhilePausedAndFailsTheRunAtZero) {
  Game g;
  g.Gm().SetGameState(GameState::Gameing, true);
  auto* revive = g.Open<game::GameRevive>(UIType::GameRevive);
  ASSERT_NE(revive, nullptr);
  EXPECT_TRUE(g.level->isShowRevive);
  EXPECT_EQ(engine::Time::TimeScale(), 0);
  EXPECT_TRUE(g.Gm().IsPaused());
  // Restarts the count, so the sample times below are measured from here.
  revive->InitCountDown();  // from a known moment: the open itself took a few frames of loading
  // (seconds since open, text, fill); the countdown starts after one second.
  struct Sample {
    float at;
    const char* text;
    float fill;
  };
  // The text is the time left rounded up and the fill is the time left over 5. At 2.3 s, 1.3 s
  // have run and 3.7 s are left: "4" and 0.74. At 5.7 s, 0.3 s are left: "1" and 0.06.
  const std::vector<Sample> samples = {{0.5f, "5", 1}, {1.5f, "5", 0.9f}, {2.3f, "4", 0.74f},
                                       {3.5f, "3", 0.5f}, {5.7f, "1", 0.06f}};
  float now = 0;
  for (const Sample& s : samples) {
    // Sample times count from the start, so only the gap since the last sample is stepped.
    g.Seconds(s.at - now);
    now = s.at;
    EXPECT_EQ(revive->ui_CountDownText->GetText(), s.text) << s.at;
    // One frame of 0.1 s moves the fill by 0.02, so the tolerance allows a reading that is one
    // frame off.
    EXPECT_NEAR(revive->ui_CountDownFill->FillAmount(), s.fill, 0.03f) << s.at;
  }
  EXPECT_EQ(g.Gm().CurrentState(), GameState::Gameing);
  // Goes from 5.7 s to 6.3 s, just past the end. The text stays at "1" and never shows a zero.
  g.Seconds(0.6f);
  EXPECT_EQ(revive->ui_CountDownText->GetText(), "1");
  EXPECT_EQ(g.Gm().CurrentState(), GameState::GameFailure);
  EXPECT_EQ(engine::Time::TimeScale(), 1);
  EXPECT_FALSE(g.Gm().IsPaused());
  // The result screen has to load and the offer has to finish closing before the two checks below
  // can hold.
  g.Settle();
  g.Seconds(0.3f);
  EXPECT_FALSE(revive->GetGameObject().ActiveSelf());
  EXPECT_TRUE(g.Ui().GetCache(UIType::GameEnd)->IsShow());  // the failure result follows
}

TEST(GameRevive, ReviveResumesAtOnceAndTheCountdownNeverEnds) {
  Game g;
  g.Gm().SetGameState(GameState::Gameing, true);
  auto* revive = g.Open<game::GameRevive>(UIType::GameRevive);
  ASSERT_NE(revive, nullptr);
  // One second of waiting and about one of counting, so the button is pressed with the countdown
  // under way.
  g.Seconds(2);
  revive->ui_Revive->Press();
  EXPECT_EQ(engine::Time::TimeScale(), 1);
  EXPECT_FALSE(g.Gm().IsPaused());
  // The screen object is kept for later offers, so its button must not be left disabled by this
  // press.
  EXPECT_TRUE(revive->ui_Revive->Interactable());
  // Longer than what was left of the countdown: if the press had not stopped it, the run would
  // have failed by now.
  g.Seconds(6);
  EXPECT_EQ(g.Gm().CurrentState(), GameState::Gameing);
  EXPECT_FALSE(revive->GetGameObject().ActiveSelf());
}

TEST(Gaming, TheEnergyBarFillsAndTakesTheRushLook) {
  Game g;
  g.Gm().SetGameState(GameState::Gameing, true);
  auto* hud = g.Open<game::Gaming>(UIType::Gaming);
  ASSERT_NE(hud, nullptr);
  // Checked first because two missing sprites would compare equal and the look checks below would
  // prove nothing.
  ASSERT_TRUE(hud->mNormalSprite.Get() && hud->mRushSprite.Get() && hud->mEnegyFull);
  EXPECT_EQ(hud->ui_Step->GetText(), "LEVEL 1");

  // The cast keeps the division in floating point, so a maximum not divisible by four still gives
  // exactly a quarter.
  g.player->mCurrentEnergy = static_cast<float>(g.player->mMaxEnergy) / 4;
  // The bar follows the player frame by frame, so a change made on the player shows only after a
  // step.
  g.host->Step();
  EXPECT_FLOAT_EQ(hud->ui_EnegyFill->FillAmount(), 0.25f);
  EXPECT_EQ(hud->ui_EnegyFill->GetSprite(), hud->mNormalSprite.Get());
  EXPECT_FALSE(hud->mEnegyFull->IsShown());

  // Energy and the rush flag are set together, as in a real rush; the sprite and the full effect
  // must both follow.
  g.player->mCurrentEnergy = static_cast<float>(g.player->mMaxEnergy);
  g.player->mIsOnRush = true;
  g.host->Step();
  EXPECT_FLOAT_EQ(hud->ui_EnegyFill->FillAmount(), 1);
  EXPECT_EQ(hud->ui_EnegyFill->GetSprite(), hud->mRushSprite.Get());
  EXPECT_TRUE(hud->mEnegyFull->IsShown());

  // Leaving the rush has to undo both parts of the look, not just empty the bar.
  g.player->mIsOnRush = false;
  g.player->mCurrentEnergy = 0;
  g.host->Step();
  EXPECT_EQ(hud->ui_EnegyFill->GetSprite(), hud->mNormalSprite.Get());
  EXPECT_FALSE(hud->mEnegyFull->IsShown());
}

// The panel stands for a hold on the run, whether it came from the button or from lost focus, and
// the same resume button lifts either.
TEST(Gaming, PauseHoldsTheRunUntilResumeAndResumeAlsoLiftsAFocusLossHold) {
  Game g;
  g.Gm().SetGameState(GameState::Gameing, true);
  auto* hud = g.Open<game::Gaming>(UIType::Gaming);
  ASSERT_NE(hud, nullptr);
  auto* panel = engine::FindChild<engine::GameObject>(hud->GetGameObject(), "PausePanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->ActiveSelf());

  hud->ui_PauseBtn->Press();
  g.host->Step();
  EXPECT_EQ(engine::Time::TimeScale(), 0);
  EXPECT_TRUE(panel->ActiveSelf());
  // A whole second passes at scale 0 to show that the hold does not wear off.
  g.Seconds(1);
  EXPECT_EQ(engine::Time::TimeScale(), 0);  // nothing else lifts it
  hud->ui_BeginBtn->Press();
  g.host->Step();
  EXPECT_EQ(engine::Time::TimeScale(), 1);
  EXPECT_FALSE(panel->ActiveSelf());

  g.host->GetEngine().DeliverApplicationFocus(false);
  g.host->Step();
  EXPECT_EQ(engine::Time::TimeScale(), 0);
  EXPECT_TRUE(panel->ActiveSelf());
  // The scale is read without a step in between: resuming takes effect in the press itself, while
  // the panel hides a frame later.
  hud->ui_BeginBtn->Press();
  EXPECT_EQ(engine::Time::TimeScale(), 1);

  // A popup's pause is the flow's own: the HUD offers no resume under it.
  g.Gm().PauseGame();
  // The game is paused here too, yet the panel stays hidden: it answers to its own holds, not to
  // the paused state as such.
  g.host->Step();
  EXPECT_FALSE(panel->ActiveSelf());
  g.Gm().ResumeGame();
}

TEST(Gaming, RetryClosesTheHudAndRestartsTheLevelAfterTheWait) {
  Game g;
  g.Gm().SetGameState(GameState::Gameing, true);
  auto* hud = g.Open<game::Gaming>(UIType::Gaming);
  ASSERT_NE(hud, nullptr);
  hud->ui_Retry->Press();
  // No step is made before this check, so the HUD must be hidden by the press and not by a closing
  // animation.
  EXPECT_FALSE(hud->GetGameObject().ActiveSelf());
  EXPECT_EQ(g.Gm().CurrentState(), GameState::GameFailureEnd);
  // No result screen was ever made on this way back: nothing to close, and no error for it.
  engine::LogCapture log;
  // The extra half second puts the check clearly past the configured wait, whatever its value.
  g.Seconds(g.Gm().GameConfig().WaitForNextLevelTime + 0.5f);
  EXPECT_EQ(g.Gm().CurrentState(), GameState::None);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// Two refusals and one acceptance: a run that is no longer in play, a run paused by the flow, and
// a run paused from the HUD.
TEST(Gaming, RetryActsOnlyInARunStillInPlayAndLiftsThePauseItWasPressedFrom) {
  Game g;
  g.Gm().SetGameState(GameState::Gameing, true);
  auto* hud = g.Open<game::Gaming>(UIType::Gaming);
  ASSERT_NE(hud, nullptr);
  // The end dash, the result and the revive offer are no run to give up.
  for (GameState stopped : {GameState::GameSuccess, GameState::GameSuccessEnd, GameState::GameFailure}) {
    g.Gm().SetGameState(stopped, true);
    hud->ui_Retry->Press();
    EXPECT_EQ(g.Gm().CurrentState(), stopped) << static_cast<int>(stopped);
  }
  g.Gm().SetGameState(GameState::Gameing, true);
  // This is the flow's own pause, as under a popup. A retry here must be ignored, unlike the one
  // from the HUD's pause below.
  g.Gm().PauseGame();
  hud->ui_Retry->Press();
  EXPECT_EQ(g.Gm().CurrentState(), GameState::Gameing);
  g.Gm().ResumeGame();

  hud->ui_PauseBtn->Press();
  // Pressed without resuming first. The retry has to release the pause itself, or the scale would
  // stay at 0 while the flow waits to restart.
  hud->ui_Retry->Press();
  EXPECT_EQ(g.Gm().CurrentState(), GameState::GameFailureEnd);
  EXPECT_FALSE(g.Gm().IsPaused());
  g.Seconds(g.Gm().GameConfig().WaitForNextLevelTime + 0.5f);
  EXPECT_EQ(g.Gm().CurrentState(), GameState::None);
}

TEST(Gaming, TheHudClosesWhenTheFlowGoesBackToTheStart) {
  Game g;
  g.Gm().SetGameState(GameState::Gameing, true);
  auto* hud = g.Open<game::Gaming>(UIType::Gaming);
  ASSERT_NE(hud, nullptr);
  g.Gm().SetGameState(GameState::None, true);
  // Gives the close time to finish; then both the manager's record and the object itself must say
  // that the screen is gone.
  g.Seconds(1);
  EXPECT_FALSE(g.Ui().GetCache(UIType::Gaming)->IsShow());
  EXPECT_FALSE(hud->GetGameObject().ActiveSelf());
}

// Starts without the overlays, so the first request finds no toast screen and has to be kept until
// the screen has loaded.
TEST(UIToast, ARequestBeforeTheScreenExistsShowsAndAWidgetRecycledTwiceIsFreeOnce) {
  Game g(1, false);
  ASSERT_EQ(g.Ui().mNoticeUI.Get(), nullptr);
  g.Ui().ShowToast("early");
  g.Settle();
  g.Seconds(0.3f);
  game::UIToast* toast = g.Ui().mNoticeUI.Get();
  ASSERT_NE(toast, nullptr);
  game::UIToastItem* shown = nullptr;
  // Hidden widgets are searched as well, so the alpha test picks out the one really on display.
  for (auto* item : toast->GetGameObject().GetComponentsInChildren<game::UIToastItem>(true))
    if (item->mNotice->text == "early" && item->mCanvasGroup->alpha > 0) shown = item;
  ASSERT_NE(shown, nullptr);
  // Emptied first, so the count below comes only from the two calls. A widget listed twice could
  // be handed to two requests at once, the second overwriting the first.
  toast->mFreeItems.clear();
  toast->RecycleItem(shown);
  toast->RecycleItem(shown);
  EXPECT_EQ(toast->mFreeItems.size(), 1u);
}

// The end of a close slide hides the popup. If reopening left that slide running, the popup would
// vanish a moment after it came back.
TEST(UIBase, APopupReopenedDuringItsCloseSlideStaysOpen) {
  Game g;
  auto* offer = g.Open<game::UIBase>(UIType::GameGetCoin);
  ASSERT_NE(offer, nullptr);
  g.Seconds(1);
  offer->CloseWithAnim();
  // One frame puts the close in mid-slide, which is the case under test.
  g.host->Step();
  g.Ui().OpenUI(UIType::GameGetCoin);
  // Long enough for the old slide to have ended and done its hiding, had it still been alive.
  g.Seconds(1.5f);
  EXPECT_TRUE(g.Ui().GetCache(UIType::GameGetCoin)->IsShow());
  EXPECT_TRUE(offer->GetGameObject().ActiveSelf());
}

TEST(UIToast, RequestsStartApartOnRealTimeInOrderAndWidgetsAreReused) {
  Game g;
  game::UIToast* toast = g.Ui().mNoticeUI.Get();
  ASSERT_NE(toast, nullptr);
  // Scaled time stands still for the whole test, so whatever moves here runs on real time.
  engine::Time::SetTimeScale(0);
  const float between = g.Gm().GameConfig().ToastShowBetween;
  // Shorter frames give a finer reading of the start times. Seconds() asks the host for the frame
  // length, so it adapts.
  g.host->SetFrameDelta(0.05f);
  g.Seconds(1);  // a quiet spell: the next request starts at once
  auto sprite = engine::Engine::Current().System<engine::AssetLoader>().LoadNow<engine::Sprite>("Sample/UI/Rounded.sprite");
  // Only the first request has an icon, which later shows whether a reused widget drops what it
  // carried before.
  game::UIManager::Instance().ShowToast("one", {0, 0, 0}, sprite);
  for (const char* t : {"two", "three", "four", "five"}) game::UIManager::Instance().ShowToast(t);
  std::vector<std::string> started;
  std::vector<float> at;
  // Looks at the widgets after each frame and notes when a text is first visible. The order of the
  // list is therefore the order of starting.
  for (float now = 0; now < 1.2f; now += 0.05f) {
    g.host->Step();
    for (auto* item : toast->GetGameObject().GetComponentsInChildren<game::UIToastItem>(true)) {
      if (item->mCanvasGroup->alpha > 0 && std::find(started.begin(), started.end(), item->mNotice->text) == started.end()) {
        started.push_back(item->mNotice->text);
        at.push_back(now);
      }
    }
  }
  EXPECT_EQ(started, (std::vector<std::string>{"one", "two", "three", "four", "five"}));
  ASSERT_EQ(at.size(), 5u);
  EXPECT_NEAR(at[0], 0, 1e-3);
  // A start is seen only on a frame boundary, so a gap can be off by one frame of 0.05 s; the
  // extra 0.001 covers rounding.
  for (size_t i = 1; i < at.size(); ++i) EXPECT_NEAR(at[i] - at[i - 1], between, 0.051f) << i;
  // Five toasts overlap, so five widgets exist; this count is the baseline for the reuse check
  // below.
  EXPECT_EQ(toast->GetGameObject().GetComponentsInChildren<game::UIToastItem>(true).size(), 5u);
  auto* first = engine::FindChild<game::UIToastItem>(toast->GetGameObject(), "Toast");
  EXPECT_TRUE(first->ui_Icon->GetGameObject().ActiveSelf());
  EXPECT_FLOAT_EQ(engine::RectTransform::Of(first->GetGameObject()).AnchoredPosition().y, 0);  // no rise while paused

  // Past the life of the last toast, so all five widgets must be back on the free list.
  g.Seconds(g.Gm().GameConfig().ToastShowTime + 1);
  EXPECT_EQ(toast->mFreeItems.size(), 5u);
  game::UIManager::Instance().ShowToast("again");
  // Still five: the request took a free widget and made no new one.
  EXPECT_EQ(toast->GetGameObject().GetComponentsInChildren<game::UIToastItem>(true).size(), 5u);
  EXPECT_EQ(first->mNotice->text, "again");  // the template went back first, so it is used first
  // The icon from the first use must be switched off again for a toast that has none.
  EXPECT_FALSE(first->ui_Icon->GetGameObject().ActiveSelf());
}

// The starting balance of 3,000,000,000 is above the 32-bit maximum of 2,147,483,647, so a narrow
// integer anywhere on the way would show up as a wrong number.
TEST(GameCoinFly, TheCounterCountsUpToTheBalanceWithoutWrappingPast32Bits) {
  Game g;
  game::GameCoinFly& fly = g.Counter();
  auto& user = g.User();
  // Writing the field directly tells no one, so the counter is set to the same value by hand on
  // the next line.
  user._data.money = 3'000'000'000;
  fly.SetMoneyText(user.GetMoney());
  engine::GameObject* templ = &fly.ui_FlyItem->GetGameObject();
  const int coins = g.Gm().GameConfig().numberForMoneyFly;

  fly.FlyCoins({0, 0}, 0);  // nothing paid: coins still fly, the counter stays
  int flying = 0;
  // The template is a child as well. It is left out, and so are children of other names and
  // inactive ones, which leaves the coins in flight.
  for (int i = 0; i < fly.GetTransform().ChildCount(); ++i) {
    engine::GameObject& c = fly.GetTransform().GetChild(i)->GetGameObject();
    if (&c != templ && c.GetName() == templ->GetName() && c.ActiveSelf()) ++flying;
  }
  EXPECT_EQ(flying, coins);
  g.Seconds(2);
  EXPECT_EQ(fly.DisplayedMoney(), 3'000'000'000);

  fly.FlyCoins({0, 0}, 1000);
  // The balance moves with the payout and the counter merely catches up, so closing the game in
  // mid-flight would not cost the player the money.
  EXPECT_EQ(user.GetMoney(), 3'000'001'000);  // at once
  g.Seconds(0.5f);
  int64_t midway = fly.DisplayedMoney();
  EXPECT_GT(midway, 3'000'000'000);
  EXPECT_LT(midway, 3'000'001'000);
  // Comes while the first count is still running. The counter must not jump back, and it ends on
  // the sum of both payouts.
  fly.FlyCoins({0, 0}, 1000);  // a second payout counts on from what is shown
  g.Seconds(0.1f);
  EXPECT_GE(fly.DisplayedMoney(), midway);
  g.Seconds(2);
  EXPECT_EQ(fly.DisplayedMoney(), 3'000'002'000);

  // The balance is still 3,000,002,000, so reading 42 shows that the counter takes the amount the
  // event carries, without counting up to it.
  game::GameEvent::OnMoneyChange.Emit(42);  // a purchase elsewhere shows at once
  EXPECT_EQ(fly.DisplayedMoney(), 42);
}

// The 10 s count leaves room to step in while it runs: first with a second payout, then with a
// purchase.
TEST(GameCoinFly, CountsOnFromWhatItShowsAndAPurchaseMidFlightShowsTheBalance) {
  Game g;
  auto slow = std::make_shared<game::GameConfigBean>();
  slow->timeForMoneyFly = 10;  // a long count, so one frame of it is small
  g.Gm().OnGameConfigLoaded(slow);
  game::GameCoinFly& fly = g.Counter();
  auto& user = g.User();
  user._data.money = 0;
  fly.SetMoneyText(0);
  fly.FlyCoins({0, 0}, 1000);
  g.Seconds(5);
  const int64_t midway = fly.DisplayedMoney();
  ASSERT_GT(midway, 0);
  // About half the count has run. The bound of 900 keeps well clear of 1000, so the next check can
  // tell the two starting points apart.
  ASSERT_LT(midway, 900);
  fly.FlyCoins({0, 0}, 1000);
  // The first payout already made the balance 1000. A count starting there would show at least
  // 1000 after this frame; one starting from the display stays below it.
  g.host->Step();
  // From the shown amount, not from the balance the first payout already made.
  EXPECT_GE(fly.DisplayedMoney(), midway);
  EXPECT_LT(fly.DisplayedMoney(), 1000);

  // A purchase while the count runs: the balance shows and stays.
  g.Seconds(1);
  // Two payouts of 1000 less 1500 leave 500, and the counter must show that without a step.
  ASSERT_TRUE(user.CostMoney(1500));
  EXPECT_EQ(fly.DisplayedMoney(), 500);
  // Longer than the whole 10 s count: if the purchase had not ended it, it would by now have run
  // on to 2000.
  g.Seconds(12);
  EXPECT_EQ(fly.DisplayedMoney(), 500);
  EXPECT_EQ(user.GetMoney(), 500);
}

TEST(DebugUI, TheBackKeyTogglesThePanelAndOnlyValidMoneyIsAdded) {
  Game g;
  auto* debug = g.Open<game::DebugUI>(UIType::DebugUI);
  ASSERT_NE(debug, nullptr);
  EXPECT_EQ(debug->ui_Begin->GetText(), "0");
  EXPECT_EQ(debug->ui_End->GetText(), "10");
  auto& input = g.host->GetInput();
  // The key must be down during a step to be noticed. It is let go afterwards, so the next press
  // counts as a new one.
  input.InjectKeyDown(engine::KeyCode::Escape);
  g.host->Step();
  input.InjectKeyUp(engine::KeyCode::Escape);
  EXPECT_TRUE(debug->IsShown());
  EXPECT_EQ(engine::Time::TimeScale(), 0);
  EXPECT_TRUE(g.Gm().IsPaused());
  // The time scale is 0 by now, so a fade on scaled time would not have moved.
  g.Seconds(0.6f);
  EXPECT_FLOAT_EQ(debug->ui_Bg->alpha, 1);  // faded in on real time

  // Collects the money events so that the test can show below that the panel's changes send none.
  std::vector<int64_t> events;
  auto listen = game::GameEvent::OnMoneyChange.Connect([&](int64_t m) { events.push_back(m); });
  auto& user = g.User();
  struct Case {
    const char* text;
    int64_t start, after;
  };
  const int64_t max = std::numeric_limits<int64_t>::max();
  // A minus sign is accepted and may take the balance below zero, and spaces around a number are
  // ignored. Text that is empty, not a number, only partly one or too long for 64 bits leaves the
  // balance alone.
  const std::vector<Case> cases = {
      {"500", 10, 510},   {"-20", 10, -10}, {"", 10, 10},     {"abc", 10, 10},
      {"12x", 10, 10},    {" 7 ", 10, 17},  {"99999999999999999999", 10, 10},
      {"1", max, max},    // would wrap: refused with a toast
  };
  for (const Case& c : cases) {
    user._data.money = c.start;
    debug->ui_MoneyText->SetText(c.text);
    debug->ui_AddMoneyBtn->Press();
    EXPECT_EQ(user.GetMoney(), c.after) << "'" << c.text << "'";
  }
  EXPECT_TRUE(events.empty());
  // No frame has run since the last press, so the toast for the refused sum is still waiting, and
  // the newest is at the back.
  ASSERT_FALSE(g.Ui().mNoticeUI->mWaitingItems.empty());
  EXPECT_EQ(g.Ui().mNoticeUI->mWaitingItems.back()->mNotice->text, game::DebugUI::kOverflowText);

  input.InjectKeyDown(engine::KeyCode::Escape);
  g.host->Step();
  input.InjectKeyUp(engine::KeyCode::Escape);
  EXPECT_FALSE(debug->IsShown());
  EXPECT_EQ(engine::Time::TimeScale(), 1);
  EXPECT_FALSE(g.Gm().IsPaused());
  // The background is switched off only after it has faded out, so this needs more time than the
  // checks above.
  g.Seconds(0.6f);
  EXPECT_FALSE(debug->ui_Bg->GetGameObject().ActiveSelf());
}

// The panel can open on top of a pause that belongs to another screen. Closing it must release its
// own hold and leave the other one standing.
TEST(DebugUI, ClosedOverTheReviveOfferItLeavesTheOfferPausedAndTheTimeScaleItFound) {
  Game g;
  auto* debug = g.Open<game::DebugUI>(UIType::DebugUI);
  ASSERT_NE(debug, nullptr);
  auto& input = g.host->GetInput();
  // One full press of the back key; the release lets the next call toggle the panel again.
  auto backKey = [&] {
    input.InjectKeyDown(engine::KeyCode::Escape);
    g.host->Step();
    input.InjectKeyUp(engine::KeyCode::Escape);
  };
  // Outside any pause it gives back the scale it found, not a fixed 1.
  engine::Time::SetTimeScale(0.5f);
  backKey();
  EXPECT_EQ(engine::Time::TimeScale(), 0);
  backKey();
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.5f);
  engine::Time::SetTimeScale(1);

  g.Gm().SetGameState(GameState::Gameing, true);
  auto* revive = g.Open<game::GameRevive>(UIType::GameRevive);
  ASSERT_NE(revive, nullptr);
  // Once to open the panel over the offer, once to close it.
  backKey();
  backKey();
  EXPECT_FALSE(debug->IsShown());
  EXPECT_TRUE(g.Gm().IsPaused());
  // The offer still holds the run, so the scale must stay at 0 and not jump to 1 with the panel
  // gone.
  EXPECT_EQ(engine::Time::TimeScale(), 0);
  EXPECT_FALSE(g.Gm().IsRunning());  // the road stays still under the offer
  revive->ui_Revive->Press();
  EXPECT_FALSE(g.Gm().IsPaused());
  // The panel met a scale of 0 on its way, but that must not be what the game ends up with once
  // the last hold is gone.
  EXPECT_EQ(engine::Time::TimeScale(), 1);
}

TEST(DebugUI, TheSettingsPopupLiesUnderThePanelAndTakesTheMaskOverWhatItCovers) {
  Game g;
  auto* debug = g.Open<game::DebugUI>(UIType::DebugUI);
  // Opened after the panel and still sorted below it, so the order does not simply follow the
  // order of opening.
  auto* settings = g.Open<game::UIBase>(UIType::GameSetting);
  ASSERT_TRUE(debug && settings);
  auto order = [](game::UIBase* s) { return s->GetComponent<engine::Canvas>()->EffectiveSortingOrder(); };
  EXPECT_GT(order(debug), order(settings));
  EXPECT_TRUE(g.Ui().GetCache(UIType::GameSetting)->isMaskOwner);
  // Over the revive offer the settings popup, drawn above it, holds the mask.
  g.Gm().SetGameState(GameState::Gameing, true);
  // The offer opens last, yet the mask stays with the settings popup because that is the higher of
  // the two.
  g.Open<game::GameRevive>(UIType::GameRevive);
  EXPECT_TRUE(g.Ui().GetCache(UIType::GameSetting)->isMaskOwner);
}

}  // namespace

namespace {

TEST(Gaming, TheHudCountsLivesAndCoinsAndMakesWayForTheFinishCallout) {
  Game g(3);
  g.Gm().SetGameState(GameState::Gameing, true);
  // Set before the HUD opens, so the row of hearts is built for three lives.
  g.player->mLifeCount = 3;
  auto* hud = g.Open<game::Gaming>(UIType::Gaming);
  ASSERT_NE(hud, nullptr);
  g.host->Step();
  EXPECT_EQ(hud->ShownHearts(), 3);
  EXPECT_EQ(hud->FullHearts(), 3);
  // The balance counter gives its place to the run's own count.
  EXPECT_FALSE(g.Counter().ui_DiamondArea->GetGameObject().ActiveSelf());

  g.player->mLifeCount = 2;
  g.Seconds(1);
  EXPECT_EQ(hud->ShownHearts(), 3);  // the lost one stays, greyed
  EXPECT_EQ(hud->FullHearts(), 2);

  // Two pickups close together pop as one "+N"; the pop goes once it has risen.
  g.level->mCurrentCoin = 10;
  // Each pickup gets its own frame, so the HUD sees 10 and then 20 more; "+30" shows that the two
  // were joined.
  g.host->Step();
  g.level->mCurrentCoin = 30;
  g.host->Step();
  EXPECT_EQ(hud->ui_RunCoin->GetText(), "30");
  EXPECT_TRUE(hud->ui_CoinPop->GetGameObject().ActiveSelf());
  EXPECT_EQ(hud->ui_CoinPop->GetText(), "+30");
  g.Seconds(1);
  EXPECT_FALSE(hud->ui_CoinPop->GetGameObject().ActiveSelf());

  // The finish: the HUD hides, the multiplier is called out once decided (3 points: x3).
  g.Gm().SetGameState(GameState::GameSuccess, true);
  // One frame into the finish the HUD is already gone, but the callout waits: the place is clear
  // before the multiplier appears.
  g.host->Step();
  EXPECT_FALSE(hud->ui_Hud->ActiveSelf());
  EXPECT_FALSE(hud->ui_Callout->ActiveSelf());
  // Three end points and no energy bands give index 2, and the callout shows index + 1, hence
  // "x3!".
  EXPECT_EQ(g.player->GetEndIndex(), 2);
  g.Seconds(1);
  EXPECT_TRUE(hud->ui_Callout->ActiveSelf());
  EXPECT_EQ(hud->ui_CalloutText->GetText(), "x3!");
  // The callout has settled at its normal size by now, whatever it does while appearing.
  EXPECT_FLOAT_EQ(hud->ui_Callout->GetTransform().LocalScale().x, 1);
  // With the run's own count hidden, the balance counter takes its place back.
  EXPECT_TRUE(g.Counter().ui_DiamondArea->GetGameObject().ActiveSelf());
  g.Gm().SetGameState(GameState::GameEnd, true);  // paid: the result stays over no HUD
  g.host->Step();
  EXPECT_FALSE(hud->ui_Hud->ActiveSelf());
}

// Four end points give index 3 and so a multiplier of 4: 100 coins show as "+400" either way. The
// multiplier's text is set in both cases, but its pill is visible only on success.
TEST(GameEnd, TheSuccessScreenShowsTheMultiplierBesideTheAmount) {
  for (bool success : {true, false}) {
    Game g(4);
    g.level->mCurrentCoin = 100;
    auto* end = g.Open<game::GameEnd>(UIType::GameEnd, success);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->ui_Money->GetText(), "+400") << success;
    EXPECT_EQ(end->ui_RatePill->ActiveSelf(), success);
    EXPECT_EQ(end->ui_Rate->GetText(), "x4");
  }
}

// The pause panel's ways out: restart is the HUD retry's flow, home this level's start screen;
// neither pays, and the run's holds are all given back so the flow runs on.
TEST(GamePausePanel, HoldsTheRunAndItsWaysOutPayNothing) {
  // Both ways leave the run for good, so each starts from a fresh fixture.
  for (const char* way : {"Restart", "Home"}) {
    Game g;
    g.Gm().SetGameState(GameState::Gameing, true);
    auto* hud = g.Open<game::Gaming>(UIType::Gaming);
    ASSERT_NE(hud, nullptr);
    auto* panelObject = engine::FindChild<engine::GameObject>(hud->GetGameObject(), "PausePanel");
    ASSERT_NE(panelObject, nullptr);
    hud->ui_PauseBtn->Press();
    g.host->Step();
    auto* panel = panelObject->GetComponent<game::GamePausePanel>();
    ASSERT_TRUE(panel && panelObject->ActiveSelf());
    // Asks for the owner of the hold, not just for a pause, since another screen's pause would
    // also stop the time.
    EXPECT_TRUE(g.Gm().IsPauseHeldBy(game::PauseOwner::PausePanel));
    EXPECT_EQ(engine::Time::TimeScale(), 0);

    // The sound switches flip the sound manager's settings, and flip back.
    game::SoundsManger& sounds = game::SoundsManger::Instance();
    // The setting is read first instead of assumed, and flipping it twice leaves it as it was
    // found.
    const bool music = sounds.IsMusicOn();
    panel->ui_Music->Press();
    EXPECT_NE(sounds.IsMusicOn(), music);
    panel->ui_Music->Press();
    EXPECT_EQ(sounds.IsMusicOn(), music);

    const int64_t money = g.User().GetMoney();
    const int level = g.User().GetLevel();
    (std::string(way) == "Restart" ? panel->ui_Restart : panel->ui_Home)->Press();
    // Read right after the press, without a step: a hold that outlived it would freeze the flow
    // that follows.
    EXPECT_FALSE(g.Gm().IsPaused()) << way;
    EXPECT_EQ(engine::Time::TimeScale(), 1) << way;
    // Restart goes through the failure end, where the retry wait begins; home goes straight back
    // to the start state.
    if (std::string(way) == "Restart") {
      EXPECT_EQ(g.Gm().CurrentState(), GameState::GameFailureEnd);
      EXPECT_FALSE(g.Ui().GetCache(UIType::Gaming)->IsShow());
    } else {
      EXPECT_EQ(g.Gm().CurrentState(), GameState::None);
    }
    // Leaves time for anything delayed to arrive, so that a late payout or level change would be
    // caught below.
    g.Seconds(3);
    EXPECT_EQ(g.User().GetMoney(), money) << way;
    EXPECT_EQ(g.User().GetLevel(), level) << way;
  }
}

TEST(GamePausePanel, ResumeGivesBackThePanelsHoldAtOnce) {
  Game g;
  g.Gm().SetGameState(GameState::Gameing, true);
  auto* hud = g.Open<game::Gaming>(UIType::Gaming);
  ASSERT_NE(hud, nullptr);
  hud->ui_PauseBtn->Press();
  g.host->Step();
  ASSERT_TRUE(g.Gm().IsPauseHeldBy(game::PauseOwner::PausePanel));
  hud->ui_BeginBtn->Press();
  EXPECT_FALSE(g.Gm().IsPaused());
  EXPECT_EQ(engine::Time::TimeScale(), 1);
  // The panel may still be on screen for this frame; its update must not take the hold back while
  // it closes.
  g.host->Step();
  EXPECT_FALSE(g.Gm().IsPaused());  // the panel hides without taking a hold again
}

}  // namespace
