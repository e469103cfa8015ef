#pragma once
// A screen that other code reaches through a field of the manager (the start screen, the money
// overlay, the toasts). The manager fills the slot when it creates the screen of the slot's type
// and holds it as a plain screen; the class it reads as is declared by the screen itself, beside
// its class:
//
//   template <> struct ScreenClass<UIType::GameBegin> { using type = GameBeginUI; };
//
// so the framework depends on no screen, and only code that includes a screen's header can read
// the slot as that screen.
#include <cstddef>
#include <type_traits>

#include "engine/core/Ref.h"
#include "game/ui/framework/UIBase.h"
#include "game/ui/framework/UIType.h"

namespace game {

template <UIType kType>
struct ScreenClass;

template <UIType kType>
class ScreenSlot {
 public:
  static constexpr UIType kUIType = kType;

  // The screen as its own class: none while empty, once destroyed, or when the screen file's
  // root holds some other screen.
  template <UIType t = kType>
  typename ScreenClass<t>::type* Get() const {
    return dynamic_cast<typename ScreenClass<t>::type*>(screen_.Get());
  }
  template <UIType t = kType>
  typename ScreenClass<t>::type* operator->() const {
    return Get<t>();
  }

  template <class T>
  ScreenSlot& operator=(T* screen) {
    static_assert(std::is_same_v<T, typename ScreenClass<kType>::type>, "a slot holds its own type's screen");
    screen_ = screen;
    return *this;
  }
  ScreenSlot& operator=(std::nullptr_t) {
    screen_.Reset();
    return *this;
  }

  // The screen as the framework sees it.
  UIBase* Screen() const { return screen_.Get(); }
  void Fill(UIBase* screen) { screen_ = screen; }

 private:
  engine::Ref<UIBase> screen_;
};

}  // namespace game
