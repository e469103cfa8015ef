#include "engine/audio/SilentAudioBackend.h"

#include <cmath>

#include "engine/audio/AudioClip.h"

namespace engine {

SilentAudioBackend::VoiceState* SilentAudioBackend::Find(Voice voice) {
  return voice >= 0 && static_cast<size_t>(voice) < voices_.size() && voices_[voice].used ? &voices_[voice] : nullptr;
}
const SilentAudioBackend::VoiceState* SilentAudioBackend::Find(Voice voice) const {
  return const_cast<SilentAudioBackend*>(this)->Find(voice);
}

AudioBackend::Voice SilentAudioBackend::CreateVoice() {
  for (size_t i = 0; i < voices_.size(); ++i)
    if (!voices_[i].used) {
      voices_[i] = VoiceState{};
      voices_[i].used = true;
      return static_cast<Voice>(i);
    }
  voices_.push_back(VoiceState{});
  voices_.back().used = true;
  return static_cast<Voice>(voices_.size() - 1);
}

void SilentAudioBackend::ReleaseVoice(Voice voice) {
  if (VoiceState* v = Find(voice)) *v = VoiceState{};
}

void SilentAudioBackend::Play(Voice voice, std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
  VoiceState* v = Find(voice);
  if (!v) return;
  v->clip = std::move(clip);
  v->position = 0;
  v->volume = volume;
  v->loop = loop;
  v->paused = false;
  v->playing = v->clip != nullptr;
}

void SilentAudioBackend::Stop(Voice voice) {
  if (VoiceState* v = Find(voice)) {
    v->playing = v->paused = false;
    v->position = 0;
  }
}

void SilentAudioBackend::SetPaused(Voice voice, bool paused) {
  if (VoiceState* v = Find(voice)) v->paused = paused && v->playing;
}
void SilentAudioBackend::SetVolume(Voice voice, float volume) {
  if (VoiceState* v = Find(voice)) v->volume = volume;
}
void SilentAudioBackend::SetLoop(Voice voice, bool loop) {
  if (VoiceState* v = Find(voice)) v->loop = loop;
}
bool SilentAudioBackend::IsPlaying(Voice voice) const {
  const VoiceState* v = Find(voice);
  return v && v->playing;
}
double SilentAudioBackend::Position(Voice voice) const {
  const VoiceState* v = Find(voice);
  return v ? v->position : 0.0;
}
float SilentAudioBackend::Volume(Voice voice) const {
  const VoiceState* v = Find(voice);
  return v ? v->volume : 0.0f;
}

void SilentAudioBackend::Update(float unscaledDt) {
  if (allPaused_) return;
  for (VoiceState& v : voices_) {
    if (!v.used || !v.playing || v.paused) continue;
    double length = v.clip->Length();
    v.position += unscaledDt;
    if (length <= 0) {
      v.playing = false;
      v.position = 0;
    } else if (v.position >= length) {
      if (v.loop) {
        v.position = std::fmod(v.position, length);
      } else {
        v.playing = false;
        v.position = 0;
      }
    }
  }
}

}  // namespace engine
