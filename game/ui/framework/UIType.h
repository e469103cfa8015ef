#pragma once
// The screens. A screen's sorting order is its value × 100, so later values draw above earlier
// ones; the display text "true" marks the popups that the dimming mask lies behind.
#include <string>

#include "engine/core/Fields.h"
#include "game/ui/framework/EnumDisplayAttribute.h"

namespace game {

enum class UIType {
  Gaming = 0,
  GameBegin = 1,
  GameNextDay = 2,
  GameGetCoin = 3,
  GameEnd = 4,
  GameRevive = 5,
  GameCoinFly = 6,
  ToastUI = 7,
  DebugUI = 8,
  GameSetting = 9,
};

// What a display text must contain for its screen to be dimmed behind.
inline const std::string kPopupMarker = "true";

inline int SortingOrderOf(UIType type) { return static_cast<int>(type) * 100; }

}  // namespace game

ENGINE_ENUM_NAMES(game::UIType, "Gaming", "GameBegin", "GameNextDay", "GameGetCoin", "GameEnd", "GameRevive",
                  "GameCoinFly", "ToastUI", "DebugUI", "GameSetting");
ENUM_DISPLAY(game::UIType, "false", "false", "true", "true", "true", "true", "false", "false", "false", "true");
