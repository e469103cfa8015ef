#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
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
  // Bit h set: this type may override frame hook h (FrameLoop's FrameHook); the bit after the
  // last hook: it may override Start. Types declared with ENGINE_COMPONENT know; others say
  // all, and learn at their first call.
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

namespace detail {
// Answers of "is an object of dynamic type D a T", direct-mapped by the pair; a clash only
// costs the cast it would have saved.
struct CastAnswer {
  const std::type_info* dynamic = nullptr;
  const std::type_info* target = nullptr;
  bool is = false;
};
inline CastAnswer& CastAnswerFor(const std::type_info* dynamic, const std::type_info* target) {
  static thread_local CastAnswer answers[256];
  uintptr_t key = reinterpret_cast<uintptr_t>(dynamic) ^ (reinterpret_cast<uintptr_t>(target) >> 3);
  return answers[(key * 0x9E3779B97F4A7C15ull) >> 56];
}
}  // namespace detail

// `c` as a T, or nullptr: dynamic_cast, with the answer kept per dynamic type. A failed
// dynamic_cast compares type names up the whole class chain, and type queries (GetComponent,
// GetComponentsInChildren) ask it of every component of a level.
template <class T>
T* ComponentCast(Component* c) {
  if constexpr (!std::is_base_of_v<Component, T>) {
    return dynamic_cast<T*>(c);
  } else {
    const std::type_info* dynamic = &typeid(*c);
    detail::CastAnswer& a = detail::CastAnswerFor(dynamic, &typeid(T));
    if (a.dynamic != dynamic || a.target != &typeid(T)) a = {dynamic, &typeid(T), dynamic_cast<T*>(c) != nullptr};
    return a.is ? static_cast<T*>(c) : nullptr;
  }
}

}  // namespace engine
