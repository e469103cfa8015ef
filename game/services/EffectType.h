#pragma once
// Pooled effects; the name is part of the effect's address.
#include "engine/core/Fields.h"

namespace game {

enum class EffectType : int { FX_Chufa = 0, FX_Dunpai = 1, FX_Light = 2, FX_Wudi = 3, FX_xishou = 4, Jida = 5 };

}  // namespace game

ENGINE_ENUM_NAMES(game::EffectType, "FX_Chufa", "FX_Dunpai", "FX_Light", "FX_Wudi", "FX_xishou", "Jida");
