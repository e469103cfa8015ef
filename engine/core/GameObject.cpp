#include "engine/core/GameObject.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(std::string name, std::unique_ptr<Transform> transform) : name_(std::move(name)) {
  if (!transform) transform = std::make_unique<Transform>();
  transform_ = transform.get();
  transform_->gameObject_ = this;
  components_.push_back(std::move(transform));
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
  if (auto* b = dynamic_cast<Behaviour*>(raw)) {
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
  t->localPosition_ = old->localPosition_;
  t->localRotation_ = old->localRotation_;
  t->localScale_ = old->localScale_;
  t->parent_ = old->parent_;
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
    if (auto* b = dynamic_cast<Behaviour*>(components_[i].get())) b->Sync();
}

void GameObject::CollectSubtree(std::vector<GameObject*>& out) {
  out.push_back(this);
  for (auto& child : transform_->children_)
    if (child->IsAlive()) child->CollectSubtree(out);
}

void GameObject::OnDestroyRequested() { DestroyTrees({this}); }

void GameObject::DestroyTrees(const std::vector<GameObject*>& roots) {
  // Disable every subtree, then destroy them, both depth-first; afterwards every ref reads
  // empty and the memory goes at the end of the frame.
  std::vector<GameObject*> all;
  for (GameObject* r : roots)
    if (r && r->IsAlive()) r->CollectSubtree(all);
  for (GameObject* g : all)
    for (size_t i = 0; i < g->components_.size(); ++i)
      if (auto* b = dynamic_cast<Behaviour*>(g->components_[i].get())) b->RunDestroyHooks(true);
  for (GameObject* g : all)
    for (size_t i = 0; i < g->components_.size(); ++i)
      if (auto* b = dynamic_cast<Behaviour*>(g->components_[i].get())) b->RunDestroyHooks(false);
  Engine* e = Engine::TryCurrent();
  for (GameObject* r : roots) {
    if (!r || !r->IsAlive()) continue;
    std::vector<GameObject*> subtree;
    r->CollectSubtree(subtree);
    for (GameObject* g : subtree) {
      for (auto& c : g->components_) c->MarkDestroyed();
      g->MarkDestroyed();
    }
    if (e) e->Loop().QueueDestroyed(*r);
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
