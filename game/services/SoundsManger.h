#pragma once
// The game's single owner of audio: one looping music channel, effect channels made on demand
// and reused once idle, and the music / effects / vibration switches kept in the settings store.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "game/foundation/SingleBehaviour.h"
#include "game/services/SoundType.h"

namespace game {

class SoundsManger : public SingleBehaviour<SoundsManger> {
  ENGINE_COMPONENT(SoundsManger)
 public:
  static constexpr float MusicVolume = 1.0f;
  static inline const std::string kMusicKey = "Key_Music";
  static inline const std::string kSoundKey = "Key_Sound";
  static inline const std::string kShakeKey = "Key_Shake";
  static inline const std::string kClipSuffix = ".wav";

  void Fields(engine::FieldVisitor& v) override { v("mMusicAdSource", mMusicAdSource); }

  engine::Ref<engine::AudioSource> mMusicAdSource;
  bool mMusicOn = true;
  bool mVibrateOn = true;
  bool mSoundOn = true;
  std::vector<engine::Ref<engine::AudioSource>> mEffectSources;

  // A one-shot effect at `volume` (0..1) on an idle channel; silent (but still running) when
  // effects are off.
  void PlaySound(SoundType type, float volume);
  // Replaces the music and loops it.
  void PlayMusic(SoundType type);
  // The music asked for last, while its channel plays.
  std::optional<SoundType> PlayingMusic() const;
  // A level's own loop: switches to it unless it already plays, so a screen opening over the same
  // level never restarts it.
  void PlayLevelMusic(SoundType type);

  void SetSoundOn(bool on);
  bool IsSoundOn() const { return mSoundOn; }
  void SetMusicOn(bool on);
  bool IsMusicOn() const { return mMusicOn; }
  void SetVibrateOn(bool on);
  bool IsVibrateOn() const { return mVibrateOn; }
  void Vibrate();

  void ApplySoundVolume();
  void ApplyMusicVolume();
  // The first effect channel not playing, or a new one when all are busy.
  engine::AudioSource* GetIdleSource();
  // The clip Sounds/<name>.wav, or nothing. A name that failed once is not asked for again.
  void LoadClip(const std::string& name, std::function<void(std::shared_ptr<engine::AudioClip>)> callback);

 protected:
  void Awake() override;

 private:
  engine::AudioSource* NewChannel(const std::string& name);
  static void Store(const std::string& key, bool on);

  std::optional<SoundType> musicType_;
  std::set<std::string> missing_;
};

}  // namespace game
