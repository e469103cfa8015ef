#pragma once
// Component types by name, for scene and prefab files. A component type opts in with two lines:
//
//   class Spinner : public engine::Behaviour {
//     ENGINE_COMPONENT(Spinner)                 // in the class: its file name
//     void Fields(engine::FieldVisitor& v) override { v("mSpeed", mSpeed); }
//     ...
//   };
//   ENGINE_REGISTER_COMPONENT(Spinner);         // in its .cpp, at namespace scope
//
// Transform subclasses (RectTransform) register with ENGINE_REGISTER_TRANSFORM and replace the
// object's transform when named in a file.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class Behaviour;

class ComponentRegistry {
 public:
  struct Entry {
    std::string name;
    std::type_index type;
    // Adds a fresh component of this type to `go` (for transforms: replaces its transform).
    std::function<Component*(GameObject&)> add;
    bool isTransform = false;
    // A detached instance, used by the loader to check a file's fields before building it.
    std::function<std::unique_ptr<Component>()> make;
  };

  static ComponentRegistry& Instance();

  template <class T>
  bool Register(const char* name) {
    Entry e{name, std::type_index(typeid(T)), nullptr, false, [] { return std::unique_ptr<Component>(new T()); }};
    if constexpr (std::is_base_of_v<Transform, T>) {
      e.isTransform = true;
      e.add = [](GameObject& go) -> Component* { return go.ReplaceTransform(std::make_unique<T>()); };
    } else {
      e.add = [](GameObject& go) -> Component* { return go.AddComponent<T>(); };
    }
    return Add(std::move(e));
  }

  const Entry* Find(std::string_view name) const;
  const Entry* Find(std::type_index type) const;
  const std::vector<Entry>& All() const { return entries_; }

 private:
  bool Add(Entry e);
  std::vector<Entry> entries_;
};

}  // namespace engine

// Also tells the frame loop, from the class itself, which frame hooks (and whether Start) it
// overrides: a collider or a handler is never listed for Update nor queued for Start, even on
// the frame that builds a level of them. A
// subclass that does not declare itself says "all" and is learnt at its first call.
#define ENGINE_COMPONENT(Type)                                                                      \
 public:                                                                                            \
  const char* TypeName() const override { return #Type; }                                          \
  unsigned OverriddenFrameHooks() const override {                                                  \
    return [this]<class T>(const T*) -> unsigned {                                                  \
      if (typeid(*this) != typeid(T)) return ~0u;                                                   \
      if constexpr (std::is_base_of_v<::engine::Behaviour, T>) {                                    \
        using Base = void (::engine::Behaviour::*)();                                               \
        return (std::is_same_v<decltype(&T::FixedUpdate), Base> ? 0u : 1u << 0) |                  \
               (std::is_same_v<decltype(&T::Update), Base> ? 0u : 1u << 1) |                       \
               (std::is_same_v<decltype(&T::LateUpdate), Base> ? 0u : 1u << 2) |                   \
               (std::is_same_v<decltype(&T::Start), Base> ? 0u : 1u << 3);                         \
      } else {                                                                                      \
        return 0u;                                                                                  \
      }                                                                                             \
    }(this);                                                                                        \
  }

#define ENGINE_REGISTER_COMPONENT(Type) \
  [[maybe_unused]] static const bool kRegistered_##Type = ::engine::ComponentRegistry::Instance().Register<Type>(#Type)
#define ENGINE_REGISTER_TRANSFORM(Type) ENGINE_REGISTER_COMPONENT(Type)
