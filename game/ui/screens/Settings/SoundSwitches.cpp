/*
 * Maps a pressed button to its setting in the sound manager, and draws the settings back onto the
 * buttons. Flip does not redraw, so callers follow a true result with Show.
 */
#include "game/ui/screens/Settings/SoundSwitches.h"

#include "engine/ui/Image.h"
#include "game/services/SoundsManger.h"

namespace game {

bool SoundSwitches::Flip(const engine::Button& pressed, const Buttons& switches) {
  SoundsManger& sounds = SoundsManger::Instance();
  // Matching is by address, so a null entry in switches never matches.
  if (&pressed == switches.music) {
    sounds.SetMusicOn(!sounds.IsMusicOn());
  } else if (&pressed == switches.sound) {
    sounds.SetSoundOn(!sounds.IsSoundOn());
  } else if (&pressed == switches.vibrate) {
    sounds.SetVibrateOn(!sounds.IsVibrateOn());
    // A buzz to show what was switched on.
    sounds.Vibrate();
  } else {
    return false;
  }
  return true;
}

void SoundSwitches::Show(const Buttons& switches, const Look& look) {
  SoundsManger& sounds = SoundsManger::Instance();
  auto show = [&look](engine::Button* body, bool on) {
    auto* image = body ? body->GetComponent<engine::Image>() : nullptr;
    if (!image) return;
    const engine::AssetRef<engine::Sprite>& sprite = on ? look.onSprite : look.offSprite;
    // Chosen separately for on and off; when a sprite is set, the image's colour stays untouched.
    if (sprite)
      image->SetSprite(sprite);
    else
      image->color = on ? look.onColor : look.offColor;
  };
  show(switches.music, sounds.IsMusicOn());
  show(switches.sound, sounds.IsSoundOn());
  show(switches.vibrate, sounds.IsVibrateOn());
}

}  // namespace game
