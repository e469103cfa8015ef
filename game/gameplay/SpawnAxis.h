#pragma once
#include "engine/core/Fields.h"

namespace game {

// Along which axis the road is laid out and slides.
enum class SpawnAxis : int { XPositive = 0, XNegative = 1, ZPositive = 2, ZNegative = 3 };

}  // namespace game

ENGINE_ENUM_NAMES(game::SpawnAxis, "XPositive", "XNegative", "ZPositive", "ZNegative");
