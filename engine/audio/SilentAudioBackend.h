#pragma once
// Plays nothing, but keeps each voice's position against its clip's length, so a headless run
// sees a sound playing for exactly as long as it would be heard. A clip of unknown length
// ends at the next update.
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class SilentAudioBackend : public AudioBackend {
 public:
  const char* Name() const override { return "silent"; }
  Voice CreateVoice() override;
  void ReleaseVoice(Voice voice) override;
  void Play(Voice voice, std::shared_ptr<const AudioClip> clip, float volume, bool loop) override;
  void Stop(Voice voice) override;
  void SetPaused(Voice voice, bool paused) override;
  void SetVolume(Voice voice, float volume) override;
  void SetLoop(Voice voice, bool loop) override;
  bool IsPlaying(Voice voice) const override;
  double Position(Voice voice) const override;
  void SetMasterVolume(float volume) override { master_ = volume; }
  void SetAllPaused(bool paused) override { allPaused_ = paused; }
  void Update(float unscaledDt) override;

  // What a test may want to see.
  float Volume(Voice voice) const;
  float MasterVolume() const { return master_; }
  size_t VoiceCount() const { return voices_.size(); }

 private:
  struct VoiceState {
    std::shared_ptr<const AudioClip> clip;
    double position = 0;
    float volume = 1;
    bool playing = false;
    bool paused = false;
    bool loop = false;
    bool used = false;
  };
  VoiceState* Find(Voice voice);
  const VoiceState* Find(Voice voice) const;

  std::vector<VoiceState> voices_;
  float master_ = 1;
  bool allPaused_ = false;
};

}  // namespace engine
