#pragma once
// Plays an AnimatorController on this object's child transforms. Each layer runs one state at
// a time (cross-fading on transitions with a duration); layer 0 sets the pose, higher layers
// override the transforms their clips animate, mixed in by the layer's weight. Transforms
// that some clip animates but the current states do not return to the pose they had when the
// animator bound them.
//
// Triggers stay set until a transition uses them (or ResetTrigger). Play switches at once;
// queries see the new state immediately and the pose follows at the next animation step.
// Disabling the animator puts the bound transforms back in their rest pose; enabling it starts
// every layer in its default state again.
//
// An animator nobody sees keeps its times, states and transitions going every step but leaves
// its pose unwritten (see AnimationSystem); the pose is a function of the times alone, so the
// first evaluation once it is seen again writes exactly what an animator evaluated every frame
// would show. Only animators whose subtree holds nothing but meshes are left so: one that moves
// a collider, a particle system, a camera or a behaviour always writes its pose, as does one with
// `cullingMode` AlwaysAnimate.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/animation/AnimatorController.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

namespace engine {

enum class AnimatorUpdateMode { Normal, UnscaledTime };
enum class AnimatorCullingMode { AlwaysAnimate, CullUpdateTransforms };

// A view volume as six planes facing inwards with unit normals (near, far, then the sides), each
// coordinate in a row of its own, so four planes are tried at once. The last two of each row
// are a plane nothing lies behind, filling the second four.
struct SightPlanes {
  static constexpr int kPlanes = 6;
  float x[8] = {}, y[8] = {}, z[8] = {}, w[8] = {0, 0, 0, 0, 0, 0, kNowhere, kNowhere};
  static constexpr float kNowhere = 3.0e38f;
};

class Animator : public Behaviour {
  ENGINE_COMPONENT(Animator)
 public:
  // Play's default: keep a state that is already current, else start it from 0.
  static constexpr float kKeepTime = -1.0f;

  void Fields(FieldVisitor& v) override;

  AssetRef<AnimatorController> controller;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  float speed = 1.0f;
  AnimatorCullingMode cullingMode = AnimatorCullingMode::CullUpdateTransforms;

  void SetController(std::shared_ptr<AnimatorController> c);
  const AnimatorController* Controller() const { return controller.Get(); }

  // Switches `layer` (-1: the first layer that has the state) to `state` at `normalizedTime`.
  void Play(std::string_view state, int layer = -1, float normalizedTime = kKeepTime);
  // Fades to `state` over `seconds`.
  void CrossFade(std::string_view state, float seconds, int layer = -1, float normalizedTime = 0.0f);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const;

  int LayerCount() const { return static_cast<int>(layers_.size()); }
  int GetLayerIndex(std::string_view name) const;
  void SetLayerWeight(int layer, float weight);
  float GetLayerWeight(int layer) const;

  // Empty when the layer does not exist.
  const std::string& GetCurrentStateName(int layer) const;
  bool IsInState(int layer, std::string_view state) const { return GetCurrentStateName(layer) == state; }
  // Seconds in the state over its length: the integer part counts loops, above 1 a one-shot
  // state has ended. 0 when the layer does not exist.
  float GetCurrentNormalizedTime(int layer) const;
  bool IsInTransition(int layer) const;

  // One animation step of `dt` seconds (already chosen by the update mode): time, transitions,
  // then the pose.
  void Advance(float dt) {
    Step(dt);
    Evaluate();
  }
  // The times and transitions of one step, without writing the pose.
  void Step(float dt);
  // Writes the pose for the current times without advancing. Animators evaluated with the same
  // `samplePass` (AnimationClip::NewPass) share what their clips sample at equal times.
  void Evaluate(uint64_t samplePass = 0);
  // Whether the last step left the pose unwritten (the animator was out of sight).
  bool PoseStale() const { return poseStale_; }
  void MarkPoseStale() { poseStale_ = true; }
  // Whether the camera saw it when last asked (the animation system asks once a frame).
  bool Seen() const { return seen_; }
  void SetSeen(bool seen) { seen_ = seen; }

  // A sphere in the world that holds every mesh below the animator in every pose its clips can
  // give, for telling whether it can be seen; false when the animator must write its pose
  // whether seen or not (see above).
  bool CullingSphere(glm::vec3& center, float& radius);
  // Whether the sphere reaches into `view` (always true when there is no sphere).
  bool InSight(const SightPlanes& view);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Binding {
    Ref<Transform> target;
    TrackProperty property;
    glm::vec4 rest;
  };
  struct LayerRun {
    int state = -1;
    float time = 0;  // seconds into the state
    int previous = -1;
    float previousTime = 0;
    float fadeElapsed = 0;
    float fadeDuration = 0;
    float weight = 1;
  };

  bool EnsureBound();
  bool Resolve(std::string_view state, int& layer, int& stateIndex);
  void Bind();
  void ResetLayers();
  void RestorePose();
  void Enter(int layerIndex, int state, float normalizedTime, float fade);
  bool TryTransitions(int layerIndex, float previousNormalized);
  void SampleState(int layerIndex, int state, float time, uint64_t pass, std::vector<glm::vec4>& out,
                   std::vector<char>& touched);
  static float ClipTime(const AnimatorState& st, const AnimationClip& clip, float time);
  bool WriteSoleState(uint64_t samplePass);
  float Normalized(int layerIndex, int state, float time) const;
  void WarnOnce(const std::string& what);
  void MeasureReach();

  const AnimatorController* bound_ = nullptr;
  std::vector<Binding> bindings_;
  std::vector<std::vector<int>> clipBindings_;  // per clip, per track: binding index or -1
  std::vector<std::vector<int>> clipRests_;     // per clip, the bindings none of its tracks set
  std::vector<LayerRun> layers_;
  std::vector<char> triggers_;
  std::vector<glm::vec4> pose_, layerPose_, fromPose_;
  std::vector<char> touched_, fromTouched_;
  std::vector<std::string> warned_;
  bool wasDisabled_ = false;
  bool poseStale_ = false;
  bool seen_ = true;
  // What CullingSphere works from, measured once per binding: the farthest any mesh can reach
  // from the origin of the animator's transform (or of its parent, when the clips move the
  // animator's own transform), in that space's units.
  enum class Reach : uint8_t { Unknown, Meshes, Always };
  Reach reachKind_ = Reach::Unknown;
  bool reachFromParent_ = false;
  float reach_ = 0;
  uint64_t scaleAxes_ = 0;  // AxesVersion the world scale below was read at
  float worldScale_ = 1;
  // The sphere's place and scale in the grandparent's space, and the LocalVersions of the two
  // transforms it was worked out from.
  uint64_t hopPlaced_ = 0, hopParent_ = 0;
  glm::vec3 hopOrigin_{0.0f};
  float hopScale_ = 1;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::AnimatorUpdateMode, "Normal", "UnscaledTime");
ENGINE_ENUM_NAMES(engine::AnimatorCullingMode, "AlwaysAnimate", "CullUpdateTransforms");
