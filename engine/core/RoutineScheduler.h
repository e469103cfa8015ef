#pragma once
// Runs started routines and delayed calls once per frame, after Update.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Behaviour;

class RoutineScheduler {
 public:
  ~RoutineScheduler();

  void Start(Behaviour& owner, std::string name, Routine routine);
  void Stop(const Behaviour& owner, std::string_view name);
  // At once for every observer; the routines' frames go at the next pass or purge.
  void StopAll(Behaviour& owner);
  bool IsRunning(const Behaviour& owner, std::string_view name) const;

  void Invoke(Behaviour& owner, std::string name, double delay, double repeat, std::function<void()> fn);
  void CancelInvoke(const Behaviour& owner, std::string_view name);  // empty name: all
  bool IsInvoking(const Behaviour& owner, std::string_view name) const;

  // One pass: resumes every routine whose wait is over, then fires due delayed calls.
  void Tick() {
    if (!routines_.empty() || !invokes_.empty()) RunDue();
  }
  // Drops routines and calls of destroyed owners.
  void Purge() {
    if (!routines_.empty() || !invokes_.empty()) DropDead();
  }
  void Clear();

  size_t RoutineCount() const { return routines_.size(); }
  size_t InvokeCount() const { return invokes_.size(); }

 private:
  struct Entry {
    Ref<Behaviour> owner;
    const Behaviour* ownerPtr;
    std::string name;
    Routine::Handle handle;
    uint32_t epoch;  // the owner's routine epoch at the start
    bool stopped = false;
    bool running = false;
  };
  struct Delayed {
    Ref<Behaviour> owner;
    const Behaviour* ownerPtr;
    std::string name;
    double due;
    double repeat;  // <= 0: once
    std::function<void()> fn;
    bool cancelled = false;
  };
  void StopEntry(Entry& e);
  // False once stopped, or its owner died or stopped all its routines.
  static bool Live(const Entry& e);
  void Compact();
  void RunDue();
  void DropDead();

  std::vector<Entry> routines_;
  std::vector<Delayed> invokes_;
  int busy_ = 0;  // no compaction while a routine is being stepped
};

}  // namespace engine
