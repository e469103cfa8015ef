/*
 * Drives a ButtonExtension with injected touches and checks its events, long presses, press
 * animation and grey look. ButtonFixture places one button, logs its events by name and counts
 * long-press calls separately; its touch helpers inject one touch and step the host once, so a
 * gesture unfolds frame by frame. The expectations rest on two times: a click is decided 0.5 s
 * after the first tap, and a hold becomes a long press after about one second.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/UITestScene.h"

#include "game/services/ButtonExtension.h"

namespace {

using game::ButtonAnimType;
using game::ButtonExtension;
using Log = std::vector<std::string>;

// A 200 x 200 button in the middle of the canvas whose extension's events are logged by name.
struct ButtonFixture : uitest::Scene {
  explicit ButtonFixture(ButtonAnimType type = ButtonAnimType::None, bool once = false) {
    go = Box("Btn", kCentre, {200, 200});
    button = go->AddComponent<engine::Button>();
    ext = go->AddComponent<ButtonExtension>();
    // Both options are set before the first Step below, so they are in place when the component
    // gets its first frame.
    ext->mType = type;
    ext->responseOnceByPress = once;
    // Makes a handler that appends the given name. It captures this, so the fixture must stay
    // where it was built.
    auto log = [this](const char* name) { return [this, name] { events.push_back(name); }; };
    ext->onClick.Connect(log("click"));
    ext->onDoubleClick.Connect(log("double"));
    // Counted rather than logged, because a hold can fire this every frame and would flood the
    // event list.
    ext->onPress.Connect([this] { ++presses; });
    ext->OnPressEnd.Connect(log("pressEnd"));
    ext->OnClickDown.Connect(log("down"));
    ext->OnClickUp.Connect(log("up"));
    host.Step();
  }
  void Down(glm::vec2 p = kCentre) {
    host.GetInput().InjectTouchDown(0, p);
    host.Step();
  }
  void Up(glm::vec2 p = kCentre) {
    host.GetInput().InjectTouchUp(0, p);
    host.Step();
  }
  void Move(glm::vec2 p) {
    host.GetInput().InjectTouchMove(0, p);
    host.Step();
  }
  // Turns seconds into frames at 60 per second, rounded to the nearest: 0.98 s is 58.8 and runs 59
  // frames, where plain truncation would run 58.
  void Wait(float seconds) { host.RunFrames(static_cast<int>(std::lround(seconds * 60))); }
  float Scale() const { return go->GetTransform().LocalScale().x; }

  static constexpr glm::vec2 kCentre{540, 960};
  engine::GameObject* go;
  engine::Button* button;
  ButtonExtension* ext;
  Log events;
  int presses = 0;
};

TEST(ButtonExtension, ATapReportsDownAndUpAtOnceAndTheClickWhenTheWindowEnds) {
  ButtonFixture f;
  f.Down();
  f.Up();
  EXPECT_EQ(f.events, (Log{"down", "up"}));
  // These 24 frames end inside the window, where a second tap could still make a double click, so
  // the click is held back. The 9 frames that follow pass 0.5 s.
  f.Wait(0.4f);
  EXPECT_EQ(f.events, (Log{"down", "up"}));
  f.Wait(0.15f);
  EXPECT_EQ(f.events, (Log{"down", "up", "click"}));
}

TEST(ButtonExtension, ClicksInsideTheWindowMakeOneDoubleClickCountedFromTheFirst) {
  struct Case {
    const char* name;
    int taps;
    float gap;
    Log expected;
  };
  const Case cases[] = {
      {"two taps 0.3 s apart", 2, 0.3f, {"double"}},
      {"three quick taps", 3, 0.1f, {"double"}},
      {"second tap past the window", 2, 0.6f, {"click", "click"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ButtonFixture f;
    for (int i = 0; i < c.taps; ++i) {
      if (i) f.Wait(c.gap);
      f.Down();
      f.Up();
    }
    // Longer than the window, so the last tap is resolved before the events are read.
    f.Wait(1.0f);
    Log resolved;
    for (auto& e : f.events)
      if (e == "click" || e == "double") resolved.push_back(e);
    EXPECT_EQ(resolved, c.expected);
  }

  // The double click comes 0.5 s after the first tap, whatever came after it.
  ButtonFixture f;
  f.Down();
  f.Up();
  double first = engine::Time::UnscaledTime();
  f.Wait(0.3f);
  f.Down();
  f.Up();
  ASSERT_TRUE(f.host.RunUntil([&] { return !f.events.empty() && f.events.back() == "double"; }, 120));
  // Events land on frame boundaries, so the time may be off by up to one and a half frames, 0.025
  // s.
  EXPECT_NEAR(engine::Time::UnscaledTime() - first, 0.5, 1.5 / 60);
}

TEST(ButtonExtension, LongPressFiresEveryFrameOrOnceAndSwallowsItsClick) {
  for (bool once : {false, true}) {
    SCOPED_TRACE(once ? "once per hold" : "every frame");
    ButtonFixture f(ButtonAnimType::None, once);
    f.Down();
    f.Wait(0.98f);
    EXPECT_EQ(f.presses, 0);
    // 31 more frames after the 59 make 90, or 1.5 s. With the threshold near frame 60, about 30 of
    // them fire when the press repeats.
    f.Wait(0.52f);  // held 1.5 s
    if (once)
      EXPECT_EQ(f.presses, 1);
    else
      EXPECT_NEAR(f.presses, 30, 2);  // every frame of the last half second
    f.Up();
    // Outlasts the click window, so a click that was merely late would show up.
    f.Wait(1.0f);
    EXPECT_EQ(f.events, (Log{"down", "pressEnd", "up"}));  // no click
  }
}

TEST(ButtonExtension, DraggingOffAfterALongPressForgetsIt) {
  ButtonFixture f;
  f.Down();
  f.Wait(1.2f);
  ASSERT_GT(f.presses, 0);
  // The button covers 440 to 640 across and 860 to 1060 down, so this point is well outside it.
  f.Move({1000, 100});
  f.Up({1000, 100});
  EXPECT_EQ(f.events, (Log{"down", "up"}));  // no press end
  f.Down();
  f.Up();
  f.Wait(0.6f);
  EXPECT_EQ(f.events.back(), "click");  // the next tap is a click again
}

TEST(ButtonExtension, ASwallowedClickSwallowsOnlyItself) {
  ButtonFixture f;
  f.Down();
  f.Wait(1.2f);
  f.Up();  // the click of this release is swallowed
  // Two taps, each given 0.6 s to resolve alone, so that they come out as two clicks and not one
  // double click.
  for (int i = 0; i < 2; ++i) {
    f.Down();
    f.Up();
    f.Wait(0.6f);
  }
  EXPECT_EQ(f.events, (Log{"down", "pressEnd", "up", "down", "up", "click", "down", "up", "click"}));
}

TEST(ButtonExtension, HiddenWhileHeldOrWithAClickPendingItComesBackAtRest) {
  struct Case {
    const char* name;
    bool holdThrough;  // hidden while the finger is down past the long press
  };
  for (const Case c : {Case{"held", true}, Case{"click pending", false}}) {
    SCOPED_TRACE(c.name);
    ButtonFixture f(ButtonAnimType::TouchUpSideDownAnimated);
    f.Down();
    if (c.holdThrough) {
      f.Wait(1.2f);
      ASSERT_GT(f.presses, 0);
    } else {
      f.Up();
    }
    // In the held case the finger is never lifted, so the hide itself has to end the press.
    f.go->SetActive(false);
    f.Wait(0.3f);
    f.go->SetActive(true);
    const int presses = f.presses;
    const size_t events = f.events.size();
    // Long enough for both a new long press and a pending click to show themselves, had either
    // survived.
    f.Wait(2);
    EXPECT_EQ(f.presses, presses);  // no finger on it: no long press
    EXPECT_EQ(f.events.size(), events);  // the pending click went with the hide
    EXPECT_FLOAT_EQ(f.Scale(), 1);
  }
}

TEST(ButtonExtension, TimersAndPressAnimationsRunWhileTheGameIsPaused) {
  ButtonFixture f(ButtonAnimType::TouchUpSideDownAnimated);
  // The time scale is global, so it is set back to 1 at the end to keep later tests running at
  // normal speed.
  engine::Time::SetTimeScale(0);
  f.Down();
  f.Wait(0.3f);
  EXPECT_NEAR(f.Scale(), 0.9f, 1e-4);  // shrunk and staying down
  f.Up();
  // Covers both the 0.5 s spring back and the click window.
  f.Wait(0.6f);
  EXPECT_NEAR(f.Scale(), 1.0f, 1e-3);  // sprung back on release
  EXPECT_EQ(f.events.back(), "click");
  engine::Time::SetTimeScale(1);
}

TEST(ButtonExtension, AnimatedShrinksThenSpringsBackAndAQuickTapStopsWhereItIs) {
  {
    ButtonFixture f(ButtonAnimType::Animated);
    f.Down();
    // Half of the 0.2 s shrink, so the scale lies between 1 and 0.9 at the release.
    f.Wait(0.1f);
    f.Up();  // released mid-shrink
    float stopped = f.Scale();
    EXPECT_LT(stopped, 1.0f);
    EXPECT_GT(stopped, 0.9f);
    f.Wait(1.0f);
    EXPECT_FLOAT_EQ(f.Scale(), stopped);  // stays slightly smaller until the next press

    f.Down();
    f.Wait(1.0f);  // shrink 0.2 s, spring 0.5 s, all while held
    EXPECT_NEAR(f.Scale(), 1.0f, 1e-3);
    f.Up();
  }

  // A button that is not interactable reports its events but does not move.
  ButtonFixture g(ButtonAnimType::TouchUpSideDownAnimated);
  g.button->SetInteractable(false);
  g.Down();
  g.Wait(0.3f);
  EXPECT_FLOAT_EQ(g.Scale(), 1.0f);
  g.Up();
  EXPECT_EQ(g.events, (Log{"down", "up"}));
}

TEST(ButtonExtension, GreyLookCoversActiveImagesOnlyAndEnableButtonClearsIt) {
  ButtonFixture f;
  auto* icon = f.Box("Icon", {0, 0}, {50, 50}, &f.go->GetTransform());
  auto* hidden = f.Box("Hidden", {0, 0}, {50, 50}, &f.go->GetTransform());
  // Hidden before SetGray is called, because the grey look is given to active images only.
  hidden->SetActive(false);
  ButtonExtension::SetGray(f.go->GetTransform());
  auto material = [](engine::GameObject* g) { return g->GetComponent<engine::Image>()->material; };
  EXPECT_EQ(material(f.go), engine::UIMaterial::Grey);
  EXPECT_EQ(material(icon), engine::UIMaterial::Grey);
  EXPECT_EQ(material(hidden), engine::UIMaterial::Default);

  // Disabled first, so the test sees EnableButton switch the button on as well as clear the grey.
  f.button->SetEnabled(false);
  ButtonExtension::EnableButton(*f.button);
  EXPECT_TRUE(f.button->Enabled());
  EXPECT_EQ(material(f.go), engine::UIMaterial::Default);
  EXPECT_EQ(material(icon), engine::UIMaterial::Default);
}

}  // namespace
