/*
 * Numbers the prop kinds and pairs them, in order, with text names.
 */
#pragma once
#include "engine/core/Fields.h"

namespace game {

enum class PropType : int { Magnet = 0, Enegy = 1, Invicible = 2, AddSpeed = 3, SlowDown = 4 };

}  // namespace game

ENGINE_ENUM_NAMES(game::PropType, "Magnet", "Enegy", "Invicible", "AddSpeed", "SlowDown");
