#pragma once
// A sound file held in memory. The header is read here (format, channels, rate, length);
// the bytes are kept as they are for a backend that decodes them (SDL_mixer).
// WAV: PCM and float, and compressed encodings that carry a sample count ("fact" chunk).
// OGG: Vorbis and Opus; the length comes from the last page's granule position, so it is
// exact without decoding. A length that cannot be known reads as -1.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

enum class AudioFormat { Wav, OggVorbis, OggOpus };

class AudioClip : public Asset {
 public:
  // Reads the header of `bytes`; on failure returns nullptr and sets `error` to the fault.
  static std::shared_ptr<AudioClip> Parse(std::vector<uint8_t> bytes, std::string name, std::string& error);

  const std::string& Name() const { return name_; }
  AudioFormat Format() const { return format_; }
  int Channels() const { return channels_; }
  int Frequency() const { return frequency_; }
  int BitsPerSample() const { return bitsPerSample_; }  // 0 for compressed formats
  int64_t Samples() const { return samples_; }          // frames per channel, -1 when unknown
  double Length() const { return samples_ < 0 || frequency_ <= 0 ? -1.0 : static_cast<double>(samples_) / frequency_; }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::string name_;
  AudioFormat format_ = AudioFormat::Wav;
  int channels_ = 0;
  int frequency_ = 0;
  int bitsPerSample_ = 0;
  int64_t samples_ = -1;
  std::vector<uint8_t> bytes_;

  bool ReadWav(std::string& error);
  bool ReadOgg(std::string& error);
};

}  // namespace engine
