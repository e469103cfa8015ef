/*
 * Plays a controller's layered states and writes the blended result to transforms at or below the
 * animator. Bind resolves the clips' tracks to shared bindings and records each one's rest value.
 * Step then advances times, fades and transitions, and Evaluate samples the states, blends the
 * layers over the rest pose and writes it out. The indices in clipBindings_, clipRests_, layers_
 * and triggers_ belong to bound_, so a changed controller needs Bind and ResetLayers together,
 * which EnsureBound sees to. InSight tests a sphere that holds the poses' reach, so the caller can
 * leave Evaluate out for hidden figures.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include <glm/gtx/component_wise.hpp>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/animation/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Animator);

namespace {

// Packs a local property the way track values are laid out, so rest values and samples can be
// mixed slot by slot.
glm::vec4 ReadProperty(const Transform& t, TrackProperty p) {
  switch (p) {
    case TrackProperty::Position:
      return glm::vec4(t.LocalPosition(), 0.0f);
    case TrackProperty::Rotation: {
      const glm::quat& q = t.LocalRotation();
      return {q.x, q.y, q.z, q.w};
    }
    case TrackProperty::Scale:
      return glm::vec4(t.LocalScale(), 0.0f);
  }
  return {};
}

void WriteProperty(Transform& t, TrackProperty p, const glm::vec4& v) {
  switch (p) {
    case TrackProperty::Position:
      t.SetLocalPosition(glm::vec3(v));
      break;
    case TrackProperty::Rotation:
      // Rotations sampled between very close keys are mixed straight and can be slightly short of
      // unit length, hence the normalising here.
      t.SetLocalRotation(UnitRotation(v));
      break;
    case TrackProperty::Scale:
      t.SetLocalScale(glm::vec3(v));
      break;
  }
}

// As WriteProperty, for a value already as the transform takes it (SampleTracksToWrite).
void WriteUnitProperty(Transform& t, TrackProperty p, const glm::vec4& v) {
  if (p == TrackProperty::Rotation) t.SetLocalRotation(glm::quat(v.w, v.x, v.y, v.z));
  else WriteProperty(t, p, v);
}

glm::vec4 Mix(TrackProperty p, const glm::vec4& a, const glm::vec4& b, float t) {
  if (p != TrackProperty::Rotation) return glm::mix(a, b, t);
  glm::quat qa(a.w, a.x, a.y, a.z), qb(b.w, b.x, b.y, b.z);
  glm::quat q = glm::slerp(qa, qb, t);  // glm takes the short way
  return {q.x, q.y, q.z, q.w};
}

// Looks below `root` by bare name, leaving the root itself out. The callback asks to go on only
// while nothing has been found.
Transform* FindByName(Transform& root, std::string_view name) {
  Transform* found = nullptr;
  root.GetGameObject().Walk(true, [&](const GameObject& g) {
    if (&g != &root.GetGameObject() && g.GetName() == name) found = &g.GetTransform();
    return found == nullptr;
  });
  return found;
}

}  // namespace

void Animator::Fields(FieldVisitor& v) {
  v("controller", controller);
  v("updateMode", updateMode);
  v("speed", speed);
  v("cullingMode", cullingMode);
}

void Animator::Awake() { EnsureBound(); }

void Animator::OnEnable() {
  Engine::Current().System<AnimationSystem>().Add(this);
  if (wasDisabled_) {
    // Children may have changed while disabled: bind afresh from the rest pose.
    Bind();
    ResetLayers();
  }
  // Poses the object at once: an animator added while the system is walking its list joins only
  // the next walk.
  Evaluate();
}

void Animator::OnDisable() {
  if (auto* s = Engine::Current().FindSystem<AnimationSystem>()) s->Remove(this);
  // Puts the rest values back, so that the Bind on the next enable reads them and not a pose from
  // the middle of a clip.
  RestorePose();
  wasDisabled_ = true;
}

void Animator::SetController(std::shared_ptr<AnimatorController> c) {
  controller.asset = std::move(c);
  controller.address = controller.asset ? controller.asset->Address() : std::string();
  EnsureBound();
}

bool Animator::EnsureBound() {
  if (controller.Get() != bound_) {
    Bind();
    ResetLayers();
  }
  return bound_ != nullptr;
}

// Messages are compared by their whole text, so each distinct missing state, trigger or path is
// reported once per animator.
void Animator::WarnOnce(const std::string& what) {
  if (std::find(warned_.begin(), warned_.end(), what) != warned_.end()) return;
  warned_.push_back(what);
  std::string where = controller.address.empty() ? std::string() : " (" + controller.address + ")";
  Log::Warning("animation", "Animator on \"", GetGameObject().GetName(), "\"", where, ": ", what);
}

void Animator::Bind() {
  // Has to come before the bindings are cleared: the old ones hold the rest values, and
  // ReadProperty below would otherwise record the current animated pose as the new rest.
  RestorePose();
  // The reach depends on the bound clips, so the next CullingSphere call measures it again.
  reachKind_ = Reach::Unknown;
  bindings_.clear();
  clipBindings_.clear();
  clipRests_.clear();
  bound_ = controller.Get();
  if (!bound_) return;
  Transform& root = GetTransform();
  for (const AnimationClip& clip : bound_->clips) {
    std::vector<int> map;
    for (const AnimationTrack& track : clip.tracks) {
      Transform* target = track.path.empty() ? &root : root.Find(track.path);
      // A bare name that is no direct match may still belong to a deeper descendant; a path with a
      // slash gets no such second try.
      if (!target && track.path.find('/') == std::string::npos) target = FindByName(root, track.path);
      if (!target) {
        WarnOnce("clip \"" + clip.name + "\" animates \"" + track.path + "\", which is not below this object");
        // The -1 keeps the map parallel to clip.tracks, which SampleState and WriteSoleState rely
        // on when they index it by track.
        map.push_back(-1);
        continue;
      }
      // Tracks that drive the same property of the same transform share one binding, whichever
      // clip they come from. That shared slot is what lets two states or layers blend, and it
      // keeps one rest value per property.
      int index = -1;
      for (size_t b = 0; b < bindings_.size(); ++b)
        if (bindings_[b].target.Get() == target && bindings_[b].property == track.property) index = static_cast<int>(b);
      if (index < 0) {
        index = static_cast<int>(bindings_.size());
        bindings_.push_back({Ref<Transform>(target), track.property, ReadProperty(*target, track.property)});
      }
      map.push_back(index);
    }
    clipBindings_.push_back(std::move(map));
  }
  size_t n = bindings_.size();
  // For each clip, the bindings it does not animate: with three bindings and a map of {0, 2} the
  // rest list is {1}. WriteSoleState uses it to send those back to rest.
  for (const std::vector<int>& map : clipBindings_) {
    std::vector<int> rest;
    for (size_t b = 0; b < n; ++b)
      if (std::find(map.begin(), map.end(), static_cast<int>(b)) == map.end()) rest.push_back(static_cast<int>(b));
    clipRests_.push_back(std::move(rest));
  }
  pose_.assign(n, {});
  layerPose_.assign(n, {});
  fromPose_.assign(n, {});
  touched_.assign(n, 0);
  fromTouched_.assign(n, 0);
}

void Animator::ResetLayers() {
  layers_.clear();
  triggers_.clear();
  if (!bound_) return;
  for (size_t i = 0; i < bound_->layers.size(); ++i) {
    LayerRun run;
    run.state = bound_->layers[i].defaultState;
    // The first layer is the base and counts as full weight wherever weights are read, whatever
    // the controller says.
    run.weight = i == 0 ? 1.0f : bound_->layers[i].weight;
    layers_.push_back(run);
  }
  triggers_.assign(bound_->triggers.size(), 0);
}

void Animator::RestorePose() {
  for (const Binding& b : bindings_)
    if (Transform* t = b.target.Get()) WriteProperty(*t, b.property, b.rest);
}

// Not wrapped for loops: 3 seconds into a 2-second state gives 1.5. TryTransitions needs the whole
// loops to tell when an exit time is passed again.
float Animator::Normalized(int layerIndex, int state, float time) const {
  return time / bound_->layers[layerIndex].states[state].length;
}

// Makes `state` current, keeping the old one as `previous` when there is a fade. Only one previous
// state is held, so entering a third state during a fade drops the oldest at once. A normalized
// time of 0.5 in a 2-second state starts it at 1 second.
void Animator::Enter(int layerIndex, int state, float normalizedTime, float fade) {
  LayerRun& run = layers_[layerIndex];
  if (fade > 0 && run.state >= 0) {
    run.previous = run.state;
    run.previousTime = run.time;
    run.fadeElapsed = 0;
    run.fadeDuration = fade;
  } else {
    run.previous = -1;
  }
  run.state = state;
  run.time = normalizedTime * bound_->layers[layerIndex].states[state].length;
}

// Turns a state name into indices, warning once on failure. A negative `layer` searches the layers
// in order and is overwritten with the first that has the state; callers may index layers_ with it
// only after a true return.
bool Animator::Resolve(std::string_view state, int& layer, int& stateIndex) {
  if (!EnsureBound()) {
    WarnOnce("Play(\"" + std::string(state) + "\") without a controller");
    return false;
  }
  if (layer >= LayerCount()) {
    WarnOnce("Play(\"" + std::string(state) + "\") on layer " + std::to_string(layer) + ", which does not exist");
    return false;
  }
  stateIndex = -1;
  if (layer < 0) {
    for (int l = 0; l < LayerCount() && stateIndex < 0; ++l)
      if ((stateIndex = bound_->layers[l].FindState(state)) >= 0) layer = l;
  } else {
    stateIndex = bound_->layers[layer].FindState(state);
  }
  if (stateIndex < 0) {
    WarnOnce("no state named \"" + std::string(state) + "\"" +
             (layer >= 0 ? " on layer " + std::to_string(layer) : std::string()));
    return false;
  }
  return true;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  int stateIndex;
  if (!Resolve(state, layer, stateIndex)) return;
  // A negative time means carry on if this state is already playing, and start from 0 otherwise.
  // An explicit 0 restarts it.
  if (normalizedTime < 0) {
    if (layers_[layer].state == stateIndex) return;
    normalizedTime = 0;
  }
  Enter(layer, stateIndex, normalizedTime, 0);
}

void Animator::CrossFade(std::string_view state, float seconds, int layer, float normalizedTime) {
  int stateIndex;
  if (!Resolve(state, layer, stateIndex)) return;
  // Unlike Play, this restarts a state that is already current, fading from its old time to its
  // new one. With `seconds` at 0, Enter cuts straight over.
  Enter(layer, stateIndex, std::max(0.0f, normalizedTime), seconds);
}

void Animator::SetTrigger(std::string_view name) {
  if (!EnsureBound()) return;
  int t = bound_->FindTrigger(name);
  if (t < 0) {
    WarnOnce("no trigger named \"" + std::string(name) + "\"");
    return;
  }
  // Stays set until a transition uses it, ResetTrigger clears it or ResetLayers starts over.
  triggers_[t] = 1;
}

void Animator::ResetTrigger(std::string_view name) {
  if (!EnsureBound()) return;
  int t = bound_->FindTrigger(name);
  if (t >= 0) triggers_[t] = 0;
}

bool Animator::IsTriggerSet(std::string_view name) const {
  if (!bound_) return false;
  int t = bound_->FindTrigger(name);
  return t >= 0 && static_cast<size_t>(t) < triggers_.size() && triggers_[t];
}

int Animator::GetLayerIndex(std::string_view name) const {
  if (!bound_) return -1;
  for (size_t i = 0; i < bound_->layers.size(); ++i)
    if (bound_->layers[i].name == name) return static_cast<int>(i);
  return -1;
}

void Animator::SetLayerWeight(int layer, float weight) {
  EnsureBound();
  if (layer < 0 || layer >= LayerCount()) {
    WarnOnce("SetLayerWeight on layer " + std::to_string(layer) + ", which does not exist");
    return;
  }
  layers_[layer].weight = std::clamp(weight, 0.0f, 1.0f);
}

float Animator::GetLayerWeight(int layer) const {
  if (layer < 0 || layer >= LayerCount()) return 0.0f;
  return layer == 0 ? 1.0f : layers_[layer].weight;
}

const std::string& Animator::GetCurrentStateName(int layer) const {
  static const std::string none;
  if (layer < 0 || layer >= LayerCount() || layers_[layer].state < 0) return none;
  return bound_->layers[layer].states[layers_[layer].state].name;
}

float Animator::GetCurrentNormalizedTime(int layer) const {
  if (layer < 0 || layer >= LayerCount() || layers_[layer].state < 0) return 0.0f;
  return Normalized(layer, layers_[layer].state, layers_[layer].time);
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < LayerCount() && layers_[layer].previous >= 0;
}

// Takes at most one transition per call, the first whose conditions hold. `previousNormalized` is
// the state's time before this step, which the looping exit test compares with the time now. Step
// calls this only with a current state, so run.state is a valid index.
bool Animator::TryTransitions(int layerIndex, float previousNormalized) {
  LayerRun& run = layers_[layerIndex];
  const AnimatorLayer& layer = bound_->layers[layerIndex];
  const AnimatorState& state = layer.states[run.state];
  float norm = Normalized(layerIndex, run.state, run.time);
  // Any-state transitions are looked at first, then those of the current state, in file order.
  for (int pass = 0; pass < 2; ++pass) {
    for (const AnimatorTransition& tr : layer.transitions) {
      // A `from` of -1 stands for any state: the first pass takes only those, the second only the
      // ones leaving the current state.
      if (pass == 0 ? tr.from != -1 : tr.from != run.state) continue;
      if (tr.from == -1 && tr.to == run.state && !tr.canTransitionToSelf) continue;
      bool ok = true;
      // With an exit time of 0.75, a loop going from 1.7 to 1.8 passes it: floor(1.05) is 1 and
      // floor(0.95) is 0. A state that does not loop keeps meeting the condition once past it, so
      // a trigger set later still fires, while in a loop it waits for the next crossing.
      if (tr.exitTime >= 0) {
        // A looping state passes its exit time once per loop.
        ok = state.loop ? std::floor(norm - tr.exitTime) > std::floor(previousNormalized - tr.exitTime)
                        : norm >= tr.exitTime;
      }
      if (ok && tr.trigger >= 0) ok = triggers_[tr.trigger] != 0;
      if (!ok) continue;
      // Used up only when every condition holds, so a trigger waiting for an exit time stays set.
      // Triggers are shared by the layers, and one taken by a lower layer is gone for the higher
      // ones in the same step.
      if (tr.trigger >= 0) triggers_[tr.trigger] = 0;
      Enter(layerIndex, tr.to, 0.0f, tr.duration);
      return true;
    }
  }
  return false;
}

void Animator::Step(float dt) {
  if (!EnsureBound()) return;
  float step = dt * speed;
  for (int l = 0; l < LayerCount(); ++l) {
    LayerRun& run = layers_[l];
    if (run.state < 0) continue;
    const AnimatorLayer& layer = bound_->layers[l];
    // A layer without transitions (a prop's one looping state) has no exit time to pass.
    const bool transitions = !layer.transitions.empty();
    float before = transitions ? Normalized(l, run.state, run.time) : 0.0f;
    // Time runs on without wrapping, and ClipTime folds it when sampling. A negative speed plays
    // backwards.
    run.time += step * layer.states[run.state].speed;
    if (run.previous >= 0) {
      run.previousTime += step * layer.states[run.previous].speed;
      // The fade counts the size of the step, so it also finishes when time runs backwards. It
      // ignores the states' own speeds.
      run.fadeElapsed += std::abs(step);
      if (run.fadeElapsed >= run.fadeDuration) run.previous = -1;
    }
    if (transitions) TryTransitions(l, before);
  }
}

// Maps state time to clip time, stretching the clip over the state's length. Time 5 in a looping
// 2-second state folds to 1, which is 0.5 in a 1-second clip. The floor also folds negative times:
// -0.5 becomes 1.5.
float Animator::ClipTime(const AnimatorState& st, const AnimationClip& clip, float time) {
  // The time within the loop; a floor is a few instructions where fmod is a library loop.
  float t = std::clamp(st.loop ? time - st.length * std::floor(time / st.length) : time, 0.0f, st.length);
  return t / st.length * clip.length;
}

// Writes only the slots the clip animates and marks them in `touched`; it clears neither vector.
// Callers fill `out` with the pose below beforehand, so slots the clip leaves alone, or a state
// without a clip, show that pose.
void Animator::SampleState(int layerIndex, int state, float time, uint64_t pass, std::vector<glm::vec4>& out,
                           std::vector<char>& touched) {
  const AnimatorState& st = bound_->layers[layerIndex].states[state];
  if (st.clip < 0) return;
  const AnimationClip& clip = bound_->clips[st.clip];
  const std::vector<int>& map = clipBindings_[st.clip];
  const std::vector<glm::vec4>& sampled = clip.SampleTracks(ClipTime(st, clip, time), pass);
  for (size_t k = 0; k < sampled.size(); ++k) {
    int b = map[k];
    if (b < 0) continue;
    out[b] = sampled[k];
    touched[b] = 1;
  }
}

// One state alone sets the pose (a prop's loop, a figure running with no punch on): its samples
// go straight to the transforms and the rest of the bindings to their rest pose, the same values
// the general blend below gives, without staging them.
bool Animator::WriteSoleState(uint64_t samplePass) {
  int sole = -1;
  for (int l = 0; l < LayerCount(); ++l) {
    const LayerRun& run = layers_[l];
    const float weight = l == 0 ? 1.0f : run.weight;
    if (run.state < 0 || weight <= 0) continue;
    // A second contributing layer, a partial weight or a running fade needs the general blend.
    // Every false return comes before the first write, so Evaluate can take over from an untouched
    // pose.
    if (sole >= 0 || weight < 1 || (run.previous >= 0 && run.fadeDuration > 0)) return false;
    sole = l;
  }
  if (sole < 0) return false;
  const LayerRun& run = layers_[sole];
  const AnimatorState& st = bound_->layers[sole].states[run.state];
  if (st.clip < 0) return false;
  const AnimationClip& clip = bound_->clips[st.clip];
  const std::vector<glm::vec4>& sampled = clip.SampleTracksToWrite(ClipTime(st, clip, run.time), samplePass);
  // An earlier state may have moved these bindings, and they would stay where it left them if only
  // the sampled ones were written.
  for (int b : clipRests_[st.clip])
    if (Transform* t = bindings_[b].target.Get()) WriteProperty(*t, bindings_[b].property, bindings_[b].rest);
  const std::vector<int>& map = clipBindings_[st.clip];
  for (size_t k = 0; k < sampled.size(); ++k) {
    if (map[k] < 0) continue;
    const Binding& binding = bindings_[map[k]];
    if (Transform* t = binding.target.Get()) WriteUnitProperty(*t, binding.property, sampled[k]);
  }
  return true;
}

void Animator::Evaluate(uint64_t samplePass) {
  // Cleared even when there is nothing to write, so OnCamera does not come back for this animator
  // in the same frame.
  poseStale_ = false;
  if (!bound_ || bindings_.empty() || WriteSoleState(samplePass)) return;
  size_t n = bindings_.size();
  // Each evaluation starts from rest, not from the last result, so partial weights do not pile up
  // from frame to frame.
  for (size_t b = 0; b < n; ++b) pose_[b] = bindings_[b].rest;
  for (int l = 0; l < LayerCount(); ++l) {
    LayerRun& run = layers_[l];
    float weight = l == 0 ? 1.0f : run.weight;
    if (run.state < 0 || weight <= 0) continue;
    if (weight >= 1 && (run.previous < 0 || run.fadeDuration <= 0)) {
      // Nothing to blend: what the state samples is the pose (touched_ is refilled before use).
      SampleState(l, run.state, run.time, samplePass, pose_, touched_);
      continue;
    }
    // The layer starts as a copy of what lies below it, so a slot that only one side of a fade
    // animates blends with the lower layers' value.
    layerPose_ = pose_;
    std::fill(touched_.begin(), touched_.end(), 0);
    SampleState(l, run.state, run.time, samplePass, layerPose_, touched_);
    if (run.previous >= 0 && run.fadeDuration > 0) {
      fromPose_ = pose_;
      std::fill(fromTouched_.begin(), fromTouched_.end(), 0);
      SampleState(l, run.previous, run.previousTime, samplePass, fromPose_, fromTouched_);
      float f = std::clamp(run.fadeElapsed / run.fadeDuration, 0.0f, 1.0f);
      for (size_t b = 0; b < n; ++b)
        if (touched_[b] || fromTouched_[b]) {
          // Say the slot is 0 below, the new state sets it to 10 and the old state leaves it
          // alone. At 0.1 of a 0.4-second fade f is 0.25, giving 2.5, and a layer weight of 0.5
          // then brings the pose to 1.25.
          layerPose_[b] = Mix(bindings_[b].property, fromPose_[b], layerPose_[b], f);
          touched_[b] = 1;
        }
    }
    for (size_t b = 0; b < n; ++b)
      if (touched_[b]) pose_[b] = weight >= 1 ? layerPose_[b] : Mix(bindings_[b].property, pose_[b], layerPose_[b], weight);
  }
  for (size_t b = 0; b < n; ++b)
    if (Transform* t = bindings_[b].target.Get()) WriteProperty(*t, bindings_[b].property, pose_[b]);
}

// The farthest a point of some mesh can lie from the origin of the space the animator stands in:
// walking down from it, each transform adds the longest local offset it can have (at rest or in
// any key) times the largest scale above it, and a mesh adds its box's far corner. Rotations keep
// lengths, so every pose of every clip lies inside.
void Animator::MeasureReach() {
  // Starts as never culled, so each early return below leaves the animator in sight.
  reachKind_ = Reach::Always;
  reach_ = 0;
  if (cullingMode == AnimatorCullingMode::AlwaysAnimate || !bound_) return;
  Transform& root = GetTransform();
  struct Extremes {
    const Transform* target;
    float offset, scale;
  };
  std::vector<Extremes> animated;
  auto extremesOf = [&](const Transform* t) -> Extremes& {
    // A linear search over the transforms met so far. The reference holds only until another call
    // adds an entry, as that may move the vector's storage.
    for (Extremes& e : animated)
      if (e.target == t) return e;
    animated.push_back({t, glm::length(t->LocalPosition()), glm::compMax(glm::abs(t->LocalScale()))});
    return animated.back();
  };
  for (const Binding& b : bindings_)
    if (const Transform* t = b.target.Get()) {
      Extremes& e = extremesOf(t);
      if (b.property == TrackProperty::Position) e.offset = std::max(e.offset, glm::length(glm::vec3(b.rest)));
      if (b.property == TrackProperty::Scale) e.scale = std::max(e.scale, glm::compMax(glm::abs(glm::vec3(b.rest))));
    }
  for (size_t c = 0; c < bound_->clips.size(); ++c) {
    const AnimationClip& clip = bound_->clips[c];
    for (size_t k = 0; k < clip.tracks.size(); ++k) {
      int b = clipBindings_[c][k];
      const Transform* t = b < 0 ? nullptr : bindings_[static_cast<size_t>(b)].target.Get();
      if (!t || clip.tracks[k].property == TrackProperty::Rotation) continue;
      Extremes& e = extremesOf(t);
      // Looking at the keys is enough: a straight mix of two positions is no longer than the
      // longer one, and a mixed scale no larger than the larger one.
      for (const glm::vec4& v : clip.tracks[k].values) {
        if (clip.tracks[k].property == TrackProperty::Position) e.offset = std::max(e.offset, glm::length(glm::vec3(v)));
        else e.scale = std::max(e.scale, glm::compMax(glm::abs(glm::vec3(v))));
      }
    }
  }
  auto extremes = [&](const Transform& t) {
    for (const Extremes& e : animated)
      if (e.target == &t) return e;
    return Extremes{&t, glm::length(t.LocalPosition()), glm::compMax(glm::abs(t.LocalScale()))};
  };
  // Clips that move the animator's own transform measure from its parent.
  reachFromParent_ = std::any_of(animated.begin(), animated.end(), [&](const Extremes& e) { return e.target == &root; });
  bool meshes = false, others = false;
  float reach = 0;
  auto visit = [&](auto& self, const GameObject& g, float offset, float scale) -> void {
    // Any component besides the transform, this animator and mesh renderers ends the measuring,
    // and the animator is then posed every frame.
    for (const auto& c : g.Components()) {
      if (c.get() == &g.GetTransform() || c.get() == this) continue;
      auto* mesh = dynamic_cast<const MeshRenderer*>(c.get());
      if (!mesh) {
        others = true;  // something that may act on where it is
        return;
      }
      if (const MeshData* data = mesh->Mesh()) {
        const MeshData::Box& box = data->LocalBox();
        // The box centre's distance plus its half diagonal bounds every corner, however it is
        // turned. Offset 2, scale 3, centre 0.5 from the mesh's origin and extent 1 long give 2 +
        // 3 * 1.5 = 6.5.
        reach = std::max(reach, offset + scale * (glm::length(box.center) + glm::length(box.extent)));
        meshes = true;
      }
    }
    for (const auto& child : g.GetTransform().ChildObjects()) {
      Extremes e = extremes(child->GetTransform());
      // A child's offset is in its parent's space, so it takes the scale above but not the child's
      // own. Under offset 2 and scale 3, a child with offset 1 and scale 2 goes on with offset 5
      // and scale 6.
      self(self, *child, offset + scale * e.offset, scale * e.scale);
      if (others) return;
    }
  };
  Extremes own = extremes(root);
  if (reachFromParent_) visit(visit, GetGameObject(), own.offset, own.scale);
  else visit(visit, GetGameObject(), 0.0f, 1.0f);
  if (others || !meshes) return;
  reachKind_ = Reach::Meshes;
  reach_ = reach;
}

// Gives a world-space sphere around every pose, or returns false when there is no such bound. The
// reach is measured on first use and kept until Bind resets it; only the placing is done per call.
bool Animator::CullingSphere(glm::vec3& center, float& radius) {
  if (reachKind_ == Reach::Unknown) MeasureReach();
  if (reachKind_ != Reach::Meshes) return false;
  // Placed through an ancestor's matrix, not the animator's own: reading a matrix keeps it worked
  // out from then on, and a hidden figure's own one is wanted by nothing else.
  const Transform& own = GetTransform();
  // When clips move the animator itself, its offset and scale are already part of reach_, so the
  // sphere is placed from the parent. Without a parent that leaves the world origin and scale 1.
  const Transform* placed = reachFromParent_ ? own.Parent() : &own;
  const Transform* parent = placed ? placed->Parent() : nullptr;
  glm::vec3 origin(0.0f);
  float scale = 1.0f;
  auto readPlaced = [&] {
    if (!placed) return;
    origin = placed->LocalPosition();
    const glm::vec3& s = placed->LocalScale();
    scale = std::max(std::abs(s.x), std::max(std::abs(s.y), std::abs(s.z)));
  };
  if (!parent) {
    readPlaced();
    center = origin;
    radius = reach_ * scale;
    return true;
  }
  // One more level by hand, from the parent's own place: a figure under an enemy under a sliding
  // chunk reads only the chunk's matrix, which the chunk's own code reads anyway, and the
  // chunk's next move has no worked-out children to mark. What the step gives stands while both
  // local poses do, so an enemy standing on its chunk works it out once.
  if (const Transform* above = parent->Parent()) {
    if (placed->LocalVersion() != hopPlaced_ || parent->LocalVersion() != hopParent_) {
      readPlaced();
      const glm::vec3& s = parent->LocalScale();
      // The parent's scale, rotation and position applied by hand: an origin of (1, 0, 0) under a
      // parent at (10, 0, 0) with scale 2 and no turn lands at (12, 0, 0).
      hopOrigin_ = parent->LocalPosition() + parent->LocalRotation() * (s * origin);
      hopScale_ = scale * std::max(std::abs(s.x), std::max(std::abs(s.y), std::abs(s.z)));
      hopPlaced_ = placed->LocalVersion();
      hopParent_ = parent->LocalVersion();
    }
    origin = hopOrigin_;
    scale = hopScale_;
    parent = above;
  } else {
    readPlaced();
  }
  const glm::mat4& m = parent->LocalToWorld();
  if (const uint64_t axes = parent->AxesVersion(); axes != scaleAxes_) {
    scaleAxes_ = axes;
    // The longest of the matrix's three axes is its largest stretch, which keeps the sphere big
    // enough under uneven scale. The square root is taken again only when the axes' version
    // changes, not when the parent merely moves.
    worldScale_ = std::sqrt(std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])), glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                                      glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
  }
  center = glm::vec3(m[0]) * origin.x + glm::vec3(m[1]) * origin.y + glm::vec3(m[2]) * origin.z + glm::vec3(m[3]);
  radius = reach_ * scale * worldScale_;
  return true;
}

// The planes face inwards, so the sphere is out once its centre lies more than its radius behind
// any one of them: with radius 2, a distance of -1.5 still counts as seen and -2.5 does not. A
// sphere just outside a corner of the volume can pass, which costs a pose but hides nothing.
bool Animator::InSight(const SightPlanes& view) {
  glm::vec3 c;
  float r;
  if (!CullingSphere(c, r)) return true;
#if defined(__SSE2__)
  // Four planes at a time, each sum in the order the plain loop below takes, so the same bits.
  const __m128 cx = _mm_set1_ps(c.x), cy = _mm_set1_ps(c.y), cz = _mm_set1_ps(c.z), reach = _mm_set1_ps(-r);
  // Eight entries are read from each array, while ViewVolume sets six and leaves the others zero.
  // A zero plane gives distance 0, which is never below -r, so the spare lanes reject nothing.
  for (int i = 0; i < 8; i += 4) {
    const __m128 d = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_loadu_ps(view.x + i), cx), _mm_mul_ps(_mm_loadu_ps(view.y + i), cy)),
                                           _mm_mul_ps(_mm_loadu_ps(view.z + i), cz)),
                                _mm_loadu_ps(view.w + i));
    if (_mm_movemask_ps(_mm_cmplt_ps(d, reach)) != 0) return false;
  }
  return true;
#else
  // Near and far come first: what lies past the far plane or behind the eye is out at once.
  for (int i = 0; i < SightPlanes::kPlanes; ++i)
    if (view.x[i] * c.x + view.y[i] * c.y + view.z[i] * c.z + view.w[i] < -r) return false;
  return true;
#endif
}

}  // namespace engine
