#include "engine/core/FrameLoop.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"

namespace engine {

void FrameLoop::Frame(float unscaledDelta) {
  TimeState& t = engine_.GetTime();
  Engine& e = engine_;

  // 1. time
  float unscaled = std::clamp(unscaledDelta, 0.0f, t.maximumDeltaTime);
  ++t.frameCount;
  t.unscaledDeltaTime = unscaled;
  t.deltaTime = unscaled * t.timeScale;
  t.unscaledTime += unscaled;
  t.time += t.deltaTime;

  // 2. input
  e.GetInput().BeginFrame();
  e.ForEachInPhase<kInputPhase>([](EngineSystem& s) { s.OnInput(); });

  // 3. asset completions
  e.ForEachInPhase<kAssetPhase>([](EngineSystem& s) { s.OnAssetCompletions(); });

  // 4. fixed steps
  if (t.timeScale > 0) {
    fixedAccumulator_ += t.deltaTime;
    int steps = 0;
    while (fixedAccumulator_ >= t.fixedDeltaTime) {
      if (steps == t.maxFixedStepsPerFrame) {
        fixedAccumulator_ = std::fmod(fixedAccumulator_, static_cast<double>(t.fixedDeltaTime));
        break;
      }
      t.inFixedStep = true;
      t.fixedTime += t.fixedDeltaTime;
      if (!startQueue_.empty()) RunStarts();
      Dispatch<kFixedUpdateHook>();
      const float dt = t.fixedDeltaTime;
      e.ForEachInPhase<kFixedStepPhase>([dt](EngineSystem& s) { s.OnFixedStep(dt); });
      t.inFixedStep = false;
      fixedAccumulator_ -= t.fixedDeltaTime;
      ++steps;
    }
  }

  // 5. update
  if (!startQueue_.empty()) RunStarts();
  Dispatch<kUpdateHook>();

  // 6. routines and delayed calls
  e.Routines().Tick();

  // 7-8. tweens, animation
  e.ForEachInPhase<kTweenPhase>([](EngineSystem& s) { s.OnTweens(); });
  e.ForEachInPhase<kAnimatePhase>([](EngineSystem& s) { s.OnAnimate(); });

  // 9. late update
  Dispatch<kLateUpdateHook>();

  // 10-11. camera, render
  e.ForEachInPhase<kCameraPhase>([](EngineSystem& s) { s.OnCamera(); });
  e.ForEachInPhase<kRenderPhase>([](EngineSystem& s) { s.OnRender(); });

  // 12. cleanup
  FlushDestroyed();
  SceneManager& scenes = e.Scenes();
  if (scenes.HasPendingReplace() && scenes.ApplyPendingReplace([this] { FlushDestroyed(); })) FlushDestroyed();
  e.ForEachInPhase<kEndOfFramePhase>([](EngineSystem& s) { s.OnEndOfFrame(); });
  if (compactDue_) CompactLists();
}

void FrameLoop::DispatchUpdate() { Dispatch<kUpdateHook>(); }

template <FrameHook hook>
void FrameLoop::Dispatch() {
  ++dispatchDepth_;
  std::vector<Behaviour*>& list = lists_[hook].items;
  const size_t count = list.size();  // those enabled during the pass wait for the next one
  for (size_t i = 0; i < count; ++i) {
    Behaviour* b = list[i];
    if (b == nullptr || !b->started_) continue;
    if (!(b->wants_ & (1u << hook))) {  // its last call reached the base hook: no override
      Unlist(hook, *b);
      continue;
    }
    if constexpr (hook == kFixedUpdateHook) b->FixedUpdate();
    if constexpr (hook == kUpdateHook) b->Update();
    if constexpr (hook == kLateUpdateHook) b->LateUpdate();
  }
  --dispatchDepth_;
}

void FrameLoop::RunStarts() {
  bool ran = false;
  while (!startQueue_.empty()) {
    std::vector<Ref<Behaviour>> queue;
    queue.swap(startQueue_);
    for (auto& ref : queue)
      if (Behaviour* b = ref.Get()) b->startQueued_ = false;
    for (auto& ref : queue) {
      // Destroyed ones read empty; one disabled meanwhile (even by an earlier Start) waits
      // for its next enable, which queues it again.
      Behaviour* b = ref.Get();
      if (b == nullptr || b->started_ || !b->enabledState_) continue;
      b->started_ = true;
      b->Start();
      ran = true;
    }
  }
  if (ran) engine_.ForEachSystem([](EngineSystem& s) { s.OnStartsRun(); });
}

void FrameLoop::OnBehaviourEnabled(Behaviour& b) {
  static_assert(kFixedUpdateHook == 0 && kUpdateHook == 1 && kLateUpdateHook == 2,
                "ENGINE_COMPONENT's hook bits");
  const unsigned overrides = b.OverriddenFrameHooks();
  b.wants_ = static_cast<uint8_t>(b.wants_ & overrides & ((1u << kFrameHookCount) - 1));
  for (int h = 0; h < kFrameHookCount; ++h) {
    if (!(b.wants_ & (1u << h)) || b.listIndex_[h] >= 0) continue;
    HookList& list = lists_[h];
    const int left = b.leftIndex_[h];
    if (left >= 0 && b.leftCompaction_[h] == list.compactions && static_cast<size_t>(left) < list.items.size() &&
        list.items[static_cast<size_t>(left)] == nullptr) {
      // Disabled and enabled again within one pass (or before the holes were closed): its own
      // place, so the pass reaches it once, in order, or not again if it already ran.
      list.items[static_cast<size_t>(left)] = &b;
      --list.holes;
      b.listIndex_[h] = left;
      continue;
    }
    b.listIndex_[h] = static_cast<int>(list.items.size());
    list.items.push_back(&b);
  }
  ++enabledCount_;
  // Nothing can tell when a behaviour without Start and frame hooks starts: it starts now, and
  // a level of colliders and handlers leaves the start queue empty.
  if (!b.started_ && !b.wants_ && !(overrides & (1u << kFrameHookCount))) b.started_ = true;
  if (!b.started_ && !b.startQueued_) {
    b.startQueued_ = true;
    startQueue_.emplace_back(&b);
  }
}

void FrameLoop::Unlist(FrameHook hook, Behaviour& b) {
  int& index = b.listIndex_[hook];
  if (index < 0) return;
  lists_[hook].items[static_cast<size_t>(index)] = nullptr;
  b.leftIndex_[hook] = index;
  b.leftCompaction_[hook] = lists_[hook].compactions;
  index = -1;
  ++lists_[hook].holes;
  compactDue_ = true;
}

void FrameLoop::OnBehaviourDisabled(Behaviour& b) {
  for (int h = 0; h < kFrameHookCount; ++h) Unlist(static_cast<FrameHook>(h), b);
  --enabledCount_;
  // A queued Start stays queued: RunStarts skips it while disabled, and refs skip it once dead.
}

size_t FrameLoop::ListedCount(FrameHook hook) const { return lists_[hook].items.size() - lists_[hook].holes; }

void FrameLoop::CompactLists() {
  if (dispatchDepth_ > 0) return;
  for (int h = 0; h < kFrameHookCount; ++h) {
    HookList& list = lists_[h];
    if (list.holes == 0) continue;
    size_t out = 0;
    for (Behaviour* b : list.items) {
      if (!b) continue;
      b->listIndex_[h] = static_cast<int>(out);
      list.items[out++] = b;
    }
    list.items.resize(out);
    list.holes = 0;
    ++list.compactions;
  }
  compactDue_ = false;
}

void FrameLoop::QueueDestroyed(GameObject& go) { destroyedObjects_.push_back(&go); }
void FrameLoop::QueueDestroyed(Component& c) { destroyedComponents_.push_back(&c); }

void FrameLoop::FlushDestroyed() {
  engine_.Routines().Purge();
  if (!destroyedObjects_.empty() || !destroyedComponents_.empty()) FreeDestroyed();
}

void FrameLoop::FreeDestroyed() {
  std::vector<GameObject*> objects;
  objects.swap(destroyedObjects_);
  std::vector<Component*> components;
  components.swap(destroyedComponents_);

  // Decide everything before freeing anything: an object whose ancestor is also dead goes
  // with that ancestor, and so do the components of dead objects. Each list that loses
  // members is then compacted once, so a frame that destroys thousands stays linear.
  auto hasDeadAncestor = [](GameObject* go) {
    for (GameObject* p = go->ParentObject(); p; p = p->ParentObject())
      if (!p->IsAlive()) return true;
    return false;
  };
  std::vector<GameObject*> prunedParents;
  std::vector<Scene*> prunedScenes;
  for (GameObject* go : objects) {
    if (go->freeQueued_ || hasDeadAncestor(go)) continue;
    if (GameObject* parent = go->ParentObject()) {
      if (!parent->pruneChildren_) prunedParents.push_back(parent);
      parent->pruneChildren_ = true;
    } else if (Scene* scene = go->scene_) {
      if (std::find(prunedScenes.begin(), prunedScenes.end(), scene) == prunedScenes.end())
        prunedScenes.push_back(scene);
    } else {
      continue;
    }
    go->freeQueued_ = true;
  }
  std::vector<GameObject*> prunedOwners;
  for (Component* c : components) {
    GameObject& owner = c->GetGameObject();
    if (!owner.IsAlive() || owner.pruneComponents_ || hasDeadAncestor(&owner)) continue;
    owner.pruneComponents_ = true;
    prunedOwners.push_back(&owner);
  }

  // Taken out first, freed last: a destructor never runs while a list is being compacted.
  std::vector<std::unique_ptr<GameObject>> freedObjects;
  std::vector<std::unique_ptr<Component>> freedComponents;
  auto takeOut = [](auto& list, auto& freed, auto&& dies) {
    size_t out = 0;
    for (auto& item : list) {
      if (dies(*item))
        freed.push_back(std::move(item));
      else
        list[out++] = std::move(item);
    }
    list.resize(out);
  };
  auto queued = [](const GameObject& go) { return go.freeQueued_; };
  for (GameObject* owner : prunedOwners) {
    owner->pruneComponents_ = false;
    takeOut(owner->components_, freedComponents, [](const Component& c) { return !c.IsAlive(); });
  }
  for (GameObject* parent : prunedParents) {
    parent->pruneChildren_ = false;
    takeOut(parent->GetTransform().children_, freedObjects, queued);
  }
  for (Scene* scene : prunedScenes) takeOut(scene->roots_, freedObjects, queued);
  freedComponents.clear();
  freedObjects.clear();
}

}  // namespace engine
