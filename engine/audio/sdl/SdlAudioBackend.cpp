#include "engine/audio/sdl/SdlAudioBackend.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include <SDL.h>
#ifdef __EMSCRIPTEN__
// The browser's sound has no ALSA beneath it, and nothing to silence.
#define snd_lib_error_set_handler(handler) ((void)(handler))
#else
#include <alsa/asoundlib.h>
#endif
#include <SDL_mixer.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// The sound library prints its own lines on stderr (eight of them when there is no sound card);
// they are counted and the last is kept for one line of ours.
int gAlsaMessages = 0;
std::string gAlsaLast;

void CollectAlsaMessage(const char*, int, const char* function, int, const char* format, ...) {
  ++gAlsaMessages;
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  gAlsaLast = std::string(function ? function : "?") + ": " + text;
}

// After the device is open the library may call from the mixer's thread: nothing is kept.
void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

void ReportAlsaMessages() {
  if (gAlsaMessages > 0)
    Log::Info("audio", "ALSA: ", gAlsaMessages, " message(s) while opening the device, the last: ", gAlsaLast);
  gAlsaMessages = 0;
  gAlsaLast.clear();
  snd_lib_error_set_handler(&DropAlsaMessage);
}

}  // namespace

bool InstallSdlAudioBackend() { return InstallSdlAudioBackend(SdlAudioBackend::Open()); }

bool InstallSdlAudioBackend(std::unique_ptr<SdlAudioBackend> backend) {
  if (!backend) return false;
  Engine::Current().System<AudioSystem>().SetBackend(std::move(backend));
  return true;
}

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(bool shutOnFailure) {
  snd_lib_error_set_handler(&CollectAlsaMessage);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    ReportAlsaMessages();
    Log::Warning("audio", "no audio device (", SDL_GetError(), "); sound stays silent");
    return nullptr;
  }
  int formats = Mix_Init(MIX_INIT_OGG);
  const int opened = Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024);
  ReportAlsaMessages();
  if (opened != 0) {
    Log::Warning("audio", "no audio device (", Mix_GetError(), "); sound stays silent");
    Mix_Quit();
    if (shutOnFailure) ShutFailedOpen();
    return nullptr;
  }
  if (!(formats & MIX_INIT_OGG)) Log::Info("audio", "SDL_mixer cannot decode OGG here; WAV only");
  auto backend = std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend());
  backend->channels_ = Mix_AllocateChannels(16);
  const char* driver = SDL_GetCurrentAudioDriver();
  Log::Info("audio", "SDL_mixer open on ", driver ? driver : "?", " with ", backend->channels_, " channels");
  return backend;
}

