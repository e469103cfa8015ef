#pragma once
// Linking a screen's widget fields to the named objects of its tree, without reflection.
// A screen lists its widget fields once:
//
//   class ShopScreen : public engine::Behaviour, public engine::WidgetOwner {
//     ENGINE_WIDGETS(ui_BuyBtn, ui_Price, ui_Icon)
//    public:
//     engine::Ref<engine::Button> ui_BuyBtn;
//     ...
//   };
//
// and `LinkWidgets(root, screen, "ui_", "")` fills ui_BuyBtn with the Button of the first object
// (depth-first from root, root included, inactive ones too) named "BuyBtn" that has one.
// A subclass that adds fields to its base's list uses ENGINE_WIDGETS_EXTEND(Base, ...).
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

struct WidgetSlot {
  const std::type_info* type = nullptr;
  Object* (*find)(GameObject&) = nullptr;  // the wanted component of an object, or none
  void (*assign)(void* field, Object*) = nullptr;
  void* field = nullptr;
};

class WidgetVisitor {
 public:
  virtual ~WidgetVisitor() = default;
  virtual void Visit(std::string_view name, const WidgetSlot& slot) = 0;

  template <class T>
  void operator()(std::string_view name, Ref<T>& field) {
    WidgetSlot s;
    s.type = &typeid(T);
    if constexpr (std::is_same_v<T, GameObject>) {
      s.find = [](GameObject& g) -> Object* { return &g; };
    } else {
      s.find = [](GameObject& g) -> Object* { return g.GetComponent<T>(); };
    }
    s.assign = [](void* f, Object* o) { *static_cast<Ref<T>*>(f) = Ref<T>(static_cast<T*>(o)); };
    s.field = &field;
    Visit(name, s);
  }
};

class WidgetOwner {
 public:
  virtual ~WidgetOwner() = default;
  virtual void Widgets(WidgetVisitor&) {}
};

// Fills the owner's fields whose names contain `marker`; returns how many were linked. Fields
// without a matching object keep their value.
int LinkWidgets(GameObject& root, WidgetOwner& owner, std::string_view marker, std::string_view replacement);
// The object name a field links to: every `marker` in it replaced by `replacement`.
std::string WidgetObjectName(std::string_view field, std::string_view marker, std::string_view replacement);
// The first object, depth-first from `root` (root included), named `name` for which `slot.find`
// gives something; that thing, or none.
Object* FindNamedWidget(GameObject& root, std::string_view name, const WidgetSlot& slot, bool includeInactive);

template <class T>
T* FindChild(GameObject& root, std::string_view name, bool includeInactive = true) {
  T* found = nullptr;
  root.Walk(includeInactive, [&](const GameObject& g) {
    if (g.GetName() == name) {
      if constexpr (std::is_same_v<T, GameObject>) {
        found = const_cast<GameObject*>(&g);
      } else {
        found = g.GetComponent<T>();
      }
    }
    return found == nullptr;
  });
  return found;
}

}  // namespace engine

#define ENGINE_WIDGETS_PARENS ()
#define ENGINE_WIDGETS_EXPAND(...) ENGINE_WIDGETS_EXPAND3(ENGINE_WIDGETS_EXPAND3(ENGINE_WIDGETS_EXPAND3(__VA_ARGS__)))
#define ENGINE_WIDGETS_EXPAND3(...) ENGINE_WIDGETS_EXPAND2(ENGINE_WIDGETS_EXPAND2(ENGINE_WIDGETS_EXPAND2(__VA_ARGS__)))
#define ENGINE_WIDGETS_EXPAND2(...) ENGINE_WIDGETS_EXPAND1(ENGINE_WIDGETS_EXPAND1(ENGINE_WIDGETS_EXPAND1(__VA_ARGS__)))
#define ENGINE_WIDGETS_EXPAND1(...) __VA_ARGS__
#define ENGINE_WIDGETS_EACH(v, first, ...) \
  v(#first, first);                        \
  __VA_OPT__(ENGINE_WIDGETS_AGAIN ENGINE_WIDGETS_PARENS(v, __VA_ARGS__))
#define ENGINE_WIDGETS_AGAIN() ENGINE_WIDGETS_EACH
// Visits each named field with `v(name, field)`.
#define ENGINE_WIDGETS_VISIT(v, ...) __VA_OPT__(ENGINE_WIDGETS_EXPAND(ENGINE_WIDGETS_EACH(v, __VA_ARGS__)))

#define ENGINE_WIDGETS(...)                                            \
 public:                                                               \
  void Widgets(::engine::WidgetVisitor& widgetVisitor) override {      \
    ENGINE_WIDGETS_VISIT(widgetVisitor, __VA_ARGS__)                   \
  }

#define ENGINE_WIDGETS_EXTEND(Base, ...)                               \
 public:                                                               \
  void Widgets(::engine::WidgetVisitor& widgetVisitor) override {      \
    Base::Widgets(widgetVisitor);                                      \
    ENGINE_WIDGETS_VISIT(widgetVisitor, __VA_ARGS__)                   \
  }
