/*
 * Holds started routines and delayed calls in two vectors and runs both in one pass. An entry dies
 * by being marked stopped, by its owner's death or by a change of the owner's routine epoch, and
 * stays in the vector until Compact erases it. User code run from here can call back in, so busy_
 * counts the passes and first steps in progress, and erasing waits until it is back to zero. That
 * keeps indexes valid throughout, though references are not, since the vectors can still grow.
 */
#include "engine/core/RoutineScheduler.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Time.h"

namespace engine {

RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::Clear() {
  for (auto& e : routines_)
    if (e.handle && !e.running) e.handle.destroy();
  routines_.clear();
  invokes_.clear();
}

void RoutineScheduler::Start(Behaviour& owner, std::string name, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return;
  // An index, because the first step may start more routines and reallocate the vector.
  size_t index = routines_.size();
  routines_.push_back(Entry{Ref<Behaviour>(&owner), &owner, std::move(name), h, owner.routineEpoch_, false, true});
  ++busy_;
  bool done = Routine::Step(h);  // runs at once up to the first wait
  --busy_;
  Entry& e = routines_[index];
  e.running = false;
  // Live also fails when the routine stopped itself or its owner's routines during that first
  // step.
  if (done || !Live(e)) {
    h.destroy();
    e.handle = {};
    e.stopped = true;
    if (busy_ == 0) Compact();
  }
}

bool RoutineScheduler::Live(const Entry& e) {
  if (e.stopped) return false;
  const Behaviour* owner = e.owner.Get();
  return owner && owner->routineEpoch_ == e.epoch;
}

void RoutineScheduler::StopEntry(Entry& e) {
  if (e.stopped) return;
  e.stopped = true;
  // A coroutine cannot be destroyed while it executes, so a running one is only marked; Start or
  // RunDue destroys it once its step returns.
  if (!e.running && e.handle) {
    e.handle.destroy();
    e.handle = {};
  }
}

void RoutineScheduler::Stop(const Behaviour& owner, std::string_view name) {
  for (size_t i = 0; i < routines_.size(); ++i)
    if (routines_[i].ownerPtr == &owner && routines_[i].name == name) StopEntry(routines_[i]);
}

// Entries started under epoch 3 are dead once it reads 4, while a routine started afterwards
// records 4 and runs on.
void RoutineScheduler::StopAll(Behaviour& owner) { ++owner.routineEpoch_; }

bool RoutineScheduler::IsRunning(const Behaviour& owner, std::string_view name) const {
  for (const auto& e : routines_)
    if (e.ownerPtr == &owner && e.name == name && Live(e)) return true;
  return false;
}

void RoutineScheduler::Invoke(Behaviour& owner, std::string name, double delay, double repeat,
                              std::function<void()> fn) {
  double now = Time::State().time;
  invokes_.push_back(Delayed{Ref<Behaviour>(&owner), &owner, std::move(name), now + (delay > 0 ? delay : 0), repeat,
                             std::move(fn), false});
}

void RoutineScheduler::CancelInvoke(const Behaviour& owner, std::string_view name) {
  for (auto& d : invokes_)
    if (d.ownerPtr == &owner && (name.empty() || d.name == name)) d.cancelled = true;
}

bool RoutineScheduler::IsInvoking(const Behaviour& owner, std::string_view name) const {
  for (const auto& d : invokes_)
    if (!d.cancelled && d.ownerPtr == &owner && (name.empty() || d.name == name) && d.owner) return true;
  return false;
}

void RoutineScheduler::RunDue() {
  ++busy_;
  // Fixed before the loop, so routines started during this pass get their next turn in the
  // following one.
  size_t count = routines_.size();
  for (size_t i = 0; i < count; ++i) {
    if (routines_[i].stopped) continue;
    const Behaviour* owner = routines_[i].owner.Get();
    if (!owner || owner->routineEpoch_ != routines_[i].epoch) {
      StopEntry(routines_[i]);
      continue;
    }
    Routine::Handle h = routines_[i].handle;
    routines_[i].running = true;
    bool done = Routine::Advance(h);
    Entry& e = routines_[i];  // the vector may have grown meanwhile
    e.running = false;
    // Dying or disabled meanwhile bumps the epoch; the memory lasts until the frame's flush.
    if (done || e.stopped || owner->routineEpoch_ != e.epoch) {
      h.destroy();
      e.handle = {};
      e.stopped = true;
    }
  }

  double now = Time::State().time;
  size_t invokeCount = invokes_.size();
  for (size_t i = 0; i < invokeCount; ++i) {
    Delayed& d = invokes_[i];
    if (d.cancelled) continue;
    if (!d.owner) {
      d.cancelled = true;
      continue;
    }
    if (now < d.due) continue;
    // Copied because the call may add to invokes_ and leave d dangling. For the same reason the
    // entry is updated before the call, which also lets the callback cancel its own repeat.
    std::function<void()> fn = d.fn;
    if (d.repeat > 0) {
      // Counts from the due time, not from now, so lateness does not add up: due at 1.0 with
      // repeat 0.5 and fired at 1.2, it is next due at 1.5. A call several periods late catches up
      // one firing per pass.
      d.due += d.repeat;
    } else {
      d.cancelled = true;
    }
    fn();
  }
  if (--busy_ == 0) Compact();
}

void RoutineScheduler::DropDead() {
  for (auto& e : routines_)
    if (!Live(e)) StopEntry(e);
  for (auto& d : invokes_)
    if (!d.owner) d.cancelled = true;
  if (busy_ == 0) Compact();
}

void RoutineScheduler::Compact() {
  std::erase_if(routines_, [](const Entry& e) { return e.stopped && !e.running; });
  std::erase_if(invokes_, [](const Delayed& d) { return d.cancelled; });
}

}  // namespace engine
