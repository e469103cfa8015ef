/*
 * Drives a behaviour through its hooks by comparing the state it should have with enabledState_,
 * the state it was last told. Sync handles activation, RunDestroyHooks the end of life, and both
 * change the flags before calling a hook, so a hook that calls back in sees the new state.
 * Routines and delayed calls are passed on to the engine's scheduler, with this behaviour as their
 * owner.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

// OnDisable is not called here: the derived part is already destroyed, so only the base version
// could run.
Behaviour::~Behaviour() {
  // Freed while still enabled (an engine torn down mid-scene): the lists must not keep it.
  if (enabledState_)
    if (Engine* e = Engine::TryCurrent()) e->Loop().OnBehaviourDisabled(*this);
}

void Behaviour::Unlist() {
  if (!enabledState_) return;
  enabledState_ = false;
  Engine& e = Engine::Current();
  e.Loop().OnBehaviourDisabled(*this);
  e.Routines().StopAll(*this);
}

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled || !IsAlive()) return;
  enabled_ = enabled;
  Engine& e = Engine::Current();
  // While activation is suspended only the flag changes. The object is queued and its hooks wait
  // for Engine::ResumeActivation.
  if (e.ActivationSuspended()) {
    e.DeferActivation(GetGameObject());
  } else {
    Sync();
  }
}

void Behaviour::Sync() {
  if (!IsAlive() || destroyHooksDone_) return;
  GameObject& go = GetGameObject();
  if (!go.IsAlive()) return;
  bool active = go.ActiveInHierarchy();
  if (active && !awoken_) {
    // Set before the call, so a Sync caused from inside Awake does not run Awake twice.
    awoken_ = true;
    Awake();
    // Awake may have destroyed this behaviour or switched its object off, so both are checked
    // afresh before enabling.
    if (!IsAlive()) return;
    active = go.ActiveInHierarchy();
  }
  bool shouldEnable = active && enabled_ && awoken_;
  if (shouldEnable && !enabledState_) {
    // Set before OnEnable, so the hook can already start routines.
    enabledState_ = true;
    Engine::Current().Loop().OnBehaviourEnabled(*this);
    OnEnable();
  } else if (!shouldEnable && enabledState_) {
    enabledState_ = false;
    Engine& e = Engine::Current();
    e.Loop().OnBehaviourDisabled(*this);
    // Stopped before OnDisable runs; StartRoutine inside that hook is refused too, as
    // enabledState_ is already false.
    e.Routines().StopAll(*this);
    OnDisable();
  }
}

// Runs in two passes. The first only disables and may be followed by a new enable; the second
// closes the behaviour for good and calls OnDestroy.
void Behaviour::RunDestroyHooks(bool disablePass) {
  if (destroyHooksDone_ || !IsAlive()) return;
  Engine& e = Engine::Current();
  if (disablePass) {
    if (enabledState_) {
      enabledState_ = false;
      e.Loop().OnBehaviourDisabled(*this);
      e.Routines().StopAll(*this);
      OnDisable();
    }
    return;
  }
  // From here Sync does nothing, so the remaining hooks cannot bring the behaviour back.
  destroyHooksDone_ = true;
  if (enabledState_) {  // enabled again by someone's OnDisable
    enabledState_ = false;
    e.Loop().OnBehaviourDisabled(*this);
    OnDisable();
  }
  // Delayed calls end once it is marked dead: their refs to it read empty.
  e.Routines().StopAll(*this);
  if (awoken_) OnDestroy();
}

void Behaviour::StartRoutine(std::string name, Routine routine) {
  if (!IsActiveAndEnabled()) {
    // The name belongs to the game object, so a destroyed behaviour is logged as '?' rather than
    // asked for it.
    Log::Warning("core", "routine '", name, "' not started: '", IsAlive() ? GetName() : std::string("?"),
                 "' is not active and enabled");
    return;
  }
  Engine::Current().Routines().Start(*this, std::move(name), std::move(routine));
}
void Behaviour::StopRoutine(std::string_view name) { Engine::Current().Routines().Stop(*this, name); }
void Behaviour::StopAllRoutines() { Engine::Current().Routines().StopAll(*this); }
bool Behaviour::IsRoutineRunning(std::string_view name) const {
  return Engine::Current().Routines().IsRunning(*this, name);
}

void Behaviour::Invoke(std::string name, float seconds, std::function<void()> fn) {
  if (!IsAlive()) return;
  Engine::Current().Routines().Invoke(*this, std::move(name), seconds, 0, std::move(fn));
}
void Behaviour::InvokeRepeating(std::string name, float seconds, float repeatRate, std::function<void()> fn) {
  if (!IsAlive()) return;
  // A rate of zero or less becomes 0.0001, because Invoke above passes 0 for a call that does not
  // repeat.
  Engine::Current().Routines().Invoke(*this, std::move(name), seconds, repeatRate > 0 ? repeatRate : 0.0001,
                                      std::move(fn));
}
void Behaviour::CancelInvoke(std::string_view name) { Engine::Current().Routines().CancelInvoke(*this, name); }
void Behaviour::CancelInvoke() { Engine::Current().Routines().CancelInvoke(*this, {}); }
bool Behaviour::IsInvoking(std::string_view name) const {
  return Engine::Current().Routines().IsInvoking(*this, name);
}

void Behaviour::SendTriggerEnter(Collider& other) {
  // Checked at delivery, so a behaviour disabled after the receivers were gathered gets nothing.
  if (IsActiveAndEnabled()) OnTriggerEnter(other);
}
void Behaviour::SendTriggerExit(Collider& other) {
  if (IsActiveAndEnabled()) OnTriggerExit(other);
}
void Behaviour::SendApplicationFocus(bool focus) {
  if (IsActiveAndEnabled()) OnApplicationFocus(focus);
}
void Behaviour::SendParticleSystemStopped() {
  if (IsActiveAndEnabled()) OnParticleSystemStopped();
}

}  // namespace engine
