/*
 * Registers GameConfigBean with the engine as a data asset type.
 */
#include "game/flow/GameConfigBean.h"

namespace game {
ENGINE_REGISTER_DATA_ASSET(GameConfigBean);
}  // namespace game
