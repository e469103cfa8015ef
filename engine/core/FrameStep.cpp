#include "engine/core/FrameStep.h"

#include <ctime>

#include "engine/core/Engine.h"
#include "engine/platform/Application.h"

namespace engine {

namespace {

// The process's CPU seconds; a browser has no such clock, so its wall clock stands in there.
double CpuSeconds() {
  timespec t{};
#ifdef __EMSCRIPTEN__
  clock_gettime(CLOCK_MONOTONIC, &t);
#else
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
#endif
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

}  // namespace

bool Engine::KeepStepping() const {
  return !app_->QuitRequested() && (stepLimit_ <= 0 || steps_ < stepLimit_) && !(stepHook_ && stepHook_->Done());
}

bool Engine::Step(const FrameInput& input) {
  const int frame = steps_;
  if (stepHook_) stepHook_->BeforeFrame(frame, *this);
  // Reading a CPU clock is a system call, about as long as a tenth of a frame: only a hook that
  // is there to hear the figure has the frame timed.
  const bool timed = stepHook_ != nullptr;
  const double before = timed ? CpuSeconds() : 0.0;
  loop_.Frame(input.delta);
  const double cpu = timed ? CpuSeconds() - before : -1.0;
  ++steps_;
  if (present_) present_();
  if (stepHook_) stepHook_->AfterFrame(frame, cpu);
  return KeepStepping();
}

}  // namespace engine
