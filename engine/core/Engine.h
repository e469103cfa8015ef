#pragma once
// The running engine: every piece of process-wide state, so a test can make a fresh one.
// Hosts own the Engine; static fronts (Time, Input, Random, Application, Settings) read the
// state the current one hands them, so none of them reaches up to it.
#include <algorithm>
#include <cassert>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/FrameStep.h"
#include "engine/core/Object.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"

namespace engine {

class InputState;
class ApplicationState;
class SettingsStore;

struct EngineConfig {
  std::string dataDir;      // private data folder; empty: resolved by Application
  std::string assetsDir;    // empty: RUNNER_ASSETS_DIR, else the source tree's assets/
  uint32_t seed = 0;        // random seed; 0 picks one from the clock
  int screenWidth = 540;
  int screenHeight = 960;
  float dpi = 160;
  bool headless = true;
  float maxAspect = 0;        // widest viewport shape (width / height); 0: the whole window
  ScreenInsets safeArea;      // the platform's insets, window pixels
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current() {
    assert(current_ && "no engine running");
    return *current_;
  }
  static Engine* TryCurrent() { return current_; }

  // Runs one frame with the given real (unscaled) delta, nothing around it.
  void Frame(float unscaledDelta) { loop_.Frame(unscaledDelta); }

  // One step in its whole order (FrameStep.h): every host calls this once per frame. False once
  // the run should end (quit asked, the hook done, the step limit met).
  bool Step(const FrameInput& input);
  // Whether the run goes on: the test Step's result gives, for a host's loop before the first step.
  bool KeepStepping() const;
  int StepsRun() const { return steps_; }
  void SetStepHook(StepHook* hook) { stepHook_ = hook; }  // not owned; nullptr: none
  void SetStepLimit(int steps) { stepLimit_ = steps; }    // <= 0: none
  // Shows the picture of a frame just run (a window's swap); empty where the host shows it itself.
  void SetPresent(std::function<void()> present) { present_ = std::move(present); }

  const EngineConfig& Config() const { return config_; }
  TimeState& GetTime() { return time_; }
  FrameLoop& Loop() { return loop_; }
  SceneManager& Scenes() { return *scenes_; }
  RoutineScheduler& Routines() { return routines_; }
  InputState& GetInput() { return *input_; }
  ApplicationState& App() { return *app_; }
  SettingsStore& Settings() { return *settings_; }

  // The system of type S, created on first use. One made while the frame walks the systems
  // is usable at once but joins the walks when that one ends, so no system runs twice in a phase.
  template <class S>
  S& System() {
    if (S* s = FindSystem<S>()) return *s;
    return AddSystem<S>();
  }
  template <class S>
  S* FindSystem() const {
    const size_t slot = SystemSlot<S>();
    return slot < systemSlots_.size() ? static_cast<S*>(systemSlots_[slot]) : nullptr;
  }
  template <class S, class... Args>
  S& AddSystem(Args&&... args) {
    assert(!FindSystem<S>());
    auto owned = std::make_unique<S>(std::forward<Args>(args)...);
    S& ref = *owned;
    const size_t slot = SystemSlot<S>();
    if (slot >= systemSlots_.size()) systemSlots_.resize(slot + 1, nullptr);
    systemSlots_[slot] = &ref;
    ref.engine_ = this;
    joining_.push_back(std::move(owned));
    if (systemWalks_ == 0) JoinSystems();
    return ref;
  }
  // The systems in the walks, in Order().
  const std::vector<std::unique_ptr<EngineSystem>>& Systems() const { return systems_; }
  // Calls `fn` on every system in order; systems made meanwhile join once the walk ends.
  template <class Fn>
  void ForEachSystem(Fn&& fn) {
    ++systemWalks_;
    for (size_t i = 0; i < systems_.size(); ++i) fn(*systems_[i]);
    if (--systemWalks_ == 0 && !joining_.empty()) JoinSystems();
  }
  // The same, over the systems in phase P only (those whose hook does something and that are
  // awake). Changes made meanwhile apply from the next walk.
  template <SystemPhase P, class Fn>
  void ForEachInPhase(Fn&& fn) {
    if (!(walkPhases_ & EngineSystem::Bit(P))) return;
    if (stalePhases_ != 0 && systemWalks_ == 0) RebuildPhases();
    const std::vector<EngineSystem*>& list = phases_[P];
    if (list.empty()) return;
    ++systemWalks_;
    for (EngineSystem* s : list) fn(*s);  // not rebuilt while any walk runs
    if (--systemWalks_ == 0 && !joining_.empty()) JoinSystems();
  }
  // The systems phase `p`'s next walk calls, in Order().
  const std::vector<EngineSystem*>& PhaseSystems(SystemPhase p) {
    if (stalePhases_ != 0 && systemWalks_ == 0) RebuildPhases();
    return phases_[p];
  }