void SdlAudioBackend::ShutFailedOpen() {
  if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SdlAudioBackend::~SdlAudioBackend() {
  Mix_HaltChannel(-1);
  for (auto& [clip, chunk] : chunks_) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SdlAudioBackend::VoiceState* SdlAudioBackend::Find(Voice voice) {
  return voice >= 0 && static_cast<size_t>(voice) < voices_.size() && voices_[voice].used ? &voices_[voice] : nullptr;
}
const SdlAudioBackend::VoiceState* SdlAudioBackend::Find(Voice voice) const {
  return const_cast<SdlAudioBackend*>(this)->Find(voice);
}

AudioBackend::Voice SdlAudioBackend::CreateVoice() {
  Voice voice = -1;
  for (size_t i = 0; i < voices_.size(); ++i)
    if (!voices_[i].used) voice = static_cast<Voice>(i);
  if (voice < 0) {
    voices_.push_back({});
    voice = static_cast<Voice>(voices_.size() - 1);
  }
  voices_[voice] = VoiceState{};
  voices_[voice].used = true;
  if (voice >= channels_) channels_ = Mix_AllocateChannels(std::max(voice + 1, channels_ * 2));
  return voice;
}

void SdlAudioBackend::ReleaseVoice(Voice voice) {
  if (VoiceState* v = Find(voice)) {
    Mix_HaltChannel(voice);
    *v = VoiceState{};
  }
}

Mix_Chunk* SdlAudioBackend::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
  auto it = chunks_.find(clip.get());
  if (it != chunks_.end()) return it->second;
  if (std::find(failed_.begin(), failed_.end(), clip.get()) != failed_.end()) return nullptr;
  const auto& bytes = clip->Bytes();
  Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
  if (!chunk) {
    Log::Error("audio", "cannot decode clip \"", clip->Name(), "\": ", Mix_GetError());
    failed_.push_back(clip.get());
    keep_.push_back(clip);
    return nullptr;
  }
  chunks_[clip.get()] = chunk;
  keep_.push_back(clip);
  return chunk;
}

void SdlAudioBackend::Start(Voice voice, VoiceState& v, bool loop) {
  v.looping = loop;
  v.position = 0;
  v.playing = v.chunk && Mix_PlayChannel(voice, v.chunk, loop ? -1 : 0) == voice;
  if (v.playing && allPaused_) Mix_Pause(voice);
}

void SdlAudioBackend::Play(Voice voice, std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
  VoiceState* v = Find(voice);
  if (!v) return;
  Mix_HaltChannel(voice);
  v->clip = std::move(clip);
  v->chunk = v->clip ? ChunkFor(v->clip) : nullptr;
  v->loop = loop;
  SetVolume(voice, volume);
  Start(voice, *v, loop);
}

void SdlAudioBackend::Stop(Voice voice) {
  if (VoiceState* v = Find(voice)) {
    Mix_HaltChannel(voice);
    v->playing = false;
    v->position = 0;
  }
}

void SdlAudioBackend::SetPaused(Voice voice, bool paused) {
  if (!Find(voice)) return;
  if (paused) {
    Mix_Pause(voice);
  } else if (!allPaused_) {
    Mix_Resume(voice);
  }
}

void SdlAudioBackend::SetVolume(Voice voice, float volume) {
  if (Find(voice)) Mix_Volume(voice, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

void SdlAudioBackend::SetLoop(Voice voice, bool loop) {
  VoiceState* v = Find(voice);
  if (!v) return;
  v->loop = loop;
  // A channel's loop count is fixed when it starts: a looping one told to stop looping ends
  // after the current pass; a one-shot told to loop is restarted as a loop when it ends.
  if (!loop && v->looping && v->playing && v->clip && v->clip->Length() > 0) {
    double length = v->clip->Length();
    double left = length - std::fmod(v->position, length);
    Mix_ExpireChannel(voice, std::max(1, static_cast<int>(left * 1000.0)));
    v->looping = false;
  }
}

bool SdlAudioBackend::IsPlaying(Voice voice) const {
  const VoiceState* v = Find(voice);
  return v && v->playing;
}

double SdlAudioBackend::Position(Voice voice) const {
  const VoiceState* v = Find(voice);
  if (!v || !v->playing) return 0.0;
  double length = v->clip ? v->clip->Length() : -1;
  return length > 0 && v->looping ? std::fmod(v->position, length) : v->position;
}

void SdlAudioBackend::SetMasterVolume(float volume) {
  Mix_MasterVolume(static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

void SdlAudioBackend::SetAllPaused(bool paused) {
  allPaused_ = paused;
  if (paused) {
    Mix_Pause(-1);
  } else {
    Mix_Resume(-1);
  }
}

void SdlAudioBackend::Update(float unscaledDt) {
  for (size_t i = 0; i < voices_.size(); ++i) {
    VoiceState& v = voices_[i];
    if (!v.used || !v.playing) continue;
    Voice voice = static_cast<Voice>(i);
    if (!allPaused_ && !Mix_Paused(voice)) v.position += unscaledDt;
    if (Mix_Playing(voice)) continue;
    if (v.loop) {
      Start(voice, v, true);  // a one-shot that was told to loop goes round again
    } else {
      v.playing = false;
      v.position = 0;
    }
  }
}

}  // namespace engine
