#pragma once
// Every sound of the game. A clip is found by its value's name: Sounds/<name>.wav, so a new sound
// is a new value here and a clip under that name.
#include "engine/core/Fields.h"

namespace game {

// Music, MusicSweet and MusicNight are the loops a level picks for its theme.
enum class SoundType { Button_Click, Music, Coin, Punch, Hit, Rush, Finish, MusicSweet, MusicNight };

}  // namespace game

ENGINE_ENUM_NAMES(game::SoundType, "Button_Click", "Music", "Coin", "Punch", "Hit", "Rush", "Finish", "MusicSweet",
                  "MusicNight");
