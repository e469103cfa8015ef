#pragma once
// A service that plugs into the frame: physics, animation, UI events, rendering and so on.
// Each hook runs at its place in FrameLoop's order; systems run in ascending Order().
// A phase walks only the systems that take part in it: one whose type leaves a frame hook
// alone drops out of that phase the first time the base hook runs, and one with nothing to do
// for a while can Sleep a phase and Wake it when work arrives.
#include <cstdint>

namespace engine {

class Engine;
class Scene;

// The frame phases a system may take part in.
enum SystemPhase : uint8_t {
  kInputPhase,
  kAssetPhase,
  kFixedStepPhase,
  kTweenPhase,
  kAnimatePhase,
  kCameraPhase,
  kRenderPhase,
  kEndOfFramePhase,
  kSystemPhaseCount
};

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual int Order() const { return 0; }

  virtual void OnInput() { Leave(kInputPhase); }               // after input is read: pointer events, UI
  virtual void OnAssetCompletions() { Leave(kAssetPhase); }    // deliver finished loads
  virtual void OnFixedStep(float /*dt*/) { Leave(kFixedStepPhase); }  // after FixedUpdate: physics
  virtual void OnTweens() { Leave(kTweenPhase); }              // after Update and routines
  virtual void OnAnimate() { Leave(kAnimatePhase); }           // animators, particles, audio
  virtual void OnCamera() { Leave(kCameraPhase); }             // after LateUpdate: camera brains
  virtual void OnRender() { Leave(kRenderPhase); }
  virtual void OnEndOfFrame() { Leave(kEndOfFramePhase); }     // after destruction and scene replacement
  // After a frame's pending Starts ran (not a phase: Starts run only in frames that made
  // something): what they built may be readied before the frame goes on.
  virtual void OnStartsRun() {}
  virtual void OnBeforeSceneReplace() {}
  virtual void OnSceneReplaced(Scene&) {}

  // Whether the phase's walk calls this system (from that phase's next walk on).
  bool InPhase(SystemPhase p) const { return (hooks_ & awake_ & Bit(p)) != 0; }

 protected:
  // Main thread only. A sleeping phase is skipped until woken; both take effect at the phase's
  // next walk, so a system woken during its own hook keeps its place.
  void Sleep(SystemPhase p) {
    if (awake_ & Bit(p)) SetAwake(p, false);
  }
  void Wake(SystemPhase p) {
    if (!(awake_ & Bit(p))) SetAwake(p, true);
  }

 private:
  friend class Engine;
  static constexpr uint8_t Bit(SystemPhase p) { return static_cast<uint8_t>(1u << p); }
  void Leave(SystemPhase p);
  void SetAwake(SystemPhase p, bool awake);

  Engine* engine_ = nullptr;  // set when it joins an engine
  uint8_t hooks_ = 0xff;      // cleared by the base hooks: the type does nothing there
  uint8_t awake_ = 0xff;
};

}  // namespace engine
