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
  auto& systems = engine_.Systems();

  // 1. time
  float unscaled = std::clamp(unscaledDelta, 0.0f, t.maximumDeltaTime);
  ++t.frameCount;
  t.unscaledDeltaTime = unscaled;
  t.deltaTime = unscaled * t.timeScale;
  t.unscaledTime += unscaled;
  t.time += t.deltaTime;

  // 2. input
  engine_.GetInput().BeginFrame();
  for (size_t i = 0; i < systems.size(); ++i) systems[i]->OnInput();

  // 3. asset completions
  for (size_t i = 0; i < systems.size(); ++i) systems[i]->OnAssetCompletions();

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
      RunStarts();
      Dispatch([](Behaviour& b) {
        if (b.wantsFixedUpdate_) b.FixedUpdate();
      });
      for (size_t i = 0; i < systems.size(); ++i) systems[i]->OnFixedStep(t.fixedDeltaTime);
      t.inFixedStep = false;
      fixedAccumulator_ -= t.fixedDeltaTime;
      ++steps;
    }
  }

  // 5. update
  RunStarts();
  Dispatch([](Behaviour& b) {
    if (b.wantsUpdate_) b.Update();
  });

  // 6. routines and delayed calls
  engine_.Routines().Tick();

  // 7-8. tweens, animation
  for (size_t i = 0; i < systems.size(); ++i) systems[i]->OnTweens();
  for (size_t i = 0; i < systems.size(); ++i) systems[i]->OnAnimate();

  // 9. late update
  Dispatch([](Behaviour& b) {
    if (b.wantsLateUpdate_) b.LateUpdate();
  });

  // 10-11. camera, render
  for (size_t i = 0; i < systems.size(); ++i) systems[i]->OnCamera();
  for (size_t i = 0; i < systems.size(); ++i) systems[i]->OnRender();

  // 12. cleanup
  FlushDestroyed();
  if (engine_.Scenes().ApplyPendingReplace([this] { FlushDestroyed(); })) FlushDestroyed();
  for (size_t i = 0; i < systems.size(); ++i) systems[i]->OnEndOfFrame();
  CompactLists();
}

void FrameLoop::DispatchUpdate() {
  Dispatch([](Behaviour& b) {
    if (b.wantsUpdate_) b.Update();
  });
}

template <class Fn>
void FrameLoop::Dispatch(Fn&& fn) {
  ++dispatchDepth_;
  size_t count = behaviours_.size();  // those enabled during the pass wait for the next one
  for (size_t i = 0; i < count; ++i) {
    Behaviour* b = behaviours_[i];
    if (b != nullptr && b->started_) fn(*b);
  }
  --dispatchDepth_;
}

void FrameLoop::RunStarts() {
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
    }
  }
}

void FrameLoop::OnBehaviourEnabled(Behaviour& b) {
  b.listIndex_ = static_cast<int>(behaviours_.size());
  behaviours_.push_back(&b);
  ++enabledCount_;
  if (!b.started_ && !b.startQueued_) {
    b.startQueued_ = true;
    startQueue_.emplace_back(&b);
  }
}

void FrameLoop::OnBehaviourDisabled(Behaviour& b) {
  if (b.listIndex_ >= 0) {
    behaviours_[static_cast<size_t>(b.listIndex_)] = nullptr;
    b.listIndex_ = -1;
    ++holes_;
    --enabledCount_;
  }
  // A queued Start stays queued: RunStarts skips it while disabled, and refs skip it once dead.
}

void FrameLoop::CompactLists() {
  if (holes_ == 0 || dispatchDepth_ > 0) return;
  size_t out = 0;
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (!b) continue;
    b->listIndex_ = static_cast<int>(out);
    behaviours_[out++] = b;
  }
  behaviours_.resize(out);
  holes_ = 0;
}

void FrameLoop::QueueDestroyed(GameObject& go) { destroyedObjects_.push_back(&go); }
void FrameLoop::QueueDestroyed(Component& c) { destroyedComponents_.push_back(&c); }

void FrameLoop::FlushDestroyed() {
  engine_.Routines().Purge();
  if (destroyedObjects_.empty() && destroyedComponents_.empty()) return;
  std::vector<GameObject*> objects;
  objects.swap(destroyedObjects_);
  std::vector<Component*> components;
  components.swap(destroyedComponents_);

  // Decide everything before freeing anything: an object whose ancestor is also dead goes
  // with that ancestor, and so do the components of dead objects.
  auto hasDeadAncestor = [](GameObject* go) {
    for (GameObject* p = go->ParentObject(); p; p = p->ParentObject())
      if (!p->IsAlive()) return true;
    return false;
  };
  std::vector<GameObject*> freeObjects;
  for (GameObject* go : objects)
    if (!hasDeadAncestor(go) && std::find(freeObjects.begin(), freeObjects.end(), go) == freeObjects.end())
      freeObjects.push_back(go);
  std::vector<Component*> freeComponents;
  for (Component* c : components) {
    GameObject& owner = c->GetGameObject();
    if (owner.IsAlive() && !hasDeadAncestor(&owner)) freeComponents.push_back(c);
  }

  for (Component* c : freeComponents) {
    auto& list = c->GetGameObject().components_;
    for (auto it = list.begin(); it != list.end(); ++it)
      if (it->get() == c) {
        list.erase(it);
        break;
      }
  }
  for (GameObject* go : freeObjects) {
    std::unique_ptr<GameObject> owned;
    if (Transform* parent = go->GetTransform().Parent()) {
      auto& list = parent->children_;
      for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == go) {
          owned = std::move(*it);
          list.erase(it);
          break;
        }
    } else if (Scene* scene = go->scene_) {
      owned = scene->Detach(go);
    }
    owned.reset();
  }
}

}  // namespace engine
