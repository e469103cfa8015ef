/*
 * Registers the prop component; its data is declared in the header.
 */
#include "game/gameplay/LevelPrpoBase.h"

namespace game {
ENGINE_REGISTER_COMPONENT(LevelPrpoBase);
}  // namespace game
