/*
 * Plays a clip through one backend voice, which is made on the first Play and then reused. The
 * other calls go through VoiceBackend and do nothing while there is no valid voice; the setters
 * still store their value, which the next Play hands over. Disabling only stops the sound, while
 * destruction gives the voice back.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(AudioSource);

AudioSource::~AudioSource() { Release(); }

void AudioSource::Fields(FieldVisitor& v) {
  v("clip", clip);
  v("volume", volume);
  v("loop", loop);
  v("mute", mute);
  v("playOnAwake", playOnAwake);
}

// A voice number means something only to the backend generation that made it. After the generation
// changes, the old number counts as no voice: this returns null, or makes a new voice when
// `create` is set.
AudioBackend* AudioSource::VoiceBackend(bool create) {
  Engine* engine = Engine::TryCurrent();
  if (!engine) return nullptr;
  AudioSystem* system = create ? &engine->System<AudioSystem>() : engine->FindSystem<AudioSystem>();
  if (!system) return nullptr;
  if (voice_ >= 0 && generation_ == system->Generation()) return &system->Backend();
  if (!create) return nullptr;
  voice_ = system->Backend().CreateVoice();
  generation_ = system->Generation();
  return &system->Backend();
}

void AudioSource::Release() {
  if (voice_ < 0) return;
  if (AudioBackend* b = VoiceBackend(false)) {
    b->Stop(voice_);
    b->ReleaseVoice(voice_);
  }
  // Cleared even when no backend was reached, so OnDestroy followed by the destructor releases the
  // voice once.
  voice_ = -1;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> c) {
  clip.asset = std::move(c);
  clip.address = clip.asset ? clip.asset->Address() : std::string();
}

void AudioSource::SetVolume(float v) {
  volume = std::clamp(v, 0.0f, 1.0f);
  if (AudioBackend* b = VoiceBackend(false)) b->SetVolume(voice_, EffectiveVolume());
}

void AudioSource::SetLoop(bool l) {
  loop = l;
  if (AudioBackend* b = VoiceBackend(false)) b->SetLoop(voice_, loop);
}

void AudioSource::SetMute(bool m) {
  mute = m;
  if (AudioBackend* b = VoiceBackend(false)) b->SetVolume(voice_, EffectiveVolume());
}

void AudioSource::Play() {
  if (!IsActiveAndEnabled() || !clip.Get()) return;
  // Must come before voice_ is read below, as it may replace the number.
  AudioBackend* b = VoiceBackend(true);
  if (!b) return;
  auto shared = std::static_pointer_cast<const AudioClip>(clip.asset);
  b->Play(voice_, std::move(shared), EffectiveVolume(), loop);
}

void AudioSource::Stop() {
  if (AudioBackend* b = VoiceBackend(false)) b->Stop(voice_);
}
void AudioSource::Pause() {
  if (AudioBackend* b = VoiceBackend(false)) b->SetPaused(voice_, true);
}
void AudioSource::UnPause() {
  if (AudioBackend* b = VoiceBackend(false)) b->SetPaused(voice_, false);
}

bool AudioSource::IsPlaying() const {
  auto* self = const_cast<AudioSource*>(this);
  AudioBackend* b = self->VoiceBackend(false);
  return b && b->IsPlaying(voice_);
}

double AudioSource::Time() const {
  auto* self = const_cast<AudioSource*>(this);
  AudioBackend* b = self->VoiceBackend(false);
  return b ? b->Position(voice_) : 0.0;
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Release(); }

}  // namespace engine
