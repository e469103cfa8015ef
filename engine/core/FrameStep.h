#pragma once
// One step of the game, the same for every host (headless, a window, a browser's frame callback):
//   1. the step hook's BeforeFrame: input of the frame's own (a bot's or a recording's touches,
//      a timed script), after the host injected what its devices gathered
//   2. the frame itself (FrameLoop.h), by the delta the host measured or fixed
//   3. the host's present (the picture shown), when it gave one
//   4. the step hook's AfterFrame, with the CPU time the frame took
// The run goes on while nobody asked to quit, the hook is not done and the step limit is not met.
// Hosts own only pacing and gathering input; the order of a frame is the engine's, so a recording
// made by one host replays exactly in another.
#include <functional>

namespace engine {

class Engine;

struct FrameInput {
  float delta = 1.0f / 60.0f;  // real (unscaled) seconds this frame advances by
};

// What runs around every step: automation (bots, recordings, scripts) and run figures.
class StepHook {
 public:
  virtual ~StepHook() = default;
  // Before frame `frame` (0 first) runs.
  virtual void BeforeFrame(int frame, Engine& engine) = 0;
  // After frame `frame` ran and was shown, with its CPU seconds (frame work, presenting excluded);
  // -1 for a frame that began with no hook in place, which nobody timed.
  virtual void AfterFrame(int frame, double cpuSeconds) = 0;
  // Once the run should end by itself (a bot that played its levels); asked after each step.
  virtual bool Done() const = 0;
};

// A hook made of functions, for tools that script a run inline; an empty one is skipped.
class CallbackStepHook final : public StepHook {
 public:
  std::function<void(int, Engine&)> beforeFrame;
  std::function<void(int, double)> afterFrame;
  std::function<bool()> done;
  void BeforeFrame(int frame, Engine& engine) override {
    if (beforeFrame) beforeFrame(frame, engine);
  }
  void AfterFrame(int frame, double cpuSeconds) override {
    if (afterFrame) afterFrame(frame, cpuSeconds);
  }
  bool Done() const override { return done && done(); }
};

}  // namespace engine
