#pragma once
// A named object in a scene: a transform, components, a layer and an active flag.
// Game objects are created through GameObject::Create (or the asset loader) and owned by their
// scene (roots) or by their parent's transform.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;
class Behaviour;

class GameObject final : public Object {
 public:
  // A new active object in the active scene, or under `parent`. TransformT may be a subclass of
  // Transform (RectTransform for UI).
  template <class TransformT = Transform>
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr) {
    auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name), std::make_unique<TransformT>()));
    return Adopt(std::move(go), parent);
  }
  // A new object in a given scene.
  static GameObject* CreateIn(Scene& scene, std::string name, std::unique_ptr<Transform> transform = nullptr);

  ~GameObject() override;

  const std::string& GetName() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int GetLayer() const { return layer_; }
  // Tells its components, so what keeps layers (the physics) needs no looking again.
  void SetLayer(int layer);
  const std::string& GetTag() const { return *tag_; }
  void SetTag(std::string tag);

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& GetTransform() const { return *transform_; }
  Scene* GetScene() const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    static_assert(!std::is_base_of_v<Transform, T>, "use ReplaceTransform");
    return static_cast<T*>(AttachComponent(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  Component* AttachComponent(std::unique_ptr<Component> component);
  // Room for `components` more components and `children` more children, for a builder that
  // knows how many it is about to add.
  void Reserve(size_t components, size_t children);
  // Swaps the transform for a subclass (RectTransform), keeping pose, parent and children.
  Transform* ReplaceTransform(std::unique_ptr<Transform> transform);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (c->IsAlive())
        if (auto* t = ComponentCast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (c->IsAlive())
        if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    return out;
  }
  // Depth-first from this object, this object first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    Walk(includeInactive, [&](const GameObject& g) {
      found = g.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    Walk(includeInactive, [&](const GameObject& g) {
      for (const auto& c : g.components_)
        if (c->IsAlive())
          if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
      return true;
    });
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->ParentObject())
      if (auto* t = g->GetComponent<T>()) return t;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  GameObject* ParentObject() const;

  // Visits this object and its live descendants depth-first; `fn` returns false to stop.
  // Inactive subtrees are skipped unless includeInactive.
  template <class Fn>
  bool Walk(bool includeInactive, Fn&& fn) const {
    if (!IsAlive() || (!includeInactive && !activeInHierarchy_)) return true;
    if (!fn(*this)) return false;
    for (const auto& child : transform_->ChildObjects())
      if (!child->Walk(includeInactive, fn)) return false;
    return true;
  }

  // Destroys several trees together: OnDisable for all of them, then OnDestroy for all. What
  // joins the trees while their hooks run dies with them; see the rule above its definition.
  static void DestroyTrees(const std::vector<GameObject*>& roots);

  // Keeps the object (its root, really) across scene replacement.
  static void DontDestroyOnLoad(GameObject* object);
  // First live, active object with this name in the loaded scenes.
  static GameObject* Find(std::string_view name);

  // Brings every behaviour's Awake/OnEnable/OnDisable state in line with the object's activity.
  void SyncLifecycle();

 protected:
  void OnDestroyRequested() override;

 private:
  friend class Transform;
  friend class Scene;
  friend class SceneManager;
  friend class FrameLoop;
  friend class Component;

  GameObject(std::string name, std::unique_ptr<Transform> transform);
  static GameObject* Adopt(std::unique_ptr<GameObject> go, Transform* parent);
  void UpdateActiveInHierarchy(std::vector<GameObject*>& changed);
  // Adds this object and its subtree, depth-first, skipping what is dead or already condemned.
  void Enlist(std::vector<GameObject*>& out);
  // DestroyTrees with hook rounds capped; `runHooks` false kills without any (the last resort).
  static void Condemn(const std::vector<GameObject*>& roots, bool runHooks);

  std::string name_;
  // Tags are few and shared by many objects: each is kept once, objects point at it.
  const std::string* tag_ = &kNoTag;
  static const std::string kNoTag;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool dying_ = false;            // under a DestroyTrees verdict, its hooks maybe still running
  bool freeQueued_ = false;       // to be taken out of its parent's or scene's list
  bool pruneComponents_ = false;  // has dead components to take out
  bool pruneChildren_ = false;    // has children to take out
  Scene* scene_ = nullptr;  // set on roots; children ask their root
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;  // [0] is the transform
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}

}  // namespace engine
