#pragma once
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class FieldVisitor;
class Behaviour;

class Component : public Object {
 public:
  ~Component() override = default;

  GameObject& GetGameObject() const { return *gameObject_; }
  Transform& GetTransform() const;
  const std::string& GetName() const;

  // The name this type is registered under in scene files (empty when unregistered).
  virtual const char* TypeName() const { return ""; }
  // Bit h set: this type may override frame hook h (FrameLoop's FrameHook). Types declared with
  // ENGINE_COMPONENT know; others say all, and learn at their first call.
  virtual unsigned OverriddenFrameHooks() const { return ~0u; }
  // Designer fields, for loading, validation, cloning and tools.
  virtual void Fields(FieldVisitor&) {}
  // The behaviour this is, if any: a virtual call where teardown would otherwise cast every component.
  virtual Behaviour* AsBehaviour() { return nullptr; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

 protected:
  Component() = default;
  void OnDestroyRequested() override;
  // Its object's layer changed (systems that keep layers, as the physics, are told at once).
  virtual void OnLayerChanged() {}

 private:
  friend class GameObject;
  GameObject* gameObject_ = nullptr;
};

}  // namespace engine
