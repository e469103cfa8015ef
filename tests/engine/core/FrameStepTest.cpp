// The one step every host drives: its order around the frame and when a run ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/host/HeadlessHost.h"
#include "engine/platform/Application.h"

using namespace engine;

namespace {

// Writes down what happened, in order, with the frame count the engine had at that moment.
struct OrderHook final : StepHook {
  std::vector<std::string>* log;
  int doneAfter = -1;  // Done once this many AfterFrames came
  int after = 0;
  explicit OrderHook(std::vector<std::string>& l) : log(&l) {}
  void BeforeFrame(int frame, Engine& e) override {
    log->push_back("before " + std::to_string(frame) + " at " + std::to_string(e.StepsRun()));
  }
  void AfterFrame(int frame, double cpu) override {
    log->push_back("after " + std::to_string(frame) + (cpu >= 0 ? "" : " (no time)"));
    ++after;
  }
  bool Done() const override { return doneAfter >= 0 && after >= doneAfter; }
};

}  // namespace

TEST(FrameStep, HookFramePresentAndAfterRunInThatOrder) {
  HeadlessHost host;
  Engine& engine = host.GetEngine();
  std::vector<std::string> log;
  OrderHook hook(log);
  engine.SetStepHook(&hook);
  engine.SetPresent([&] { log.push_back("present " + std::to_string(engine.StepsRun())); });
  EXPECT_TRUE(engine.Step(FrameInput{0.05f}));
  EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.05f) << "a step runs the host's delta";
  EXPECT_TRUE(host.Step());
  EXPECT_EQ(log, (std::vector<std::string>{"before 0 at 0", "present 1", "after 0", "before 1 at 1", "present 2",
                                            "after 1"}));
  engine.SetStepHook(nullptr);
}

TEST(FrameStep, TheRunEndsOnQuitOnTheHooksDoneOrAtTheLimit) {
  struct Case {
    const char* name;
    int limit, doneAfter, quitAt, steps;
  };
  for (const Case c : {Case{"limit", 3, -1, -1, 3}, Case{"done", 0, 2, -1, 2}, Case{"quit", 0, -1, 1, 2},
                       Case{"limit before done", 2, 5, -1, 2}}) {
    SCOPED_TRACE(c.name);
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    std::vector<std::string> log;
    OrderHook hook(log);
    hook.doneAfter = c.doneAfter;
    engine.SetStepHook(&hook);
    engine.SetStepLimit(c.limit);
    int guard = 0;
    while (engine.KeepStepping() && guard++ < 10) {
      if (engine.StepsRun() == c.quitAt) engine.App().RequestQuit();  // asked during the frame, as a game would
      const bool more = host.Step();
      EXPECT_EQ(more, engine.KeepStepping());
    }
    EXPECT_EQ(engine.StepsRun(), c.steps);
    engine.SetStepHook(nullptr);
  }
}

// Frames are timed only for a hook that was there when they began: one put in place during a
// frame (by the game's own code) hears that frame untimed, and the next ones timed.
TEST(FrameStep, OnlyAHookInPlaceHasTheFrameTimed) {
  struct Installer : Behaviour {
    StepHook* hook = nullptr;
    void Update() override {
      if (hook) Engine::Current().SetStepHook(hook);
      hook = nullptr;
    }
  };
  HeadlessHost host;
  Engine& engine = host.GetEngine();
  std::vector<std::string> log;
  OrderHook hook(log);
  GameObject::Create("Installer")->AddComponent<Installer>()->hook = &hook;
  host.Step();
  host.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"after 0 (no time)", "before 1 at 1", "after 1"}));
  engine.SetStepHook(nullptr);
}
