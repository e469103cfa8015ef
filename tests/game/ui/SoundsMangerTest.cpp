/*
 * Runs the game's sound manager on a headless host and checks its switches, effect channels, music
 * and button clicks. SetUp writes short silent WAV clips into the asset folder, and the tests then
 * look straight into the manager's effect and music sources. A play request is followed by at
 * least one frame before the sources are checked, and clip lengths are measured in frames. The
 * switches live in the settings store, so they outlast a restart of the engine.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "../data/DataTestSupport.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Settings.h"
#include "engine/ui/Button.h"
#include "game/foundation/UtilsLog.h"
#include "game/services/ButtonAudioExtension.h"
#include "game/services/SoundListener.h"
#include "game/services/SoundsManger.h"

namespace {

using game::SoundsManger;
using game::SoundType;

// A mono 8 kHz 16-bit WAV of `seconds` of silence.
std::string SilentWav(double seconds) {
  // Writes the low byte first, as WAV needs: 8000 is 0x1F40, so four bytes come out as 40 1F 00
  // 00.
  auto put = [](std::string& b, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  // Two bytes per sample: 0.5 s gives 4000 samples and 8000 bytes. Doubling after the cast keeps
  // the size even, so no sample is cut in half.
  uint32_t data = static_cast<uint32_t>(seconds * 8000) * 2;
  std::string b = "RIFF";
  // The RIFF size leaves out the 8 bytes up to and including itself: 44 header bytes less 8, plus
  // the samples, so 8036 for the 0.5 s clip.
  put(b, 36 + data, 4);
  b += "WAVEfmt ";
  put(b, 16, 4);
  put(b, 1, 2);
  put(b, 1, 2);
  put(b, 8000, 4);
  // Bytes per second: 8000 samples of 2 bytes on one channel. It must agree with the block size of
  // 2 and the 16 bits written next.
  put(b, 16000, 4);
  put(b, 2, 2);
  put(b, 16, 2);
  b += "data";
  put(b, data, 4);
  b.append(data, '\0');
  return b;
}

class SoundsMangerTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    WriteAsset("Sounds/Button_Click.wav", SilentWav(0.5));
    WriteAsset("Sounds/Music.wav", SilentWav(4.0));
    WriteAsset("Sounds/MusicNight.wav", SilentWav(4.0));
  }
  engine::SilentAudioBackend& Backend() {
    return static_cast<engine::SilentAudioBackend&>(host_->GetEngine().System<engine::AudioSystem>().Backend());
  }
  // A snapshot: a later sound may add a source, so tests call this again instead of keeping the
  // list.
  static std::vector<engine::AudioSource*> Channels() {
    std::vector<engine::AudioSource*> out;
    for (auto& r : SoundsManger::Instance().mEffectSources) out.push_back(r.Get());
    return out;
  }
  static int Playing() {
    int n = 0;
    for (auto* s : Channels()) n += s->IsPlaying();
    return n;
  }
};

TEST_F(SoundsMangerTest, SwitchesReadTheStoreAndPersistThroughTheSetters) {
  struct Case {
    const char* name;
    std::map<std::string, int> stored;
    bool music, sound, vibrate;
  };
  const Case cases[] = {
      {"first launch", {}, true, true, true},
      {"effects off", {{"Key_Sound", 0}}, true, false, true},
      {"any value but 1 is off", {{"Key_Music", 2}, {"Key_Shake", -1}}, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without the deletes a case would inherit keys from the one before: the third row stores no
    // Key_Sound and would still read the second row's 0.
    engine::Settings::DeleteKey("Key_Music");
    engine::Settings::DeleteKey("Key_Sound");
    engine::Settings::DeleteKey("Key_Shake");
    for (auto& [k, v] : c.stored) engine::Settings::SetInt(k, v);
    engine::Settings::Save();
    StartEngine();
    auto& m = SoundsManger::Instance();
    EXPECT_EQ(m.IsMusicOn(), c.music);
    EXPECT_EQ(m.IsSoundOn(), c.sound);
    EXPECT_EQ(m.IsVibrateOn(), c.vibrate);
  }

  SoundsManger::Instance().SetMusicOn(false);
  SoundsManger::Instance().SetSoundOn(false);
  SoundsManger::Instance().SetVibrateOn(true);
  StartEngine();  // a new process on the same data folder
  auto& m = SoundsManger::Instance();
  EXPECT_FALSE(m.IsMusicOn());
  EXPECT_FALSE(m.IsSoundOn());
  EXPECT_TRUE(m.IsVibrateOn());
  // Each default is the opposite of the expected value, so a key that was never written fails here
  // too.
  EXPECT_EQ(engine::Settings::GetInt("Key_Music", 1), 0);
  EXPECT_EQ(engine::Settings::GetInt("Key_Shake", 0), 1);

  // The counter is compared with its earlier value because it is not tied to one test. Only the
  // first of the two calls, made with the switch on, may add to it.
  int before = engine::Haptics::VibrateCount();
  m.Vibrate();
  m.SetVibrateOn(false);
  m.Vibrate();
  EXPECT_EQ(engine::Haptics::VibrateCount(), before + 1);
}

TEST_F(SoundsMangerTest, ChannelsAreReusedOnceIdle) {
  auto& m = SoundsManger::Instance();
  m.PlaySound(SoundType::Button_Click, 1.0f);
  host_->Step();
  m.PlaySound(SoundType::Button_Click, 1.0f);  // the first is still playing
  host_->Step();
  ASSERT_EQ(Channels().size(), 2u);
  EXPECT_EQ(Playing(), 2);

  // At 60 frames a second this is about 0.67 s, longer than the 0.5 s clip.
  host_->RunFrames(40);  // both clips (0.5 s) are over
  EXPECT_EQ(Playing(), 0);
  for (int i = 0; i < 3; ++i) {
    m.PlaySound(SoundType::Button_Click, 1.0f);
    host_->RunFrames(40);
  }
  EXPECT_EQ(Channels().size(), 2u);  // one at a time never needs more

  // Three overlapping clips: the first two take the idle channels and the third finds none free,
  // so the list grows from 2 to 3.
  m.PlaySound(SoundType::Button_Click, 1.0f);
  host_->Step();
  m.PlaySound(SoundType::Button_Click, 1.0f);
  host_->Step();
  m.PlaySound(SoundType::Button_Click, 1.0f);
  host_->Step();
  EXPECT_EQ(Channels().size(), 3u);  // the most ever playing at once
  EXPECT_EQ(Playing(), 3);
}

TEST_F(SoundsMangerTest, EffectsOffPlaySilentlyAndTurningThemOnRestoresFullVolume) {
  auto& m = SoundsManger::Instance();
  m.SetSoundOn(false);
  m.PlaySound(SoundType::Button_Click, 0.4f);
  host_->Step();
  ASSERT_EQ(Channels().size(), 1u);
  engine::AudioSource* s = Channels()[0];
  EXPECT_TRUE(s->IsPlaying());  // busy for the clip's length all the same
  EXPECT_FLOAT_EQ(s->Volume(), 0.0f);
  // The switch acts on the source that is already playing, which is why the same pointer is read
  // again.
  m.SetSoundOn(true);
  EXPECT_FLOAT_EQ(s->Volume(), 1.0f);  // not the 0.4 asked for
  // The first clip is still running, so this one gets a new channel at the end of the list.
  m.PlaySound(SoundType::Button_Click, 0.4f);
  host_->Step();
  EXPECT_FLOAT_EQ(Channels().back()->Volume(), 0.4f);
}

TEST_F(SoundsMangerTest, MusicLoopsAndTheSwitchChangesItsVolumeWithoutRestarting) {
  auto& m = SoundsManger::Instance();
  m.SetMusicOn(false);
  m.PlayMusic(SoundType::Music);
  host_->Step();
  engine::AudioSource* music = m.mMusicAdSource.Get();
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_TRUE(music->Loop());
  EXPECT_FLOAT_EQ(music->Volume(), 0.0f);
  EXPECT_EQ(m.PlayingMusic(), SoundType::Music);
  // About one second of play, which leaves a wide margin over the 0.5 s checked below.
  host_->RunFrames(60);
  double at = music->Time();
  EXPECT_GT(at, 0.5);
  m.SetMusicOn(true);
  EXPECT_FLOAT_EQ(music->Volume(), SoundsManger::MusicVolume);
  host_->Step();
  EXPECT_GT(music->Time(), at);
  host_->RunFrames(60 * 5);  // past the clip's 4 s: it loops
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_TRUE(Channels().empty());  // music never takes an effect channel
}

TEST_F(SoundsMangerTest, ALevelsLoopSwitchesTheMusicOnlyWhenItDiffers) {
  auto& m = SoundsManger::Instance();
  m.PlayLevelMusic(SoundType::Music);
  host_->RunFrames(30);
  engine::AudioSource* music = m.mMusicAdSource.Get();
  ASSERT_NE(music, nullptr);
  double at = music->Time();
  m.PlayLevelMusic(SoundType::Music);  // the start screen again over the same level: no restart
  host_->Step();
  EXPECT_GT(music->Time(), at);
  m.PlayLevelMusic(SoundType::MusicNight);
  host_->Step();
  EXPECT_EQ(m.PlayingMusic(), SoundType::MusicNight);
  // One frame after the switch the time is below the half second reached before, so the new clip
  // began from its start on the same source.
  EXPECT_LT(music->Time(), at);
  EXPECT_TRUE(music->Loop());
}

TEST_F(SoundsMangerTest, AMissingClipLogsOnceAndPlaysNothing) {
  game::UtilsLog::LogEnabled = true;
  auto& m = SoundsManger::Instance();
  // Valid music has to be running first, so that the failed requests have something they could
  // wrongly replace.
  m.PlayMusic(SoundType::Music);
  host_->Step();
  // Capturing starts after the good clip has loaded, so the records hold only what the failing
  // requests log.
  engine::LogCapture capture;
  for (int i = 0; i < 3; ++i) {
    m.PlaySound(SoundType::Coin, 1.0f);
    m.PlayMusic(SoundType::Finish);
    host_->Step();
  }
  game::UtilsLog::LogEnabled = false;
  int coinLines = 0;
  for (const auto& r : capture.Records()) coinLines += r.message.find("Sounds/Coin.wav") != std::string::npos;
  EXPECT_EQ(coinLines, 1);  // the loader's line, not repeated
  EXPECT_TRUE(capture.Contains("Coin"));
  EXPECT_TRUE(capture.Contains("Finish"));
  EXPECT_EQ(Playing(), 0);
  EXPECT_EQ(m.PlayingMusic(), SoundType::Music);  // the old music goes on
}

TEST_F(SoundsMangerTest, ButtonsClickThroughTheirAudioExtensionAndListenerPlaysByName) {
  auto* go = engine::GameObject::Create("Btn");
  auto* button = go->AddComponent<engine::Button>();
  go->AddComponent<game::ButtonAudioExtension>();
  button->Press();
  host_->Step();
  ASSERT_EQ(Channels().size(), 1u);
  EXPECT_TRUE(Channels()[0]->IsPlaying());
  EXPECT_EQ(Channels()[0]->Clip()->Name(), "Button_Click");

  // The click from the button is still playing, so the known name brings the count to 2, while the
  // unknown name returns false and adds nothing.
  EXPECT_TRUE(game::SoundListener::PlayByName("Button_Click"));
  EXPECT_FALSE(game::SoundListener::PlayByName("Nope"));
  host_->Step();
  EXPECT_EQ(Playing(), 2);
}

}  // namespace
