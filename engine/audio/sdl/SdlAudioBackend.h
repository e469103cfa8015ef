#pragma once
// Real sound through SDL_mixer: one mixer channel per audio source, grown on demand. Clips are
// decoded by SDL_mixer from their bytes (WAV, and OGG when SDL_mixer has it) on first play and
// kept for the life of the backend.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

// Opens the default audio device and makes SDL_mixer the engine's audio backend. Without a
// device the silent backend stays, with one log line. Call once the engine is running.
bool InstallSdlAudioBackend();

class SdlAudioBackend;
// Makes an already opened backend the engine's (nullptr: the silent backend stays). Opening the
// device is slow (a missing one costs SDL a tenth of a second to give up), so a host may open it
// on a thread of its own while the window comes up, and install it here once the engine runs.
bool InstallSdlAudioBackend(std::unique_ptr<SdlAudioBackend> backend);

class SdlAudioBackend : public AudioBackend {
 public:
  // nullptr (and a log line) when no device opens. Needs SDL initialised, not the engine: it may
  // run on another thread than the one that installs the result. `shutOnFailure` false leaves
  // SDL's audio up after a failed open, for the caller to ShutFailedOpen later: shutting it
  // waits for SDL's device watcher, up to a tenth of a second.
  static std::unique_ptr<SdlAudioBackend> Open(bool shutOnFailure = true);
  static void ShutFailedOpen();
  ~SdlAudioBackend() override;

  const char* Name() const override { return "SDL_mixer"; }
  Voice CreateVoice() override;
  void ReleaseVoice(Voice voice) override;
  void Play(Voice voice, std::shared_ptr<const AudioClip> clip, float volume, bool loop) override;
  void Stop(Voice voice) override;
  void SetPaused(Voice voice, bool paused) override;
  void SetVolume(Voice voice, float volume) override;
  void SetLoop(Voice voice, bool loop) override;
  bool IsPlaying(Voice voice) const override;
  double Position(Voice voice) const override;
  void SetMasterVolume(float volume) override;
  void SetAllPaused(bool paused) override;
  void Update(float unscaledDt) override;

 private:
  SdlAudioBackend() = default;
  struct VoiceState {
    std::shared_ptr<const AudioClip> clip;
    Mix_Chunk* chunk = nullptr;
    bool used = false;
    bool loop = false;
    bool looping = false;  // what the channel was started with
    bool playing = false;
    double position = 0;   // seconds, kept on the main thread
  };
  Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip);
  VoiceState* Find(Voice voice);
  const VoiceState* Find(Voice voice) const;
  void Start(Voice voice, VoiceState& v, bool loop);

  std::vector<VoiceState> voices_;
  std::unordered_map<const AudioClip*, Mix_Chunk*> chunks_;
  std::vector<std::shared_ptr<const AudioClip>> keep_;  // chunks are keyed by these clips
  std::vector<const AudioClip*> failed_;
  int channels_ = 0;
  bool allPaused_ = false;
};

}  // namespace engine
