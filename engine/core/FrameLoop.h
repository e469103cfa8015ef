#pragma once
// One frame, in this order:
//   1. time       unscaled delta (clamped to maximumDeltaTime); scaled = unscaled x time scale
//   2. input      touches and keys for this frame; systems' OnInput (UI pointer events)
//   3. assets     systems' OnAssetCompletions: finished loads call back here, in finish order
//   4. fixed      while the accumulated scaled time allows (at most maxFixedStepsPerFrame steps,
//                 the surplus is dropped): pending Starts, FixedUpdate, systems' OnFixedStep
//                 (physics: sync moved transforms, step, trigger callbacks). None at time scale 0.
//   5. update     pending Starts (then systems' OnStartsRun, when any ran), then Update
//   6. routines   routines whose wait is over, then due delayed calls
//   7. tweens     systems' OnTweens
//   8. animate    systems' OnAnimate (animators, particles, audio)
//   9. late       LateUpdate
//  10. camera     systems' OnCamera (the brain picks and places the camera)
//  11. render     systems' OnRender
//  12. cleanup    destroyed objects are freed; a pending scene replacement runs; OnEndOfFrame
// Behaviours enabled during a pass join from the next pass; destroyed ones leave at once.
// Each frame hook has its own list: a behaviour whose type says it does not override a hook
// (ENGINE_COMPONENT) never joins that list, and one that cannot say leaves it the first time it
// is called, so colliders and handlers cost nothing per frame. Each system phase likewise walks
// only the systems that take part in it (EngineSystem.h), and idle input, routines and cleanup
// cost a test each.
#include <cstdint>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"

namespace engine {

class Behaviour;
class GameObject;
class Component;
class Engine;

enum FrameHook : int { kFixedUpdateHook, kUpdateHook, kLateUpdateHook, kFrameHookCount };

class FrameLoop {
 public:
  explicit FrameLoop(Engine& engine) : engine_(engine) {}

  void Frame(float unscaledDelta);
  // One Update pass on its own, for benchmarks and tools.
  void DispatchUpdate();

  // Book-keeping called by behaviours and objects.
  void OnBehaviourEnabled(Behaviour& b);
  void OnBehaviourDisabled(Behaviour& b);
  void QueueDestroyed(GameObject& go);
  void QueueDestroyed(Component& c);
  // Frees everything destroyed so far.
  void FlushDestroyed();

  size_t EnabledBehaviourCount() const { return enabledCount_; }
  // Behaviours now in the list of a frame hook (those that may override it).
  size_t ListedCount(FrameHook hook) const;

 private:
  struct HookList {
    std::vector<Behaviour*> items;  // in enable order; nullptr where removed
    size_t holes = 0;
    uint32_t compactions = 0;  // bumped whenever the holes are closed and slots move
  };

  void RunStarts();
  template <FrameHook hook>
  [[gnu::always_inline]] inline void Dispatch();
  void Unlist(FrameHook hook, Behaviour& b);
  void CompactLists();
  void FreeDestroyed();

  Engine& engine_;
  HookList lists_[kFrameHookCount];
  std::vector<Ref<Behaviour>> startQueue_;
  std::vector<GameObject*> destroyedObjects_;
  std::vector<Component*> destroyedComponents_;
  size_t enabledCount_ = 0;
  int dispatchDepth_ = 0;
  bool compactDue_ = false;  // some list has holes
  double fixedAccumulator_ = 0;
};

}  // namespace engine
