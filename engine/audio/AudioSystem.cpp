#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

AudioSystem::AudioSystem() : backend_(std::make_unique<SilentAudioBackend>()) {}

void AudioSystem::OnAnimate() { backend_->Update(Time::UnscaledDeltaTime()); }

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
  if (!backend) backend = std::make_unique<SilentAudioBackend>();
  backend_ = std::move(backend);
  backend_->SetMasterVolume(masterVolume_);
  backend_->SetAllPaused(paused_);
  ++generation_;
  Log::Info("audio", "audio backend: ", backend_->Name());
}

void AudioSystem::SetMasterVolume(float volume) {
  masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
  backend_->SetMasterVolume(masterVolume_);
}

void AudioSystem::SetPaused(bool paused) {
  paused_ = paused;
  backend_->SetAllPaused(paused);
}

}  // namespace engine
