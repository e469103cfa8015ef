/*
 * Opens, closes and prepares screens through the UI manager and checks their hooks, the black
 * mask, the drawing order and failed loads. Opening a screen that does not exist yet starts a
 * load, which Settle carries to its end by stepping the host. Most screens in the fixture folder
 * are probes that append their hooks to one shared list, so a test can compare the exact order of
 * calls. Each UIType has a cache, and tests look at both its flags and the screen object, because
 * a screen counts as open before its object exists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/animation/ParticleSystem.h"
#include "engine/assets/AssetLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/host/HeadlessHost.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/EnumUtil.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/framework/UIViewBase.h"
#include "game/ui/screens/GameCoinFly/GameCoinFly.h"

namespace {

// Global because the probes are created by the asset loader, which leaves a test no chance to hand
// them a list. The Fixture constructor empties it.
std::vector<std::string> gEvents;

// A screen that writes its hooks to gEvents as "<type>:<hook>".
class ProbeScreen : public game::UIBase {
  ENGINE_COMPONENT(ProbeScreen)
  ENGINE_WIDGETS(ui_OkBtn)
 public:
  engine::Ref<engine::Button> ui_OkBtn;
  std::any lastArg;
  int clicks = 0;
  // "open" is written after the base call returns, so hooks fired inside that call stand before it
  // in the list. OnClose below follows the same order.
  void OnOpen(game::UIType type, const std::any& arg) override {
    UIBase::OnOpen(type, arg);
    lastArg = arg;
    Add("open");
  }
  void OnOpenFinished() override { Add("finished"); }
  void OnClose() override {
    UIBase::OnClose();
    Add("close");
  }
  void OnTopChanged(bool top) override { Add(top ? "top" : "untop"); }
  void OnClick(engine::Button& b) override {
    // Compares addresses, so a click on another button of the screen would not count.
    if (&b == ui_OkBtn.Get()) ++clicks;
  }

 private:
  void Add(const char* what) { gEvents.push_back(game::EnumUtil::GetName(mUIType) + ":" + what); }
};
// Makes the class known by name, so that the fixture's prefab files can contain it.
ENGINE_REGISTER_COMPONENT(ProbeScreen);

class ProbeView : public game::UIViewBase {
  ENGINE_COMPONENT(ProbeView)
 public:
  // Logs the name of the view's object, not a screen type, hence entries such as
  // "view:ActiveView".
  void OnParentOpen() override { gEvents.push_back("view:" + GetGameObject().GetName()); }
};
ENGINE_REGISTER_COMPONENT(ProbeView);

using game::UIType;

// One engine with its own manager. host must be declared before ui, since Instance() is called
// while ui is initialised and needs the running engine.
struct Fixture {
  engine::HeadlessHost host{Config()};
  game::UIManager& ui = game::UIManager::Instance();

  Fixture() { gEvents.clear(); }

  static engine::EngineConfig Config() {
    engine::EngineConfig c;
    // The macro has to be a string literal, because it is joined to the path by placing the two
    // side by side.
    c.assetsDir = RUNNER_TEST_FIXTURES "/game-ui";
    c.dataDir = ::testing::TempDir() + "/ui-framework-data";
    c.screenWidth = 540;
    c.screenHeight = 960;
    return c;
  }
  // Steps until the loader is idle, then once more for work left to the next frame. After 200
  // steps it gives up without an error, so callers check that the screen exists.
  void Settle() {
    auto& loader = engine::Engine::Current().System<engine::AssetLoader>();
    for (int i = 0; i < 200 && loader.Busy(); ++i) host.Step();
    host.Step();
  }
  game::UIBase* Screen(UIType t) { return ui.GetCache(t)->UI(); }
  // Null when the screen is not there yet, and also when it is of another class.
  ProbeScreen* Probe(UIType t) { return dynamic_cast<ProbeScreen*>(Screen(t)); }
  engine::RawImage& Mask() { return *ui.mBlackMask.Get(); }
  // The screen whose object holds the mask, when the mask is on.
  std::string MaskOwner() {
    // The mask is moved under the screen it belongs to, so its parent tells the owner. "loose"
    // means it is on but under no known screen.
    if (!Mask().Enabled()) return "off";
    for (auto& [type, cache] : ui.mCacheDict)
      if (cache->UI() && Mask().GetTransform().Parent() == &cache->UI()->GetTransform())
        return game::EnumUtil::GetName(type);
    return "loose";
  }
};

TEST(UIManager, TwoOpensDuringALoadMakeOneScreenWithTheSecondArgumentAndTheFirstCallback) {
  Fixture f;
  std::vector<int> called;
  f.ui.OpenUI<ProbeScreen>(UIType::GameEnd, std::any(true), [&](ProbeScreen*) { called.push_back(1); });
  // Comes while the first load is still running: it replaces the argument, but its callback is
  // dropped.
  f.ui.OpenUI<ProbeScreen>(UIType::GameEnd, std::any(false), [&](ProbeScreen*) { called.push_back(2); });
  EXPECT_TRUE(f.ui.GetCache(UIType::GameEnd)->IsShow());  // counts as open while loading
  f.Settle();

  ASSERT_NE(f.Probe(UIType::GameEnd), nullptr);
  // The fallback is true, so reading false proves that the second open's argument arrived and was
  // not just missing.
  EXPECT_FALSE(game::UIBase::ArgBool(f.Probe(UIType::GameEnd)->lastArg, true));
  EXPECT_EQ(called, std::vector<int>{1});
  // A second load for the same type would leave another probe among the manager's children.
  int screens = 0;
  for (int i = 0; i < f.ui.GetTransform().ChildCount(); ++i)
    if (f.ui.GetTransform().GetChild(i)->GetGameObject().GetComponent<ProbeScreen>()) ++screens;
  EXPECT_EQ(screens, 1);
  auto* canvas = f.Screen(UIType::GameEnd)->GetComponent<engine::Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_TRUE(canvas->overrideSorting);
  EXPECT_EQ(canvas->sortingOrder, 400);
  // Effects inside a screen draw above it, inactive ones included.
  auto* sparkle = engine::FindChild<engine::ParticleSystem>(f.Screen(UIType::GameEnd)->GetGameObject(), "Sparkle");
  ASSERT_NE(sparkle, nullptr);
  EXPECT_EQ(sparkle->SortingOrder(), 405);

  // A later open runs the callback before OnOpen.
  gEvents.clear();
  // The screen exists now, so everything happens inside the call and no Settle is needed.
  f.ui.OpenUI<ProbeScreen>(UIType::GameEnd, std::any(true), [&](ProbeScreen*) { gEvents.push_back("callback"); });
  ASSERT_GE(gEvents.size(), 2u);
  EXPECT_EQ(gEvents[0], "callback");
}

TEST(UIManager, TheMaskFollowsTheHighestOpenPopup) {
  struct Case {
    std::vector<UIType> open;
    std::vector<UIType> close;
    std::string owner;
  };
  // Each row opens, settles, then closes. With GameRevive and GameEnd open the mask is on
  // GameRevive in either order, and closing GameRevive hands it down to GameEnd.
  const std::vector<Case> cases = {
      {{UIType::Gaming}, {}, "off"},
      {{UIType::Gaming, UIType::GameEnd}, {}, "GameEnd"},
      {{UIType::Gaming, UIType::GameEnd}, {UIType::GameEnd}, "off"},
      {{UIType::GameEnd, UIType::GameRevive}, {}, "GameRevive"},
      {{UIType::GameRevive, UIType::GameEnd}, {}, "GameRevive"},  // by what draws on top, not by open order
      {{UIType::GameRevive, UIType::GameEnd}, {UIType::GameRevive}, "GameEnd"},
      {{UIType::GameNextDay, UIType::GameCoinFly, UIType::DebugUI}, {}, "GameNextDay"},
      {{UIType::GameCoinFly, UIType::DebugUI}, {}, "off"},
  };
  for (const Case& c : cases) {
    // A new engine for each row, so no screen or mask is carried over from the last.
    Fixture f;
    for (UIType t : c.open) f.ui.OpenUI(t);
    f.Settle();
    for (UIType t : c.close) f.ui.CloseUI(t);
    std::string label;
    for (UIType t : c.open) label += game::EnumUtil::GetName(t) + " ";
    EXPECT_EQ(f.MaskOwner(), c.owner) << label;
    if (c.owner != "off") {
      // As first child the mask is drawn before the popup's other children, so it dims what lies
      // behind and not the popup itself.
      EXPECT_EQ(f.Mask().GetTransform().SiblingIndex(), 0) << label;
    }
  }
}

TEST(UIManager, OverlaysDrawAbovePopupsAndNeverTakeTheMask) {
  Fixture f;
  for (UIType t : {UIType::GameRevive, UIType::GameCoinFly, UIType::DebugUI}) f.ui.OpenUI(t);
  f.Settle();
  EXPECT_EQ(f.MaskOwner(), "GameRevive");
  // Reads the order from the loaded canvases. The next test compares the values assigned to the
  // types, without loading anything.
  int revive = f.Screen(UIType::GameRevive)->GetComponent<engine::Canvas>()->EffectiveSortingOrder();
  for (UIType t : {UIType::GameCoinFly, UIType::DebugUI})
    EXPECT_GT(f.Screen(t)->GetComponent<engine::Canvas>()->EffectiveSortingOrder(), revive);
}

TEST(UIManager, TheDebugPanelIsTheTopmostScreenAndOverlaysLieAboveEveryPopup) {
  const std::string popup = game::kPopupMarker;
  for (UIType t : game::EnumUtil::Values<UIType>()) {
    const std::string name = game::EnumUtil::GetName(t);
    // The panel is not compared with itself, as a strict less-than would fail.
    if (t != UIType::DebugUI) {
      EXPECT_LT(game::SortingOrderOf(t), game::SortingOrderOf(UIType::DebugUI)) << name;
    }
    // The display text attached to the enum value marks the popups, so a new popup type is covered
    // without a change here.
    if (game::EnumDisplayAttribute::GetDisplay(t) != popup) continue;
    for (UIType overlay : {UIType::GameCoinFly, UIType::ToastUI})
      EXPECT_LT(game::SortingOrderOf(t), game::SortingOrderOf(overlay)) << name;
  }
}

TEST(UIManager, AScreenThatFailsToLoadIsNotLeftOpenAndIsTriedAgain) {
  Fixture f;
  engine::LogCapture log;
  f.ui.OpenUI(UIType::Gaming);
  f.ui.OpenUI(UIType::ToastUI);  // no file for it in the fixture
  f.ui.OpenUI(UIType::GameSetting);  // a file without a screen component
  f.Settle();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "UI/Screens/ToastUI.prefab"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "UI/Screens/GameSetting.prefab"));
  // All three must be reset: a leftover loading flag or open state could keep the next open from
  // starting a new load.
  for (UIType t : {UIType::ToastUI, UIType::GameSetting}) {
    EXPECT_FALSE(f.ui.GetCache(t)->IsShow());
    EXPECT_FALSE(f.ui.GetCache(t)->isLoading);
    EXPECT_EQ(f.ui.GetCache(t)->UI(), nullptr);
  }
  EXPECT_EQ(f.MaskOwner(), "off");  // the dimmed settings popup did not leave the mask on

  // Emptied so that the error found below can only come from the second attempt.
  log.Clear();
  f.ui.OpenUI(UIType::GameSetting);
  f.Settle();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "UI/Screens/GameSetting.prefab"));  // tried again
  ASSERT_NE(f.Screen(UIType::Gaming), nullptr);
  EXPECT_TRUE(f.Screen(UIType::Gaming)->GetGameObject().ActiveSelf());
}

// The fixture's money overlay file holds a probe, not the overlay: the field is filled at
// creation but reads as nothing, so no caller treats the probe as the overlay.
TEST(UIManager, AScreenFieldReadsOnlyAsItsOwnScreenClass) {
  Fixture f;
  EXPECT_EQ(f.ui.mUICoinFly.Screen(), nullptr);
  f.ui.OpenUI(UIType::GameCoinFly);
  f.Settle();
  ASSERT_NE(f.Probe(UIType::GameCoinFly), nullptr);
  // Screen() gives the object whatever its class, while Get() gives it only as the overlay class,
  // so the probe shows up in the first and not in the second.
  EXPECT_EQ(f.ui.mUICoinFly.Screen(), f.Probe(UIType::GameCoinFly));
  EXPECT_EQ(f.ui.mUICoinFly.Get(), nullptr);
  EXPECT_EQ(f.ui.mGameBegin.Screen(), nullptr);  // another type's screen fills no other field
}

TEST(UIManager, ClosingBeforeTheScreenExistsIsLoggedAndTheScreenStillShows) {
  Fixture f;
  engine::LogCapture log;
  f.ui.CloseUI(UIType::GameEnd);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "GameEnd"));
  f.ui.OpenUI(UIType::GameEnd);
  // Closing during the load does not cancel it: the screen appears and counts as open once it has
  // loaded.
  f.ui.CloseUI(UIType::GameEnd);
  f.Settle();
  ASSERT_NE(f.Screen(UIType::GameEnd), nullptr);
  EXPECT_TRUE(f.Screen(UIType::GameEnd)->GetGameObject().ActiveSelf());
  EXPECT_TRUE(f.ui.GetCache(UIType::GameEnd)->IsShow());
  // Gaming was never opened here, so there is nothing to slide out and the call says so.
  EXPECT_FALSE(f.ui.TryCloseUIWithAnim(UIType::Gaming));
}

TEST(UIManager, AScreenMadeAheadWaitsHiddenAndItsFirstOpenGoesAsAFreshLoadDoes) {
  Fixture f;
  int created = 0, mostInAFrame = 0;
  auto watch = f.ui.onScreenCreated.Connect(&f.ui, [&](UIType) { ++created; });
  f.ui.PrepareUI({UIType::Gaming, UIType::GameRevive, UIType::GameEnd});
  auto& loader = engine::Engine::Current().System<engine::AssetLoader>();
  // Waits for the count as well as the loader, so a moment in which the loader is idle between two
  // screens does not end the loop early.
  for (int i = 0; i < 200 && (created < 3 || loader.Busy()); ++i) {
    const int before = created;
    f.host.Step();
    // The difference is the number of screens made in this one frame. The maximum stays at 1 only
    // if the work is spread out.
    mostInAFrame = std::max(mostInAFrame, created - before);
  }
  EXPECT_EQ(created, 3);
  EXPECT_EQ(mostInAFrame, 1) << "one screen a frame";
  for (UIType t : {UIType::Gaming, UIType::GameRevive, UIType::GameEnd}) {
    ASSERT_NE(f.Probe(t), nullptr) << game::EnumUtil::GetName(t);
    EXPECT_FALSE(f.Screen(t)->GetGameObject().ActiveSelf());
    EXPECT_FALSE(f.ui.GetCache(t)->IsShow());
    EXPECT_FALSE(f.ui.GetCache(t)->Opened());
  }
  // No hook may run for a hidden screen. front() is evaluated only when the check fails, that is,
  // when the list has an entry.
  EXPECT_TRUE(gEvents.empty()) << gEvents.front();

  // The first open: OnOpen, then the callback, as when the open had loaded it; later ones the other way.
  f.ui.OpenUI<ProbeScreen>(UIType::GameEnd, std::any(true), [&](ProbeScreen*) { gEvents.push_back("callback"); });
  EXPECT_EQ(gEvents, (std::vector<std::string>{"GameEnd:top", "GameEnd:open", "callback"}));
  EXPECT_TRUE(f.Screen(UIType::GameEnd)->GetGameObject().ActiveSelf());
  EXPECT_EQ(f.MaskOwner(), "GameEnd");
  EXPECT_TRUE(game::UIBase::ArgBool(f.Probe(UIType::GameEnd)->lastArg, false));
  f.ui.CloseUI(UIType::GameEnd);
  gEvents.clear();
  // The screen has been opened before, so now the callback comes first, the reverse of the order
  // checked above.
  f.ui.OpenUI<ProbeScreen>(UIType::GameEnd, std::any(true), [&](ProbeScreen*) { gEvents.push_back("callback"); });
  ASSERT_FALSE(gEvents.empty());
  EXPECT_EQ(gEvents.front(), "callback");
  f.ui.PrepareUI({UIType::GameEnd});  // made already: stays as it is
  f.Settle();
  EXPECT_TRUE(f.Screen(UIType::GameEnd)->GetGameObject().ActiveSelf());
}

TEST(UIManager, AnOpenWhileItsScreenIsMadeAheadShowsItWithItsCallback) {
  Fixture f;
  engine::LogCapture log;
  int called = 0;
  // Prepare on the cache itself starts the load at once, so the open below is sure to fall in the
  // middle of it.
  f.ui.GetCache(UIType::GameRevive)->Prepare();
  f.ui.PrepareUI({UIType::ToastUI});  // no file for the toasts in the fixture
  ASSERT_TRUE(f.ui.GetCache(UIType::GameRevive)->isLoading);
  // Counts only calls that receive a screen, so a callback run with null would leave the count at
  // 0.
  f.ui.OpenUI<ProbeScreen>(UIType::GameRevive, std::any(false), [&](ProbeScreen* p) { called += p != nullptr; });
  f.Settle();
  ASSERT_NE(f.Probe(UIType::GameRevive), nullptr);
  EXPECT_TRUE(f.Screen(UIType::GameRevive)->GetGameObject().ActiveSelf());
  EXPECT_TRUE(f.ui.GetCache(UIType::GameRevive)->Opened());
  EXPECT_EQ(called, 1);
  EXPECT_FALSE(game::UIBase::ArgBool(f.Probe(UIType::GameRevive)->lastArg, true));
  EXPECT_EQ(f.MaskOwner(), "GameRevive");

  // A screen that cannot be made ahead is logged and left to its first open, which tries again.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "UI/Screens/ToastUI.prefab"));
  EXPECT_FALSE(f.ui.GetCache(UIType::ToastUI)->isLoading);
  log.Clear();
  f.ui.OpenUI(UIType::ToastUI);
  f.Settle();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "UI/Screens/ToastUI.prefab"));
}

TEST(UIBase, TheStackTellsTheOldAndNewTopAndReopeningMovesAScreenUp) {
  Fixture f;
  f.ui.OpenUI(UIType::Gaming);
  f.Settle();
  f.ui.OpenUI(UIType::GameEnd);
  f.Settle();
  gEvents.clear();
  f.ui.OpenUI(UIType::Gaming);  // already on the stack: moves to the top
  EXPECT_EQ(gEvents, (std::vector<std::string>{"GameEnd:untop", "Gaming:top", "view:ActiveView", "Gaming:finished",
                                               "Gaming:open"}));
  // Still two entries: reopening moves the screen's entry instead of adding another.
  ASSERT_EQ(game::UIBase::Stack().size(), 2u);
  EXPECT_EQ(game::UIBase::Stack().back().Get(), f.Screen(UIType::Gaming));

  gEvents.clear();
  f.ui.CloseUI(UIType::Gaming);
  // The closing screen loses the top first, then the one below is told, and the close hook comes
  // last.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"Gaming:untop", "GameEnd:top", "Gaming:close"}));
  EXPECT_FALSE(f.Screen(UIType::Gaming)->GetGameObject().ActiveSelf());
}

TEST(UIBase, ContentSlidesInAndOutOnRealTimeWhilePaused) {
  Fixture f;
  // Stops scaled time, so the slide can only move if it runs on real time.
  engine::Time::SetTimeScale(0);
  f.ui.OpenUI(UIType::GameEnd);
  f.Settle();
  auto* screen = f.Screen(UIType::GameEnd);
  auto* content = screen->mContent.Get();
  ASSERT_NE(content, nullptr);
  EXPECT_LT(content->AnchoredPosition().y, -1000);  // starts below the screen
  EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), "GameEnd:finished"), 0);
  // At the start the content is still below the screen and "finished" has not been logged. These
  // frames carry it to (0, 0), and the hook must run exactly once.
  f.host.RunFrames(20);  // a third of a second of real time
  EXPECT_EQ(content->AnchoredPosition(), glm::vec2(0, 0));
  EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), "GameEnd:finished"), 1);

  screen->CloseWithAnim();
  EXPECT_TRUE(screen->GetGameObject().ActiveSelf());  // still sliding out
  f.host.RunFrames(20);
  EXPECT_FALSE(screen->GetGameObject().ActiveSelf());
  EXPECT_FALSE(f.ui.GetCache(UIType::GameEnd)->IsShow());
  // The scale is static and would stay at 0 for the tests that follow.
  engine::Time::SetTimeScale(1);
}

TEST(UIBase, ButtonsReachOnClickOnlyWhileTheirScreenIsShown) {
  Fixture f;
  f.ui.OpenUI(UIType::GameEnd);
  f.Settle();
  auto* probe = f.Probe(UIType::GameEnd);
  ASSERT_TRUE(probe->ui_OkBtn);
  probe->ui_OkBtn->Press();
  EXPECT_EQ(probe->clicks, 1);
  f.ui.CloseUI(UIType::GameEnd);
  // Closing only hides the screen, so probe and its button are still there to be pressed, but the
  // click no longer reaches OnClick.
  probe->ui_OkBtn->Press();
  EXPECT_EQ(probe->clicks, 1);
}

TEST(UIManager, TimeTextsRoundTripAndBadTextsReadAsTheDefaultDay) {
  engine::HeadlessHost host;
  engine::LocalDateTime t{2026, 12, 30, 4, 5, 6};
  EXPECT_EQ(game::UIManager::FormatTime(t), "2026:12:30:04:05:06");
  EXPECT_EQ(game::UIManager::ParseTime("2026:12:30:04:05:06"), t);
  engine::LogCapture log;
  // Empty, too few parts, a part that is not a number, and too many parts. Each logs one warning,
  // which makes the 4 counted below.
  for (const char* bad : {"", "2026:12:30", "2026:12:30:04:05:xx", "1:2:3:4:5:6:7"})
    EXPECT_EQ(game::UIManager::ParseTime(bad), engine::LocalDateTime{}) << bad;
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 4);
  // Pins the clock to t, so "today" does not depend on when the test runs. Only the day counts: a
  // later hour of that day passes, the same hour a day earlier does not.
  engine::Clock::SetFixed(engine::Clock::FromLocal(t));
  EXPECT_TRUE(game::UIManager::IsTodayText("2026:12:30:23:59:59"));
  EXPECT_FALSE(game::UIManager::IsTodayText("2026:12:29:04:05:06"));
  // Takes the pinned clock away again, as it would otherwise stay in force for later tests.
  engine::Clock::SetSource({});
}

}  // namespace
