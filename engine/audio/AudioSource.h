#pragma once
// Plays one clip at a time on its own voice of the audio backend. Disabling the source stops
// it; enabling it plays the clip when `playOnAwake` is set.
#include <memory>

#include "engine/assets/ComponentRegistry.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

namespace engine {

class AudioSource : public Behaviour {
  ENGINE_COMPONENT(AudioSource)
 public:
  ~AudioSource() override;
  void Fields(FieldVisitor& v) override;

  AssetRef<AudioClip> clip;
  float volume = 1.0f;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = true;

  AudioClip* Clip() const { return clip.Get(); }
  void SetClip(std::shared_ptr<AudioClip> c);
  float Volume() const { return volume; }
  void SetVolume(float v);
  bool Loop() const { return loop; }
  void SetLoop(bool l);
  void SetMute(bool m);

  // Starts the clip from its beginning (a source that is playing restarts). Nothing without a
  // clip or while the source is disabled.
  void Play();
  void Stop();
  void Pause();
  void UnPause();
  bool IsPlaying() const;
  // Seconds into the clip.
  double Time() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  AudioBackend* VoiceBackend(bool create);
  float EffectiveVolume() const { return mute ? 0.0f : volume; }
  void Release();

  AudioBackend::Voice voice_ = -1;
  uint32_t generation_ = 0;
};

}  // namespace engine
