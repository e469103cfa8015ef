#pragma once
// The screens, in one table: each row gives a screen's name, its sorting order and its display
// text. The enum, the names and the display texts are all made from the rows, so there is
// nothing to keep in step. A higher sorting order draws above a lower one: the money overlay,
// the toasts and, topmost, the developer panel lie above every popup. The display text "true"
// marks the popups that the dimming mask lies behind.
#include <array>
#include <span>
#include <string>

#include "engine/core/Fields.h"
#include "game/ui/framework/EnumDisplayAttribute.h"

// X(name, sorting order, display text). Values count from 0 in row order; a new screen is a new
// row at the end, with the order that puts it where it draws.
#define GAME_UI_TYPES(X)           \
  X(Gaming, 0, "false")            \
  X(GameBegin, 100, "false")       \
  X(GameNextDay, 200, "true")      \
  X(GameGetCoin, 300, "true")      \
  X(GameEnd, 400, "true")          \
  X(GameRevive, 500, "true")       \
  X(GameCoinFly, 600, "false")     \
  X(ToastUI, 700, "false")         \
  X(DebugUI, 800, "false")         \
  X(GameSetting, 550, "true")

namespace game {

enum class UIType {
#define GAME_UI_TYPE_VALUE(name, order, display) name,
  GAME_UI_TYPES(GAME_UI_TYPE_VALUE)
#undef GAME_UI_TYPE_VALUE
};

// What a display text must contain for its screen to be dimmed behind.
inline const std::string kPopupMarker = "true";

inline int SortingOrderOf(UIType type) {
  static constexpr int kOrders[] = {
#define GAME_UI_TYPE_ORDER(name, order, display) order,
      GAME_UI_TYPES(GAME_UI_TYPE_ORDER)
#undef GAME_UI_TYPE_ORDER
  };
  return kOrders[static_cast<size_t>(type)];
}

template <>
struct EnumDisplayTexts<UIType> {
  static const auto& Texts() {
    static const auto texts = std::to_array<std::string>({
#define GAME_UI_TYPE_DISPLAY(name, order, display) display,
        GAME_UI_TYPES(GAME_UI_TYPE_DISPLAY)
#undef GAME_UI_TYPE_DISPLAY
    });
    return texts;
  }
};

}  // namespace game

template <>
struct engine::EnumNames<game::UIType> {
  static std::span<const char* const> Names() {
    static const char* const names[] = {
#define GAME_UI_TYPE_NAME(name, order, display) #name,
        GAME_UI_TYPES(GAME_UI_TYPE_NAME)
#undef GAME_UI_TYPE_NAME
    };
    return names;
  }
};
