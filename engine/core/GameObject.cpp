#include "engine/core/GameObject.h"

#include <unordered_set>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

const std::string GameObject::kNoTag;

void GameObject::SetTag(std::string tag) {
  if (tag.empty()) {
    tag_ = &kNoTag;
    return;
  }
  static std::unordered_set<std::string> tags;  // main thread only, as objects are
  tag_ = &*tags.insert(std::move(tag)).first;
}

void GameObject::SetLayer(int layer) {
  if (layer_ == layer) return;
  layer_ = layer;
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->OnLayerChanged();
}

GameObject::GameObject(std::string name, std::unique_ptr<Transform> transform) : name_(std::move(name)) {
  if (!transform) transform = std::make_unique<Transform>();
  transform_ = transform.get();
  transform_->gameObject_ = this;
  // Room for the transform and two components takes the heap's smallest block, as one would.
  components_.reserve(3);
  components_.push_back(std::move(transform));
}

void GameObject::Reserve(size_t components, size_t children) {
  components_.reserve(components_.size() + components);
  transform_->children_.reserve(transform_->children_.size() + children);
}

GameObject::~GameObject() {
  // Components go in reverse order; the transform (and with it the children) goes last.
  while (components_.size() > 1) components_.pop_back();
  components_.clear();
}

GameObject* GameObject::Adopt(std::unique_ptr<GameObject> go, Transform* parent) {
  GameObject* raw = go.get();
  if (parent && parent->GetGameObject().IsAlive()) {
    raw->transform_->parent_ = parent;
    raw->transform_->StampChange();  // stamps inside it must reach the new chain
    ++Transform::hierarchyVersion_;
    parent->children_.push_back(std::move(go));
    parent->OnTransformChanged();
  } else {
    Engine::Current().Scenes().ActiveScene().Attach(std::move(go));
  }
  std::vector<GameObject*> changed;
  raw->activeInHierarchy_ = !raw->activeSelf_;  // force the recompute to report this object
  raw->UpdateActiveInHierarchy(changed);
  return raw;
}

GameObject* GameObject::CreateIn(Scene& scene, std::string name, std::unique_ptr<Transform> transform) {
  auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name), std::move(transform)));
  GameObject* raw = go.get();
  scene.Attach(std::move(go));
  return raw;
}

Scene* GameObject::GetScene() const {
  const GameObject* g = this;
  while (GameObject* p = g->ParentObject()) g = p;
  return g->scene_;
}

GameObject* GameObject::ParentObject() const {
  Transform* p = transform_->Parent();
  return p ? &p->GetGameObject() : nullptr;
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
  if (!IsAlive()) {
    Log::Error("core", "component added to destroyed object '", name_, "' is dropped");
    return nullptr;
  }
  Component* raw = component.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(component));
  // On an inactive object a new behaviour has nothing to run yet; whatever activates the object
  // brings its behaviours up then (a level laid out under an inactive holder defers nothing).
  if (auto* b = raw->AsBehaviour(); b && activeInHierarchy_) {
    Engine& e = Engine::Current();
    if (e.ActivationSuspended()) {
      e.DeferActivation(*this);
    } else {
      b->Sync();
    }
  }
  return IsAlive() && raw->IsAlive() ? raw : nullptr;
}

Transform* GameObject::ReplaceTransform(std::unique_ptr<Transform> replacement) {
  Transform* old = transform_;
  Transform* t = replacement.get();
  t->gameObject_ = this;
  ++Transform::hierarchyVersion_;
  t->localPosition_ = old->localPosition_;
  t->localRotation_ = old->localRotation_;
  t->localScale_ = old->localScale_;
  t->parent_ = old->parent_;
  t->poseEpoch_ = old->poseEpoch_;
  t->belowEpoch_ = old->belowEpoch_;
  t->children_ = std::move(old->children_);
  for (auto& c : t->children_) c->transform_->parent_ = t;
  transform_ = t;
  components_[0] = std::move(replacement);  // frees the old transform
  t->dirty_ = false;
  t->MarkDirty();
  return t;
}

void GameObject::SetActive(bool active) {
  if (!IsAlive() || activeSelf_ == active) return;
  activeSelf_ = active;
  std::vector<GameObject*> changed;
  UpdateActiveInHierarchy(changed);
  Engine& e = Engine::Current();
  for (GameObject* g : changed) {
    if (e.ActivationSuspended()) {
      e.DeferActivation(*g);
    } else {
      g->SyncLifecycle();
    }
  }
}

