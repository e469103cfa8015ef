#pragma once
// What the runner does around each step, the same in every host: the timed input script's
// touches, then the automation's (bot, recording, replay), and the run's figures after.
#include "app/InputScript.h"
#include "app/RunnerOptions.h"
#include "app/bot/Automation.h"
#include "engine/core/Engine.h"

class RunHook final : public engine::StepHook {
 public:
  RunHook(InputScript& script, Automation& automation, bool watch = false)
      : script_(script), automation_(automation), watch_(watch) {}
  void SetWatch(bool watch) { watch_ = watch; }
  void BeforeFrame(int frame, engine::Engine& engine) override {
    script_.Apply(frame, engine.GetInput());
    automation_.BeforeFrame(frame, engine);
    if (watch_) WatchBeforeFrame(engine);
  }
  void AfterFrame(int frame, double cpuSeconds) override { automation_.AfterFrame(frame, cpuSeconds); }
  bool Done() const override { return automation_.Done(); }

 private:
  InputScript& script_;
  Automation& automation_;
  bool watch_ = false;  // --watch
};
