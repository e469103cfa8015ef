/*
 * Records what a suspended coroutine is waiting for and decides when it may go on. Awaiting a wait
 * object fills in the promise's fields, which Ready later checks against the engine's clock and
 * frame count. Advance is the per-frame entry: it works down the chain of awaited sub-routines and
 * resumes through Step.
 */
#include "engine/core/Routine.h"

#include "engine/core/Time.h"

namespace engine {

void detail::WaitAwaiter::await_suspend(Routine::Handle h) {
  auto& p = h.promise();
  const TimeState& t = Time::State();
  p.wait = kind;
  // Remembering the frame makes even a zero-second wait last until a later one.
  p.afterFrame = t.frameCount;
  p.condition = std::move(condition);
  if (kind == WaitKind::ScaledSeconds) p.until = t.time + seconds;
  if (kind == WaitKind::RealSeconds) p.until = t.unscaledTime + seconds;
}

bool Routine::Awaiter::await_ready() {
  // A sub-routine that finishes without waiting lets the caller go straight on.
  if (!child) return true;
  if (Step(child)) {
    child.destroy();
    child = {};
    return true;
  }
  return false;
}

void Routine::Awaiter::await_suspend(Handle parent) {
  auto& p = parent.promise();
  p.wait = WaitKind::Routine;
  p.child = child;
  // The parent's promise now owns the child and destroys it; the awaiter has no destructor to do
  // so.
  child = {};
}

bool Routine::Step(Handle h) {
  h.promise().wait = WaitKind::None;
  h.resume();
  return h.promise().done;
}

bool Routine::Ready(Handle h) {
  auto& p = h.promise();
  const TimeState& t = Time::State();
  switch (p.wait) {
    case WaitKind::None: return true;
    case WaitKind::NextFrame: return t.frameCount > p.afterFrame;
    case WaitKind::ScaledSeconds: return t.frameCount > p.afterFrame && t.time >= p.until;
    case WaitKind::RealSeconds: return t.frameCount > p.afterFrame && t.unscaledTime >= p.until;
    case WaitKind::Until: return p.condition();
    case WaitKind::While: return !p.condition();
    case WaitKind::Routine: return false;
  }
  return false;
}

}  // namespace engine

namespace engine {

bool Routine::Advance(Handle h) {
  auto& p = h.promise();
  if (p.wait == WaitKind::Routine) {
    // The innermost routine moves first; when it finishes, its parent resumes in this same call.
    if (!Advance(p.child)) return false;
    p.child.destroy();
    p.child = {};
    return Step(h);
  }
  if (!Ready(h)) return false;
  return Step(h);
}

}  // namespace engine
