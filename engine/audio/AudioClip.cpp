/*
 * Reads just enough of a WAV or OGG file to know its format, channels, rate and length, without
 * decoding any sound. Parse moves the bytes into a new clip, then picks ReadWav or ReadOgg by the
 * leading tags; both walk the clip's own bytes and fill its fields. A reader that returns false
 * has set the error, and the half-filled clip is dropped. The asset kind registered at the end
 * sends loaded files through Parse.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cstring>

#include "engine/assets/AssetKinds.h"

namespace engine {

namespace {

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// The top byte is widened before the shift, since 0x80 or more moved up 24 bits would not fit a
// signed int.
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint64_t U64(const uint8_t* p) { return U32(p) | static_cast<uint64_t>(U32(p + 4)) << 32; }
bool Tag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, std::strlen(tag)) == 0; }

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Parse(std::vector<uint8_t> bytes, std::string name, std::string& error) {
  auto clip = std::make_shared<AudioClip>();
  clip->name_ = std::move(name);
  clip->bytes_ = std::move(bytes);
  const auto& b = clip->bytes_;
  bool ok;
  if (b.size() >= 12 && Tag(b.data(), "RIFF") && Tag(b.data() + 8, "WAVE")) {
    ok = clip->ReadWav(error);
  } else if (b.size() >= 4 && Tag(b.data(), "OggS")) {
    ok = clip->ReadOgg(error);
  } else {
    error = "not a WAV or OGG file";
    ok = false;
  }
  if (!ok) return nullptr;
  error.clear();
  return clip;
}

bool AudioClip::ReadWav(std::string& error) {
  format_ = AudioFormat::Wav;
  const uint8_t* data = bytes_.data();
  const size_t size = bytes_.size();
  bool haveFormat = false;
  int encoding = 0;
  int blockAlign = 0;
  int64_t factSamples = -1;
  int64_t dataBytes = -1;
  size_t pos = 12;
  while (pos + 8 <= size) {
    uint32_t chunkSize = U32(data + pos + 4);
    const uint8_t* body = data + pos + 8;
    size_t available = size - pos - 8;
    if (Tag(data + pos, "fmt ")) {
      if (chunkSize < 16 || available < 16) {
        error = "WAV fmt chunk is too short";
        return false;
      }
      encoding = U16(body);
      channels_ = U16(body + 2);
      frequency_ = static_cast<int>(U32(body + 4));
      blockAlign = U16(body + 12);
      bitsPerSample_ = U16(body + 14);
      // The extensible form keeps the real encoding in the first two bytes of its sub-format
      // field, at offset 24, so 26 bytes must be present.
      if (encoding == 0xFFFE && chunkSize >= 26 && available >= 26) encoding = U16(body + 24);  // extensible
      haveFormat = true;
    } else if (Tag(data + pos, "fact") && available >= 4) {
      factSamples = U32(body);
    } else if (Tag(data + pos, "data")) {
      // Streamed files may leave the size open; count what is there.
      dataBytes = std::min<int64_t>(chunkSize, static_cast<int64_t>(available));
      // A data chunk met before fmt does not end the walk: the format is still needed to turn its
      // bytes into a length.
      if (haveFormat) break;
    }
    // Chunks are padded to an even length that the size field leaves out: a 5-byte body moves pos
    // by 8 + 5 + 1 = 14.
    pos += 8 + static_cast<size_t>(chunkSize) + (chunkSize & 1);
  }
  if (!haveFormat) {
    error = "WAV has no fmt chunk";
    return false;
  }
  if (dataBytes < 0) {
    error = "WAV has no data chunk";
    return false;
  }
  if (channels_ <= 0 || frequency_ <= 0) {
    error = "WAV header has " + std::to_string(channels_) + " channels at " + std::to_string(frequency_) + " Hz";
    return false;
  }
  if (encoding == 1 || encoding == 3) {
    if (blockAlign <= 0) {
      error = "WAV header has a block size of 0";
      return false;
    }
    // 16-bit stereo has 4-byte blocks, so 176400 data bytes give 44100 frames; the division drops
    // a partial block at the end.
    samples_ = dataBytes / blockAlign;
  } else if (factSamples >= 0) {
    bitsPerSample_ = 0;
    samples_ = factSamples;
  } else {
    error = "WAV encoding " + std::to_string(encoding) + " is not supported";
    return false;
  }
  return true;
}

bool AudioClip::ReadOgg(std::string& error) {
  const uint8_t* data = bytes_.data();
  const size_t size = bytes_.size();
  uint32_t serial = 0;
  bool first = true;
  int64_t lastGranule = -1;
  int preSkip = 0;
  size_t pos = 0;
  while (pos + 27 <= size && Tag(data + pos, "OggS")) {
    int segments = data[pos + 26];
    if (pos + 27 + segments > size) break;
    size_t bodySize = 0;
    // The segment table's entries add up to the body length: 255, 255 and 10 make 520 bytes.
    for (int s = 0; s < segments; ++s) bodySize += data[pos + 27 + s];
    const uint8_t* body = data + pos + 27 + segments;
    if (first) {
      serial = U32(data + pos + 14);
      size_t available = size - (pos + 27 + segments);
      if (available >= 16 && body[0] == 1 && Tag(body + 1, "vorbis")) {
        format_ = AudioFormat::OggVorbis;
        channels_ = body[11];
        frequency_ = static_cast<int>(U32(body + 12));
      } else if (available >= 19 && Tag(body, "OpusHead")) {
        format_ = AudioFormat::OggOpus;
        channels_ = body[9];
        preSkip = U16(body + 10);
        frequency_ = 48000;  // Opus always decodes at 48 kHz
      } else {
        error = "OGG stream is neither Vorbis nor Opus";
        return false;
      }
      // Later pages count only if they carry this first page's serial, so another stream in the
      // file cannot change the length.
      first = false;
    } else if (U32(data + pos + 14) == serial) {
      uint64_t granule = U64(data + pos + 6);
      // All ones marks a page on which no packet ends, so the earlier granule stands.
      if (granule != ~0ULL) lastGranule = static_cast<int64_t>(granule);
    }
    pos += 27 + segments + bodySize;
  }
  if (first) {
    error = "OGG file has no complete first page";
    return false;
  }
  if (channels_ <= 0 || frequency_ <= 0) {
    error = "OGG header has " + std::to_string(channels_) + " channels at " + std::to_string(frequency_) + " Hz";
    return false;
  }
  // Opus granules include the pre-skip, samples the decoder throws away: 48312 - 312 leaves 48000,
  // one second. With no usable granule the length stays unknown.
  samples_ = lastGranule < 0 ? -1 : std::max<int64_t>(0, lastGranule - preSkip);
  return true;
}

[[maybe_unused]] static const bool kAudioClipKind = AssetKinds::Register({
    .name = "AudioClip",
    .extensions = {".wav", ".ogg"},
    .parse =
        [](const ParseInput& in, ParseOutput& out) {
          // The clip's name is its file name without the extension, as sound tables use it.
          std::string name = in.address.substr(in.address.find_last_of('/') + 1);
          // "sounds/click.wav" becomes "click"; without a slash or a dot, npos makes each substr
          // keep the whole text.
          name = name.substr(0, name.find_last_of('.'));
          std::string error;
          out.asset = AudioClip::Parse(std::vector<uint8_t>(in.bytes.begin(), in.bytes.end()), name, error);
          if (!out.asset) out.Fail(in.address, error);
        },
    .prepare = {},
    .finish = {},
});

}  // namespace engine