  // Hooks are held back while > 0 (a scene or prefab being built) and run when the last
  // scope closes.
  void SuspendActivation() { ++activationSuspended_; }
  void ResumeActivation();
  bool ActivationSuspended() const { return activationSuspended_ > 0; }
  void DeferActivation(GameObject& go);

  // Delivers focus change to every active, enabled behaviour (and saves the settings store on loss).
  void DeliverApplicationFocus(bool focused);

  // This engine's one T (a game manager, the open-screen stack, a flag), made with its default
  // constructor on first use. Locals go when the engine shuts down, latest first, after the
  // scenes and systems; a second engine in the process starts with none.
  template <class T>
  T& Local() {
    if (T* t = FindLocal<T>()) return *t;
    return EmplaceLocal<T>();
  }
  template <class T>
  T* FindLocal() const {
    const size_t slot = LocalSlot<T>();
    return slot < localSlots_.size() ? static_cast<T*>(localSlots_[slot]) : nullptr;
  }
  // Stores a new T; there must be none. It is findable before its constructor's caller goes on.
  template <class T, class... Args>
  T& EmplaceLocal(Args&&... args) {
    assert(!FindLocal<T>());
    T* made = new T(std::forward<Args>(args)...);
    const size_t slot = LocalSlot<T>();
    if (slot >= localSlots_.size()) localSlots_.resize(slot + 1, nullptr);
    localSlots_[slot] = made;
    locals_.push_back({slot, made, [](void* p) { delete static_cast<T*>(p); }});
    return *made;
  }
  // Drops this engine's T, if any; the next Local<T>() makes a fresh one.
  template <class T>
  void DropLocal() {
    DropLocalSlot(LocalSlot<T>());
  }

  // Objects still alive once an engine has destroyed its scenes, systems and locals are leaks:
  // the engine logs each by path ("Root/Child", a component as "Root/Child:Type"; an object's own
  // Transform goes unsaid) and hands the
  // list to this handler, if set (the tests fail on it). Returns the handler it replaces.
  using LeakHandler = std::function<void(const std::vector<std::string>& paths)>;
  static LeakHandler SetLeakHandler(LeakHandler handler);
  // An object's path as the leak list gives it.
  static std::string DescribeObject(const Object& object);

 private:
  static Engine* current_;
  ObjectTable objects_;  // first member: the last to go, once every object has
  EngineConfig config_;
  TimeState time_;
  FrameLoop loop_;
  RoutineScheduler routines_;
  std::unique_ptr<InputState> input_;
  std::unique_ptr<ApplicationState> app_;
  std::unique_ptr<SettingsStore> settings_;
  void JoinSystems();
  friend class EngineSystem;
  void RebuildPhases();

  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::vector<std::unique_ptr<EngineSystem>> joining_;  // made during a walk
  int systemWalks_ = 0;
  std::vector<EngineSystem*> phases_[kSystemPhaseCount];
  uint8_t stalePhases_ = 0;  // phases whose list no longer matches the systems
  uint8_t walkPhases_ = 0;   // phases with a system listed, or stale
  void MarkStale(uint8_t phases) {
    stalePhases_ |= phases;
    walkPhases_ |= phases;
  }
  // Each system type's place in systemSlots_, handed out at its first use anywhere: finding a
  // system (every collider does as it is enabled) is an index, not a hash of its type's name.
  template <class S>
  static size_t SystemSlot() {
    static const size_t slot = NewSystemSlot();
    return slot;
  }
  static size_t NewSystemSlot();
  template <class T>
  static size_t LocalSlot() {
    static const size_t slot = NewLocalSlot();
    return slot;
  }
  static size_t NewLocalSlot();
  void DropLocalSlot(size_t slot);
  void DropLocals();
  void ReportLeaks();
  struct LocalEntry {
    size_t slot;
    void* object;
    void (*drop)(void*);
  };
  std::vector<LocalEntry> locals_;  // in the order they were made
  std::vector<void*> localSlots_;
  std::vector<EngineSystem*> systemSlots_;
  std::unique_ptr<SceneManager> scenes_;  // last member: destroyed first, while systems live
  int activationSuspended_ = 0;
  std::vector<Ref<GameObject>> deferred_;
  StepHook* stepHook_ = nullptr;
  int steps_ = 0;
  int stepLimit_ = 0;
  std::function<void()> present_;
};

// Holds hook delivery back for the objects built while it lives.
class ActivationScope {
 public:
  ActivationScope() { Engine::Current().SuspendActivation(); }
  ~ActivationScope() { Engine::Current().ResumeActivation(); }
  ActivationScope(const ActivationScope&) = delete;
  ActivationScope& operator=(const ActivationScope&) = delete;
};

}  // namespace engine
