/*
 * On waking, ties the click of the Button beside it to the shared sound player.
 */
#include "game/services/ButtonAudioExtension.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/services/SoundsManger.h"

namespace game {

ENGINE_REGISTER_COMPONENT(ButtonAudioExtension);

void ButtonAudioExtension::Awake() {
  auto* button = GetComponent<engine::Button>();
  if (!button) {
    engine::Log::Warning("ui", "ButtonAudioExtension on '", GetGameObject().GetName(), "' has no Button beside it");
    return;
  }
  // mClickAudio is read at each click, so a later change takes effect.
  click_ = button->onClick.Connect(this, [this] { SoundsManger::Instance().PlaySound(mClickAudio, 1.0f); });
}

}  // namespace game
