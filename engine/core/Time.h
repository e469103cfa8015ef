#pragma once
// Frame time. Scaled time stops while the time scale is 0; unscaled time never does.
// Inside a fixed step DeltaTime is the fixed step.
#include <cstdint>

namespace engine {

struct TimeState {
  double time = 0;           // scaled seconds since start
  double unscaledTime = 0;
  double fixedTime = 0;
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;  // 50 Hz
  float maximumDeltaTime = 1.0f / 3.0f;
  int maxFixedStepsPerFrame = 8;
  int64_t frameCount = 0;
  bool inFixedStep = false;
};

class Time {
 public:
  static float DeltaTime();
  static float UnscaledDeltaTime();
  static float FixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static float TimeScale();
  static void SetTimeScale(float scale);
  static double GameTime();
  static double UnscaledTime();
  static int64_t FrameCount();
  static bool InFixedStep();
  static TimeState& State();

  // The state the static front reads: the running engine's, handed over by the engine (time
  // sits below it and knows no engine).
  static TimeState* Current() { return current_; }
  static void SetCurrent(TimeState* state) { current_ = state; }

 private:
  static TimeState* current_;
};

}  // namespace engine
