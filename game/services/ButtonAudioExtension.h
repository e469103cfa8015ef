#pragma once
// Makes the button on its object play a click sound.
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Signal.h"
#include "game/foundation/BaseComponent.h"
#include "game/services/SoundType.h"

namespace game {

class ButtonAudioExtension : public BaseComponent {
  ENGINE_COMPONENT(ButtonAudioExtension)
 public:
  void Fields(engine::FieldVisitor& v) override { v("mClickAudio", mClickAudio); }

  SoundType mClickAudio = SoundType::Button_Click;

 protected:
  void Awake() override;

 private:
  engine::ScopedConnection click_;
};

}  // namespace game
