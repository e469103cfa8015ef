// Routines, delayed calls and the time scale.
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/host/HeadlessHost.h"

using namespace engine;

namespace {

struct Runner : Behaviour {
  std::vector<std::string> trace;
  bool flag = false;

  // The tag is taken by value so the coroutine frame holds its own copy; a reference could dangle
  // after the first wait.
  Routine Steps(std::string tag) {
    trace.push_back(tag + ":0");
    co_await NextFrame();
    trace.push_back(tag + ":1");
    co_await NextFrame();
    trace.push_back(tag + ":2");
  }
  Routine Scaled(float s) {
    co_await WaitForSeconds(s);
    trace.push_back("scaled");
  }
  Routine Real(float s) {
    co_await WaitForSecondsRealtime(s);
    trace.push_back("real");
  }
  Routine Until() {
    // The condition reads flag through this, so the routine must not be resumed after its
    // behaviour is gone.
    co_await WaitUntil([this] { return flag; });
    trace.push_back("until");
  }
  Routine Child() {
    trace.push_back("child:0");
    co_await NextFrame();
    trace.push_back("child:1");
  }
  Routine Parent() {
    trace.push_back("parent:0");
    co_await Child();
    trace.push_back("parent:1");
  }
  Routine StopsItself() {
    trace.push_back("self:0");
    co_await NextFrame();
    StopRoutine("self");
    trace.push_back("self:1");  // runs on to the next wait, then ends
    co_await NextFrame();
    trace.push_back("self:never");
  }
};

// Member order matters: the host has to exist before a game object can be created. r is a plain
// pointer to a component the engine owns.
struct Fixture : ::testing::Test {
  HeadlessHost host;
  Runner* r = GameObject::Create("r")->AddComponent<Runner>();
  void Frames(int n) { host.RunFrames(n); }
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(Fixture, StartedRoutineRunsAtOnceToItsFirstWait) {
  r->StartRoutine("a", r->Steps("a"));
  EXPECT_EQ(r->trace, (Lines{"a:0"}));
  Frames(1);
  EXPECT_EQ(r->trace, (Lines{"a:0", "a:1"}));
  // The first of these frames runs the last step and finishes the routine; the second shows that
  // nothing follows.
  Frames(2);
  EXPECT_EQ(r->trace, (Lines{"a:0", "a:1", "a:2"}));
  EXPECT_FALSE(r->IsRoutineRunning("a"));
}

TEST_F(Fixture, StopByNameStopsEveryRoutineOfThatName) {
  r->StartRoutine("a", r->Steps("x"));
  r->StartRoutine("a", r->Steps("y"));
  r->StartRoutine("b", r->Steps("z"));
  // Both routines called "a" stop at their first wait, while "b" runs through to z:2.
  r->StopRoutine("a");
  Frames(3);
  EXPECT_EQ(r->trace, (Lines{"x:0", "y:0", "z:0", "z:1", "z:2"}));
}

TEST_F(Fixture, StoppedOnDisableAndDestroy) {
  r->StartRoutine("a", r->Steps("a"));
  // Disabling ends the routine for good; enabling again does not resume it, so a:1 never appears.
  r->SetEnabled(false);
  r->SetEnabled(true);
  Frames(2);
  EXPECT_EQ(r->trace, (Lines{"a:0"}));
  r->StartRoutine("b", r->Steps("b"));
  r->GetGameObject().SetActive(false);
  EXPECT_FALSE(r->IsRoutineRunning("b"));
  r->GetGameObject().SetActive(true);
  r->StartRoutine("c", r->Steps("c"));
  Object::Destroy(&r->GetGameObject());
  Frames(3);  // under ASan this also proves nothing touches the freed behaviour
  EXPECT_EQ(host.GetEngine().Routines().RoutineCount(), 0u);
}

TEST_F(Fixture, NotStartedWhenInactive) {
  r->SetEnabled(false);
  r->StartRoutine("a", r->Steps("a"));
  EXPECT_TRUE(r->trace.empty());
}

TEST_F(Fixture, TimeScaleZeroStopsScaledWaitsOnly) {
  r->StartRoutine("s", r->Scaled(0.5f));
  r->StartRoutine("r", r->Real(0.5f));
  Time::SetTimeScale(0);
  // Sixty frames are one real second, enough for the 0.5 s realtime wait, while the scaled wait
  // makes no progress at scale 0.
  Frames(60);
  EXPECT_EQ(r->trace, (Lines{"real"}));
  Time::SetTimeScale(1);
  // The scaled wait still needs its full 0.5 s; 31 frames at 1/60 s give 0.517 s.
  Frames(31);
  EXPECT_EQ(r->trace, (Lines{"real", "scaled"}));
}

TEST_F(Fixture, ScaledWaitTakesItsTime) {
  r->StartRoutine("s", r->Scaled(0.5f));
  Frames(29);  // 0.483 s
  EXPECT_TRUE(r->trace.empty());
  // Thirty frames would land right on 0.5 s, where rounding could decide, so the test checks at 29
  // and 31.
  Frames(2);
  EXPECT_EQ(r->trace, (Lines{"scaled"}));
}

TEST_F(Fixture, ConditionAlreadyMetCostsNoFrame) {
  r->flag = true;
  // The condition is tested before the routine suspends, so one already true lets it finish inside
  // StartRoutine.
  r->StartRoutine("u", r->Until());
  EXPECT_EQ(r->trace, (Lines{"until"}));
  r->trace.clear();
  r->flag = false;
  r->StartRoutine("u", r->Until());
  Frames(3);
  EXPECT_TRUE(r->trace.empty());
  r->flag = true;
  Frames(1);
  EXPECT_EQ(r->trace, (Lines{"until"}));
}

TEST_F(Fixture, AwaitedRoutineResumesItsCaller) {
  r->StartRoutine("p", r->Parent());
  EXPECT_EQ(r->trace, (Lines{"parent:0", "child:0"}));
  // The child's last step and the parent's next one share a frame, so awaiting a routine adds no
  // extra frame of delay.
  Frames(1);
  EXPECT_EQ(r->trace, (Lines{"parent:0", "child:0", "child:1", "parent:1"}));
  r->trace.clear();
  r->StartRoutine("p", r->Parent());
  r->StopRoutine("p");  // stopping the caller ends the child too
  Frames(2);
  EXPECT_EQ(r->trace, (Lines{"parent:0", "child:0"}));
}

TEST_F(Fixture, RoutineMayStopItself) {
  r->StartRoutine("self", r->StopsItself());
  Frames(3);
  EXPECT_EQ(r->trace, (Lines{"self:0", "self:1"}));
}

TEST_F(Fixture, DelayedCallsByNameWithCancel) {
  int fired = 0;
  r->Invoke("OnAnimationEnd", 0.25f, [&] { ++fired; });
  r->Invoke("Other", 0.25f, [&] { fired += 100; });
  EXPECT_TRUE(r->IsInvoking("OnAnimationEnd"));
  r->CancelInvoke("Other");
  // The delay of 0.25 s is 15 frames, so the checks stand one frame either side: 14 and then 16.
  Frames(14);  // 0.233 s
  EXPECT_EQ(fired, 0);
  Frames(2);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(r->IsInvoking("OnAnimationEnd"));
  r->Invoke("late", 0.1f, [&] { ++fired; });
  // Destroys the component alone, not its game object, with a call still pending.
  Object::Destroy(r);
  Frames(10);
  EXPECT_EQ(fired, 1) << "destruction cancels delayed calls";
}

TEST(TimeTest, FixedStepsFollowScaledTimeWithCap) {
  HookLog log;  // outlives the host, whose teardown still logs
  HeadlessHost host;
  GameObject::Create("f")->AddComponent<Recorder>(&log);
  auto count = [&] {
    // Take empties the log, so each count covers just the frames since the previous count.
    auto lines = log.Take();
    return std::count(lines.begin(), lines.end(), "f.FixedUpdate");
  };
  host.RunFrames(60);  // one second at 50 Hz
  EXPECT_NEAR(count(), 50, 1);
  Time::SetTimeScale(0);
  host.RunFrames(60);
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(Time::DeltaTime(), 0.0f);
  EXPECT_GT(Time::UnscaledDeltaTime(), 0.0f);
  Time::SetTimeScale(1);
  // Unclamped, 5 s at 50 Hz would ask for 250 fixed steps in one frame.
  host.GetEngine().Frame(5.0f);  // a long hitch is clamped, and the steps are capped
  EXPECT_LE(count(), host.GetEngine().GetTime().maxFixedStepsPerFrame);
  EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), host.GetEngine().GetTime().maximumDeltaTime);
}
