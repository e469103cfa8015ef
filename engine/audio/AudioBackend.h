#pragma once
// Where sound goes. Each AudioSource owns one voice of the installed backend; voices are
// numbered from 0 and the backend grows its channels as voices are made. The engine core
// ships the silent backend; the SDL_mixer one lives in audio/sdl and is installed by the
// windowed host (InstallSdlAudioBackend).
#include <memory>

namespace engine {

class AudioClip;

class AudioBackend {
 public:
  using Voice = int;
  virtual ~AudioBackend() = default;
  virtual const char* Name() const = 0;

  virtual Voice CreateVoice() = 0;
  virtual void ReleaseVoice(Voice voice) = 0;
  // Starts `clip` from its beginning (restarting whatever the voice played).
  virtual void Play(Voice voice, std::shared_ptr<const AudioClip> clip, float volume, bool loop) = 0;
  virtual void Stop(Voice voice) = 0;
  virtual void SetPaused(Voice voice, bool paused) = 0;
  virtual void SetVolume(Voice voice, float volume) = 0;
  // Takes effect on the sound already playing: a one-shot turned to loop goes round again.
  virtual void SetLoop(Voice voice, bool loop) = 0;
  // True from Play until the clip has ended (never, when looping) or Stop; paused counts.
  virtual bool IsPlaying(Voice voice) const = 0;
  // Seconds into the clip.
  virtual double Position(Voice voice) const = 0;

  virtual void SetMasterVolume(float volume) = 0;
  virtual void SetAllPaused(bool paused) = 0;
  // Once a frame with the real (unscaled) frame time.
  virtual void Update(float unscaledDt) = 0;
};

}  // namespace engine
