#pragma once
// A service that plugs into the frame: physics, animation, UI events, rendering and so on.
// Each hook runs at its place in FrameLoop's order; systems run in ascending Order().
namespace engine {

class Scene;

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual int Order() const { return 0; }

  virtual void OnInput() {}                  // after input is read: pointer events, UI
  virtual void OnAssetCompletions() {}       // deliver finished loads
  virtual void OnFixedStep(float /*dt*/) {}  // after FixedUpdate: physics step and triggers
  virtual void OnTweens() {}                 // after Update and routines
  virtual void OnAnimate() {}                // animators, particles, audio
  virtual void OnCamera() {}                 // after LateUpdate: camera brains
  virtual void OnRender() {}
  virtual void OnEndOfFrame() {}             // after destruction and scene replacement
  virtual void OnBeforeSceneReplace() {}
  virtual void OnSceneReplaced(Scene&) {}
};

}  // namespace engine
