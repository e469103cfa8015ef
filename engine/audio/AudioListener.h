#pragma once
// The ears of the scene. There is one mix, so the listener only carries the global volume and
// pause, which live in the AudioSystem and outlast any listener object.
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Behaviour.h"

namespace engine {

class AudioListener : public Behaviour {
  ENGINE_COMPONENT(AudioListener)
 public:
  static float Volume();
  static void SetVolume(float volume);
  static bool Paused();
  static void SetPaused(bool paused);
};

}  // namespace engine
