#pragma once
// Every sound of the game. A clip is found by its value's name: Sounds/<name>.wav, so a new sound
// is a new value here and a clip under that name.
#include "engine/core/Fields.h"

namespace game {

enum class SoundType { Button_Click, Music, Coin, Punch, Hit, Rush, Finish };

}  // namespace game

ENGINE_ENUM_NAMES(game::SoundType, "Button_Click", "Music", "Coin", "Punch", "Hit", "Rush", "Finish");
