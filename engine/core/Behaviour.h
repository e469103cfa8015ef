#pragma once
// A component with an enabled flag and the engine's hooks. Hooks run only on enabled behaviours
// of active objects:
//   Awake            once, when the object is first active in hierarchy (even if disabled)
//   OnEnable         each time it becomes active and enabled (after Awake on the first)
//   Start            once, before its first FixedUpdate or Update
//   FixedUpdate      every fixed step;  Update / LateUpdate every frame
//   OnDisable        each time it stops being active and enabled; its routines are stopped
//   OnDestroy        once, when destroyed (if it was ever awake)
//   OnTriggerEnter/OnTriggerExit, OnApplicationFocus, OnParticleSystemStopped: sent by systems
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Routine.h"

namespace engine {

class Collider;

class Behaviour : public Component {
 public:
  ~Behaviour() override;
  Behaviour* AsBehaviour() final { return this; }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const { return enabledState_; }

  // Starts `routine` under `name` and runs it at once up to its first wait. Ignored (the
  // routine is dropped) when the behaviour is not active and enabled.
  void StartRoutine(std::string name, Routine routine);
  // Stops every routine of that name on this behaviour.
  void StopRoutine(std::string_view name);
  void StopAllRoutines();
  bool IsRoutineRunning(std::string_view name) const;

  // Calls `fn` after `seconds` of scaled time; delayed calls survive disabling (as in common
  // engines) and end with the behaviour's destruction.
  void Invoke(std::string name, float seconds, std::function<void()> fn);
  void InvokeRepeating(std::string name, float seconds, float repeatRate, std::function<void()> fn);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;

  // Entry points for systems: each checks that the behaviour may receive the hook.
  void SendTriggerEnter(Collider& other);
  void SendTriggerExit(Collider& other);
  void SendApplicationFocus(bool focus);
  void SendParticleSystemStopped();

 protected:
  Behaviour() = default;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() { wants_ &= ~(1u << kUpdateHook); }
  virtual void FixedUpdate() { wants_ &= ~(1u << kFixedUpdateHook); }
  virtual void LateUpdate() { wants_ &= ~(1u << kLateUpdateHook); }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnApplicationFocus(bool) {}
  virtual void OnParticleSystemStopped() {}

 private:
  friend class GameObject;
  friend class Component;
  friend class FrameLoop;
  friend class RoutineScheduler;

  void Sync();          // Awake / OnEnable / OnDisable as the state requires
  void RunDestroyHooks(bool disablePass);
  // Leaves the frame lists and stops its routines without hooks: the last word for a
  // behaviour that dies or is freed while still enabled.
  void Unlist();

  // Bits, so a small behaviour stays small.
  bool enabled_ : 1 = true;
  bool awoken_ : 1 = false;
  bool enabledState_ : 1 = false;  // OnEnable ran and OnDisable has not
  bool started_ : 1 = false;
  bool startQueued_ : 1 = false;
  bool destroyHooksDone_ : 1 = false;
  // One bit per FrameHook, cleared by the base hooks, so behaviours without an override drop
  // out of the frame lists.
  uint8_t wants_ : kFrameHookCount = (1u << kFrameHookCount) - 1;
  int listIndex_[kFrameHookCount] = {-1, -1, -1};
  // The slot it left in each hook list and that list's compaction count then: enabled again
  // before the list is compacted, it takes its slot back, so a pass neither skips it nor runs it
  // twice.
  int leftIndex_[kFrameHookCount] = {-1, -1, -1};
  uint32_t leftCompaction_[kFrameHookCount] = {0, 0, 0};
  // Bumped whenever all its routines stop (disable, destroy): routines started under an older
  // value are over, so stopping them costs nothing per routine.
  uint32_t routineEpoch_ = 0;
};

}  // namespace engine
