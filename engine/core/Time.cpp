/*
 * Answers the static time queries from the TimeState last handed to SetCurrent, which must be set
 * before a call here. Inside a fixed step, DeltaTime and GameTime switch to the fixed values, so
 * code run from either loop reads its own clock.
 */
#include "engine/core/Time.h"

#include <cassert>

namespace engine {

TimeState* Time::current_ = nullptr;

TimeState& Time::State() {
  assert(current_ && "no engine running");
  return *current_;
}
float Time::DeltaTime() {
  const TimeState& t = State();
  return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::UnscaledDeltaTime() { return State().unscaledDeltaTime; }
float Time::FixedDeltaTime() { return State().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) {
  // Zero, negative and NaN steps are ignored.
  if (seconds > 0) State().fixedDeltaTime = seconds;
}
float Time::TimeScale() { return State().timeScale; }
void Time::SetTimeScale(float scale) { State().timeScale = scale < 0 ? 0 : scale; }
double Time::GameTime() {
  const TimeState& t = State();
  return t.inFixedStep ? t.fixedTime : t.time;
}
double Time::UnscaledTime() { return State().unscaledTime; }
int64_t Time::FrameCount() { return State().frameCount; }
bool Time::InFixedStep() { return State().inFixedStep; }

}  // namespace engine
