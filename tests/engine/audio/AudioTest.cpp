/*
 * Checks that sound headers turn into the right clip facts and that sources play, pause, mute and
 * stop as expected. Helpers build WAV and OGG files byte by byte, so a fault can be placed
 * exactly; Parse gets those bytes, or a shipped file's, and returns a clip, or null with an error
 * text. The source tests give clips to AudioSource components under a HeadlessHost, whose frames
 * move the silent backend's playback on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/host/HeadlessHost.h"

using namespace engine;

namespace {

// A file that can't be opened gives an empty vector, which the table below expects Parse to refuse
// as neither WAV nor OGG.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Low byte first, as both formats store numbers: 0x1234 goes in as 34 12. Bits above the sixteenth
// are dropped.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
void PutTag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + std::strlen(tag)); }

// A WAV header with the given encoding and `dataBytes` of silence; `fmtSize` < 16 breaks it.
std::vector<uint8_t> Wav(uint16_t encoding, int channels, int rate, int bits, uint32_t dataBytes, uint32_t fmtSize = 16,
                         bool withData = true) {
  std::vector<uint8_t> b;
  PutTag(b, "RIFF");
  Put32(b, 0);
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  Put32(b, fmtSize);
  Put16(b, encoding);
  Put16(b, channels);
  Put32(b, rate);
  // Byte rate, then the size of one frame across channels: 32000 Hz stereo at 32 bits gives 256000
  // and 8.
  Put32(b, rate * channels * bits / 8);
  Put16(b, channels * bits / 8);
  Put16(b, bits);
  b.resize(b.size() + (fmtSize > 16 ? fmtSize - 16 : 0), 0);
  // The chunk body starts at byte 20, after 12 bytes of RIFF head and 8 of chunk head, so a size
  // of 8 cuts the file at 28.
  if (fmtSize < 16) b.resize(20 + fmtSize);
  if (withData) {
    PutTag(b, "data");
    Put32(b, dataBytes);
    b.resize(b.size() + dataBytes, 0);
  }
  return b;
}

// An OGG page holding `body` as one packet.
void OggPage(std::vector<uint8_t>& b, uint64_t granule, const std::vector<uint8_t>& body) {
  PutTag(b, "OggS");
  b.push_back(0);
  b.push_back(0);
  Put32(b, static_cast<uint32_t>(granule));
  Put32(b, static_cast<uint32_t>(granule >> 32));
  Put32(b, 0x1234);  // serial
  Put32(b, 0);       // sequence
  Put32(b, 0);       // checksum (not checked)
  b.push_back(1);
  // One length byte describes the whole packet, so a body must stay under 255 bytes; those built
  // here have 19, 30 and 40.
  b.push_back(static_cast<uint8_t>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
}

std::vector<uint8_t> Ogg(bool opus, int channels, uint64_t lastGranule) {
  std::vector<uint8_t> head;
  if (opus) {
    PutTag(head, "OpusHead");
    head.push_back(1);
    head.push_back(static_cast<uint8_t>(channels));
    Put16(head, 312);  // pre-skip
    // Opus granules count at 48 kHz whatever input rate stands here: (48312 - 312) / 48000 is the
    // 1.0 s the table expects.
    Put32(head, 44100);
    Put16(head, 0);
    head.push_back(0);
  } else {
    head.push_back(1);
    PutTag(head, "vorbis");
    Put32(head, 0);
    head.push_back(static_cast<uint8_t>(channels));
    Put32(head, 22050);
    head.resize(30, 0);
  }
  std::vector<uint8_t> b;
  OggPage(b, 0, head);
  // A middle page at half the position: a length taken from it instead of the last page would come
  // out as 1.5 s for the 3 s Vorbis case.
  OggPage(b, lastGranule / 2, std::vector<uint8_t>(40, 0));
  OggPage(b, lastGranule, std::vector<uint8_t>(40, 0));
  return b;
}

}  // namespace

TEST(AudioClip, ReadsShippedWavHeaders) {
  std::string error;
  auto coin = AudioClip::Parse(ReadBytes(RUNNER_SOURCE_DIR "/assets/Sounds/Coin.wav"), "Coin", error);
  ASSERT_TRUE(coin) << error;
  EXPECT_EQ(coin->Format(), AudioFormat::Wav);
  EXPECT_EQ(coin->Channels(), 1);
  EXPECT_EQ(coin->Frequency(), 44100);
  EXPECT_EQ(coin->BitsPerSample(), 16);
  EXPECT_NEAR(coin->Length(), 0.42, 1e-3);
  EXPECT_FALSE(coin->Bytes().empty());
  auto click = AudioClip::Parse(ReadBytes(RUNNER_SOURCE_DIR "/assets/Sounds/Button_Click.wav"), "Click", error);
  ASSERT_TRUE(click) << error;
  EXPECT_LT(click->Length(), 0.1);
}

TEST(AudioClip, HeadersOfEveryKindAndTheirFaults) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    double length;      // expected when it parses
    const char* error;  // expected fault, or nullptr
  };
  std::vector<uint8_t> extensible = Wav(0xFFFE, 2, 48000, 16, 48000 * 4, 40);
  extensible[20 + 24] = 1;  // sub-format PCM, after the 12-byte RIFF head and the fmt chunk head
  std::vector<uint8_t> openSize = Wav(1, 1, 8000, 8, 800);
  // Byte 40 is the data chunk's size field. The length has to come from the 800 bytes present,
  // which at 8000 a second make 0.1 s.
  std::memset(openSize.data() + 40, 0xFF, 4);  // streamed: size left open
  // WAV lengths are data bytes over byte rate: the float case has 128000 / 256000 = 0.5 s, the
  // extensible one 192000 / 192000 = 1 s.
  const Case cases[] = {
      {"stereo float", Wav(3, 2, 32000, 32, 32000 * 8 / 2), 0.5, nullptr},
      {"extensible", extensible, 1.0, nullptr},
      {"open data size", openSize, 0.1, nullptr},
      {"vorbis", Ogg(false, 2, 22050 * 3), 3.0, nullptr},
      {"opus", Ogg(true, 1, 48000 + 312), 1.0, nullptr},
      {"empty", {}, 0, "not a WAV or OGG file"},
      {"text", {'h', 'e', 'l', 'l', 'o'}, 0, "not a WAV or OGG file"},
      {"no data", Wav(1, 1, 8000, 16, 0, 16, false), 0, "WAV has no data chunk"},
      {"short fmt", Wav(1, 1, 8000, 16, 10, 8), 0, "WAV fmt chunk is too short"},
      {"adpcm without fact", Wav(2, 1, 8000, 4, 100), 0, "WAV encoding 2 is not supported"},
      {"no channels", Wav(1, 0, 8000, 16, 100), 0, "0 channels"},
  };
  for (const Case& c : cases) {
    std::string error;
    auto clip = AudioClip::Parse(c.bytes, c.name, error);
    if (c.error) {
      EXPECT_EQ(clip, nullptr) << c.name;
      EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    } else {
      ASSERT_TRUE(clip) << c.name << ": " << error;
      EXPECT_NEAR(clip->Length(), c.length, 1e-4) << c.name;
    }
  }
}

TEST(AudioSource, SilentBackendPlaysForTheClipsLength) {
  HeadlessHost host({}, 0.1f);
  std::string error;
  auto coin = AudioClip::Parse(ReadBytes(RUNNER_SOURCE_DIR "/assets/Sounds/Coin.wav"), "Coin", error);
  ASSERT_TRUE(coin);
  auto* src = GameObject::Create("sfx")->AddComponent<AudioSource>();
  EXPECT_FALSE(src->IsPlaying());
  src->Play();
  EXPECT_FALSE(src->IsPlaying()) << "no clip, no sound";
  src->SetClip(coin);
  src->Play();
  EXPECT_TRUE(src->IsPlaying());
  Time::SetTimeScale(0);  // sound runs on real time
  // Frames are 0.1 s and the clip 0.42 s: after four it stands at 0.4 and still plays, and the
  // fifth carries it past the end.
  host.RunFrames(4);
  EXPECT_TRUE(src->IsPlaying());
  EXPECT_NEAR(src->Time(), 0.4, 1e-4);
  host.Step();
  EXPECT_FALSE(src->IsPlaying());

  // Looping holds the channel; turning the loop on while playing counts too.
  src->Play();
  src->SetLoop(true);
  host.RunFrames(12);
  EXPECT_TRUE(src->IsPlaying());
  src->Stop();
  EXPECT_FALSE(src->IsPlaying());

  // Listener pause holds the position; a disabled source is stopped.
  src->Play();
  AudioListener::SetPaused(true);
  host.RunFrames(3);
  EXPECT_NEAR(src->Time(), 0.0, 1e-6);
  AudioListener::SetPaused(false);
  // The loop is still on, so the clip can't have run out: disabling is what ends it.
  src->SetEnabled(false);
  EXPECT_FALSE(src->IsPlaying());
}

TEST(AudioSource, VolumeReachesTheVoiceAndSourcesHaveTheirOwnVoices) {
  HeadlessHost host;
  std::string error;
  auto clip = AudioClip::Parse(Wav(1, 1, 8000, 16, 16000), "tone", error);
  ASSERT_TRUE(clip);
  // The cast holds only while the host's backend is the silent one. The reference names the first
  // backend, so it is not used after the swap below.
  auto& backend = static_cast<SilentAudioBackend&>(Engine::Current().System<AudioSystem>().Backend());
  auto* a = GameObject::Create("a")->AddComponent<AudioSource>();
  auto* b = GameObject::Create("b")->AddComponent<AudioSource>();
  a->SetClip(clip);
  b->SetClip(clip);
  a->SetVolume(0.25f);
  a->Play();
  b->Play();
  EXPECT_EQ(backend.VoiceCount(), 2u);
  // Voice 0 belongs to the source that played first.
  EXPECT_FLOAT_EQ(backend.Volume(0), 0.25f);
  a->SetMute(true);
  EXPECT_FLOAT_EQ(backend.Volume(0), 0.0f);
  a->SetVolume(1.0f);  // still muted
  EXPECT_FLOAT_EQ(backend.Volume(0), 0.0f);
  EXPECT_TRUE(a->IsPlaying());

  // A new backend: old voices are gone, the next Play takes a fresh one.
  Engine::Current().System<AudioSystem>().SetBackend(std::make_unique<SilentAudioBackend>());
  EXPECT_FALSE(a->IsPlaying());
  b->Play();
  EXPECT_TRUE(b->IsPlaying());
  // Destroys the object while its source still plays; the step then reaches the frame end, where
  // the memory goes.
  Object::Destroy(&b->GetGameObject());
  host.Step();
}
