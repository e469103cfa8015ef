/*
 * Plays effects and music from clips loaded by enum name. Both kinds of request go through
 * LoadClip, whose answer may arrive after the manager or a channel is gone, so the callbacks hold
 * Refs and check them before touching anything. A switch turned off sets volume to zero instead of
 * stopping playback, and each flip is stored at once.
 */
#include "game/services/SoundsManger.h"

#include "engine/core/Log.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Settings.h"
#include "game/foundation/EnumUtil.h"
#include "game/foundation/UtilsLog.h"
#include "game/services/AddressPathConfig.h"
#include "game/services/AddressableManager.h"

namespace game {

ENGINE_REGISTER_COMPONENT(SoundsManger);

// A key never stored reads as 1, so all three switches start on; a stored value other than 1 reads
// as off.
void SoundsManger::Awake() {
  mMusicOn = engine::Settings::GetInt(kMusicKey, 1) == 1;
  mSoundOn = engine::Settings::GetInt(kSoundKey, 1) == 1;
  mVibrateOn = engine::Settings::GetInt(kShakeKey, 1) == 1;
  // A channel already linked through Fields is kept; one is created only when that link is empty.
  if (!mMusicAdSource) mMusicAdSource = NewChannel("MusicChannel");
}

engine::AudioSource* SoundsManger::NewChannel(const std::string& name) {
  engine::GameObject* go = engine::GameObject::Create(name, &GetTransform());
  go->GetTransform().SetLocalPosition({0, 0, 0});
  auto* source = go->AddComponent<engine::AudioSource>();
  source->playOnAwake = false;
  return source;
}

engine::AudioSource* SoundsManger::GetIdleSource() {
  for (auto& ref : mEffectSources)
    if (engine::AudioSource* s = ref.Get(); s && !s->IsPlaying()) return s;
  // The number is the current channel count: with two channels in the list, the third is named
  // EffectChannel2.
  engine::AudioSource* created = NewChannel("EffectChannel" + std::to_string(mEffectSources.size()));
  mEffectSources.emplace_back(created);
  return created;
}

void SoundsManger::LoadClip(const std::string& name,
                            std::function<void(std::shared_ptr<engine::AudioClip>)> callback) {
  // For a name known to be missing, the callback runs with null before LoadClip returns, so
  // callers must be ready for an immediate answer.
  if (missing_.count(name)) {
    if (callback) callback(nullptr);
    return;
  }
  engine::Ref<SoundsManger> self(this);
  AddressableManager::LoadAsset<engine::AudioClip>(
      AddressPathConfig::soundPath + name + kClipSuffix,
      [self, name, callback = std::move(callback)](std::shared_ptr<engine::AudioClip> clip) {
        if (!clip)
          if (SoundsManger* m = self.Get()) m->missing_.insert(name);
        // Runs even when the manager is gone or the clip is null; both cases are left to the
        // caller's callback.
        if (callback) callback(std::move(clip));
      });
}

void SoundsManger::PlaySound(SoundType type, float volume) {
  engine::Ref<engine::AudioSource> channel(GetIdleSource());
  std::string name = EnumUtil::GetName(type);
  engine::Ref<SoundsManger> self(this);
  LoadClip(name, [self, channel, name, volume](std::shared_ptr<engine::AudioClip> clip) {
    SoundsManger* m = self.Get();
    engine::AudioSource* s = channel.Get();
    if (!m || !s) return;
    if (!clip) {
      UtilsLog::LogError("no sound clip for " + name);
      return;
    }
    s->SetClip(std::move(clip));
    // A muted effect still plays through at volume 0, so its channel counts as busy until it ends.
    s->SetVolume(m->mSoundOn ? volume : 0.0f);
    s->SetLoop(false);
    s->Stop();
    s->Play();
  });
}

void SoundsManger::PlayMusic(SoundType type) {
  std::string name = EnumUtil::GetName(type);
  engine::Ref<SoundsManger> self(this);
  LoadClip(name, [self, type, name](std::shared_ptr<engine::AudioClip> clip) {
    SoundsManger* m = self.Get();
    if (!m) return;
    engine::AudioSource* s = m->mMusicAdSource.Get();
    if (!clip) {
      UtilsLog::LogError("no music clip for " + name);
      return;
    }
    if (!s) return;
    s->SetClip(std::move(clip));
    s->SetVolume(m->mMusicOn ? MusicVolume : 0.0f);
    s->Stop();
    s->SetLoop(true);
    s->Play();
    // Recorded only once the new loop has started: after a failed load the old music keeps playing
    // and PlayingMusic still reports it.
    m->musicType_ = type;
  });
}

void SoundsManger::PlayLevelMusic(SoundType type) {
  // With nothing playing, PlayingMusic is empty, which differs from every type, so the music
  // starts.
  if (PlayingMusic() != type) PlayMusic(type);
}

std::optional<SoundType> SoundsManger::PlayingMusic() const {
  engine::AudioSource* s = mMusicAdSource.Get();
  if (!s || !s->IsPlaying()) return std::nullopt;
  return musicType_;
}

void SoundsManger::Store(const std::string& key, bool on) {
  engine::Settings::SetInt(key, on ? 1 : 0);
  // Written at once: a switch flipped just before the app is killed still counts.
  engine::Settings::Save();
}

void SoundsManger::SetSoundOn(bool on) {
  mSoundOn = on;
  Store(kSoundKey, on);
  ApplySoundVolume();
}

void SoundsManger::SetMusicOn(bool on) {
  mMusicOn = on;
  Store(kMusicKey, on);
  // The loop is only silenced, so it still counts as playing and becomes audible again without a
  // new load.
  ApplyMusicVolume();
}

void SoundsManger::SetVibrateOn(bool on) {
  mVibrateOn = on;
  Store(kShakeKey, on);
}

void SoundsManger::Vibrate() {
  // The platform's haptics does nothing where there is no vibration motor.
  if (mVibrateOn) engine::Haptics::Vibrate();
}

void SoundsManger::ApplySoundVolume() {
  for (auto& ref : mEffectSources)
    if (engine::AudioSource* s = ref.Get()) s->SetVolume(mSoundOn ? 1.0f : 0.0f);
}

void SoundsManger::ApplyMusicVolume() {
  if (engine::AudioSource* s = mMusicAdSource.Get()) s->SetVolume(mMusicOn ? MusicVolume : 0.0f);
}

}  // namespace game