void GameObject::UpdateActiveInHierarchy(std::vector<GameObject*>& changed) {
  GameObject* parent = ParentObject();
  bool now = activeSelf_ && (parent == nullptr || parent->activeInHierarchy_);
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  changed.push_back(this);
  for (auto& child : transform_->children_) {
    if (!child->IsAlive()) continue;
    child->UpdateActiveInHierarchy(changed);
  }
}

void GameObject::SyncLifecycle() {
  if (!IsAlive()) return;
  // Index loop: a hook may add components to this object.
  for (size_t i = 0; i < components_.size() && IsAlive(); ++i)
    if (auto* b = components_[i]->AsBehaviour()) b->Sync();
}

void GameObject::Enlist(std::vector<GameObject*>& out) {
  if (!IsAlive() || dying_) return;
  dying_ = true;
  out.push_back(this);
  for (auto& child : transform_->children_) child->Enlist(out);
}

void GameObject::OnDestroyRequested() { Condemn({this}, true); }

namespace {
constexpr int kMaxHookRounds = 64;
}

// Destroy's verdict covers the trees as they stand when it is called and everything that joins
// them while their hooks run: an object made (or moved) under a dying object in an OnDisable or
// OnDestroy dies too, with hooks of its own, and one moved out of a dying tree by a hook still
// dies, as its refs already promised. Nothing made during destruction lives on half-dead.
// Hooks run in rounds: OnDisable for every behaviour the round covers, then OnDestroy for
// them, depth-first; the next round covers what the last one added. Scene replacement treats
// roots made in the dying scene the same way. Hooks that keep making objects are cut off after
// kMaxHookRounds rounds with an error; the rest die without hooks.
void GameObject::DestroyTrees(const std::vector<GameObject*>& roots) { Condemn(roots, true); }

void GameObject::Condemn(const std::vector<GameObject*>& roots, bool runHooks) {
  std::vector<GameObject*> dying;
  for (GameObject* r : roots)
    if (r) r->Enlist(dying);
  if (dying.empty()) return;

  std::vector<Behaviour*> round;
  bool complete = !runHooks;
  for (int rounds = 0; runHooks; ++rounds) {
    // Whatever a hook put under a condemned object joins; then every behaviour not yet through
    // its hooks (new objects, components added to condemned ones) is in this round.
    if (rounds > 0)
      for (size_t i = 0, n = dying.size(); i < n; ++i)
        for (auto& child : dying[i]->transform_->children_)
          if (child->IsAlive() && !child->dying_) child->Enlist(dying);
    round.clear();
    // Room for them at once: a level's worth of behaviours grown by doubling would hold twice
    // the memory at the peak of its teardown.
    size_t components = 0;
    for (GameObject* g : dying) components += g->components_.size();
    round.reserve(components);
    for (GameObject* g : dying)
      for (auto& c : g->components_)
        if (auto* b = c->AsBehaviour(); b && b->IsAlive() && !b->destroyHooksDone_)
          round.push_back(b);
    if (round.empty()) {
      complete = true;
      break;
    }
    if (rounds == kMaxHookRounds) {
      Log::Error("core", "objects keep being made in OnDisable/OnDestroy while '", dying.front()->name_,
                 "' is destroyed; ", round.size(), " behaviours die without their hooks");
      break;
    }
    for (Behaviour* b : round) b->RunDestroyHooks(true);
    for (Behaviour* b : round) b->RunDestroyHooks(false);
  }

  Engine* e = Engine::TryCurrent();
  for (GameObject* g : dying) {
    if (!g->IsAlive()) continue;
    for (auto& c : g->components_) {
      if (!complete && e && c->IsAlive())
        if (auto* b = c->AsBehaviour()) b->Unlist();
      c->MarkDestroyed();
    }
    g->MarkDestroyed();
  }
  // Each tree is freed from where it now hangs, which a hook may have changed.
  if (e)
    for (GameObject* g : dying) {
      GameObject* parent = g->ParentObject();
      if (parent == nullptr || !parent->dying_) e->Loop().QueueDestroyed(*g);
    }
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
  if (!object || !object->IsAlive()) return;
  GameObject* root = &object->GetTransform().Root().GetGameObject();
  Scene* scene = root->GetScene();
  SceneManager& sm = Engine::Current().Scenes();
  if (!scene || scene == &sm.PersistentScene()) return;
  sm.PersistentScene().Attach(scene->Detach(root));
}

GameObject* GameObject::Find(std::string_view name) {
  for (Scene* s : Engine::Current().Scenes().LoadedScenes())
    for (const auto& root : s->Roots()) {
      GameObject* found = nullptr;
      root->Walk(false, [&](const GameObject& g) {
        if (g.GetName() == name) found = const_cast<GameObject*>(&g);
        return found == nullptr;
      });
      if (found) return found;
    }
  return nullptr;
}

}  // namespace engine
