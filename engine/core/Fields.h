#pragma once
// Designer fields. A component lists its fields once in `Fields(FieldVisitor&)`; the same list
// drives loading from scene and prefab files, validation, cloning and tools.
//
//   void Fields(FieldVisitor& v) override {
//     v("mSpeed", mSpeed);
//     v("axis", axis);          // enums need EnumNames<E> (see ENGINE_ENUM_NAMES)
//     v("mTarget", mTarget);    // Ref<GameObject> or Ref<SomeComponent>: a path in the same file
//     v("chunks", chunks);      // std::vector of any field type
//     v("mPrefab", mPrefab);    // AssetRef<T>: an asset address
//   }
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Ref.h"

namespace engine {

class GameObject;
class Component;
class Asset;

// Names of an enum's values, by value order starting at 0 unless values are given.
template <class E>
struct EnumNames;  // specialise: static std::span<const char* const> Names(); optional Values()

#define ENGINE_ENUM_NAMES(E, ...)                                        \
  template <>                                                            \
  struct engine::EnumNames<E> {                                          \
    static std::span<const char* const> Names() {                        \
      static const char* const names[] = {__VA_ARGS__};                  \
      return names;                                                      \
    }                                                                    \
  }

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
  glm::vec4 ToVec4() const { return {r, g, b, a}; }
  static Color FromVec4(const glm::vec4& v) { return {v.x, v.y, v.z, v.w}; }
};

// A field that names another object of the same file.
struct RefField {
  bool wantsGameObject = false;
  const std::type_info* type = nullptr;  // the component type when !wantsGameObject
  Object* (*find)(GameObject&) = nullptr;  // picks the wanted component of an object
  bool (*accepts)(const Object&) = nullptr;  // whether an object is of the wanted type
  Object* current = nullptr;
  void (*assign)(void* field, Object*) = nullptr;
  void* field = nullptr;
  void Set(Object* o) const { assign(field, o); }
};

// A field that names an asset by address. The loader fills `asset`.
struct AssetField {
  std::string* address = nullptr;
  std::shared_ptr<Asset>* asset = nullptr;
  const std::type_info* type = nullptr;
  bool (*accepts)(const Asset&) = nullptr;
};

template <class T>
struct AssetRef {
  std::string address;
  std::shared_ptr<Asset> asset;
  T* Get() const { return static_cast<T*>(asset.get()); }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return asset != nullptr; }
};

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  virtual void Visit(std::string_view name, bool& v) = 0;
  virtual void Visit(std::string_view name, int32_t& v) = 0;
  virtual void Visit(std::string_view name, int64_t& v) = 0;
  virtual void Visit(std::string_view name, float& v) = 0;
  virtual void Visit(std::string_view name, double& v) = 0;
  virtual void Visit(std::string_view name, std::string& v) = 0;
  virtual void Visit(std::string_view name, glm::vec2& v) = 0;
  virtual void Visit(std::string_view name, glm::vec3& v) = 0;
  virtual void Visit(std::string_view name, glm::vec4& v) = 0;
  virtual void Visit(std::string_view name, glm::quat& v) = 0;
  virtual void Visit(std::string_view name, Color& v) = 0;
  // An enum stored by name; `value` is the enum as an int.
  virtual void VisitEnum(std::string_view name, int& value, std::span<const char* const> names) = 0;
  virtual void VisitRef(std::string_view name, const RefField& ref) = 0;
  virtual void VisitAsset(std::string_view name, const AssetField& asset) = 0;
  // Lists: BeginList returns the element count to visit (a reader returns the file's count,
  // after which the list is resized); elements are visited with an empty name.
  virtual size_t BeginList(std::string_view name, size_t currentSize) = 0;
  virtual void EndList() = 0;

  template <class T>
  void operator()(std::string_view name, T& field) {
    Dispatch(name, field);
  }

 private:
  template <class T>
  void Dispatch(std::string_view name, T& field) {
    if constexpr (std::is_enum_v<T>) {
      int v = static_cast<int>(field);
      VisitEnum(name, v, EnumNames<T>::Names());
      field = static_cast<T>(v);
    } else if constexpr (std::is_same_v<T, int>) {
      Visit(name, static_cast<int32_t&>(field));
    } else {
      Visit(name, field);
    }
  }

  template <class T>
  void Dispatch(std::string_view name, std::vector<T>& list) {
    size_t n = BeginList(name, list.size());
    if (n != list.size()) list.resize(n);
    for (size_t i = 0; i < n; ++i) {
      if constexpr (std::is_same_v<T, bool>) {
        bool b = list[i];
        Dispatch({}, b);
        list[i] = b;
      } else {
        Dispatch({}, list[i]);
      }
    }
    EndList();
  }

  template <class T>
  void Dispatch(std::string_view name, Ref<T>& ref);

  template <class T>
  void Dispatch(std::string_view name, AssetRef<T>& asset) {
    AssetField f;
    f.address = &asset.address;
    f.asset = &asset.asset;
    f.type = &typeid(T);
    f.accepts = [](const Asset& a) { return dynamic_cast<const T*>(&a) != nullptr; };
    VisitAsset(name, f);
  }
};

// A visitor that does the same with every plain value: each typed Visit calls
// `Derived::VisitValue(name, v)` with the field's own type, so a visitor writes one template.
template <class Derived>
class ValueVisitor : public FieldVisitor {
 public:
  void Visit(std::string_view n, bool& v) override { Self().VisitValue(n, v); }
  void Visit(std::string_view n, int32_t& v) override { Self().VisitValue(n, v); }
  void Visit(std::string_view n, int64_t& v) override { Self().VisitValue(n, v); }
  void Visit(std::string_view n, float& v) override { Self().VisitValue(n, v); }
  void Visit(std::string_view n, double& v) override { Self().VisitValue(n, v); }
  void Visit(std::string_view n, std::string& v) override { Self().VisitValue(n, v); }
  void Visit(std::string_view n, glm::vec2& v) override { Self().VisitValue(n, v); }
  void Visit(std::string_view n, glm::vec3& v) override { Self().VisitValue(n, v); }
  void Visit(std::string_view n, glm::vec4& v) override { Self().VisitValue(n, v); }
  void Visit(std::string_view n, glm::quat& v) override { Self().VisitValue(n, v); }
  void Visit(std::string_view n, Color& v) override { Self().VisitValue(n, v); }

 private:
  Derived& Self() { return static_cast<Derived&>(*this); }
};

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {

template <class T>
void FieldVisitor::Dispatch(std::string_view name, Ref<T>& ref) {
  RefField f;
  f.wantsGameObject = std::is_same_v<T, GameObject>;
  f.type = &typeid(T);
  if constexpr (std::is_same_v<T, GameObject>) {
    f.find = [](GameObject& g) -> Object* { return &g; };
  } else {
    f.find = [](GameObject& g) -> Object* { return g.GetComponent<T>(); };
  }
  f.accepts = [](const Object& o) { return dynamic_cast<const T*>(&o) != nullptr; };
  f.current = ref.Get();
  f.field = &ref;
  f.assign = [](void* field, Object* o) { *static_cast<Ref<T>*>(field) = Ref<T>(static_cast<T*>(o)); };
  VisitRef(name, f);
}

}  // namespace engine
