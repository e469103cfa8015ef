/*
 * Registers the component and forwards its static calls to the current engine's AudioSystem, so
 * the global volume and pause can be read or set without a listener object.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(AudioListener);

float AudioListener::Volume() { return Engine::Current().System<AudioSystem>().MasterVolume(); }
void AudioListener::SetVolume(float volume) { Engine::Current().System<AudioSystem>().SetMasterVolume(volume); }
bool AudioListener::Paused() { return Engine::Current().System<AudioSystem>().Paused(); }
void AudioListener::SetPaused(bool paused) { Engine::Current().System<AudioSystem>().SetPaused(paused); }

}  // namespace engine
