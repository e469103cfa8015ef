#pragma once
// The three sound switches (music, sound effects, vibration) as the settings popup and the pause
// panel show them: the sound manager keeps their state, a switch shows it by sprite or colour.
#include "engine/assets/Sprite.h"
#include "engine/core/Fields.h"
#include "engine/ui/Button.h"

namespace game {

class SoundSwitches {
 public:
  struct Buttons {
    engine::Button* music = nullptr;
    engine::Button* sound = nullptr;
    engine::Button* vibrate = nullptr;
  };
  // Sprites when given, else colours.
  struct Look {
    const engine::AssetRef<engine::Sprite>& onSprite;
    const engine::AssetRef<engine::Sprite>& offSprite;
    engine::Color onColor;
    engine::Color offColor;
  };

  // Flips the switch that `pressed` is, if it is one; false when it is none of them.
  static bool Flip(const engine::Button& pressed, const Buttons& switches);
  static void Show(const Buttons& switches, const Look& look);
};

}  // namespace game
