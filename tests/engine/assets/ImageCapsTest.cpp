// What an image file may make the decoder do: the picture its header claims must fit the caps,
// the file must be long enough to hold it, its tables must fit the decoder, and no buffer of the
// decoder may pass the cap on decoded bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/assets/AssetLimits.h"
#include "engine/assets/Texture.h"
#include "engine/platform/FileUtil.h"

namespace {

std::string Seed(const std::string& name) {
  return engine::ReadTextFile(RUNNER_SOURCE_DIR "/tests/fuzz/corpus/" + name).value_or("<missing " + name + ">");
}

void Put32(std::string& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out += static_cast<char>((v >> s) & 0xFF);
}
std::string Chunk(const char* type, const std::string& data) {
  std::string c;
  Put32(c, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  c += body;
  Put32(c, 0);  // the decoder does not check chunk sums
  return c;
}
// `raw` in zlib's stored blocks: what it inflates to is what it holds.
std::string Stored(const std::string& raw) {
  std::string z = "\x78\x01";
  for (size_t at = 0; at == 0 || at < raw.size(); at += 65535) {
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    z += static_cast<char>(at + n >= raw.size() ? 1 : 0);
    z += static_cast<char>(n & 0xFF);
    z += static_cast<char>(n >> 8);
    z += static_cast<char>(~n & 0xFF);
    z += static_cast<char>((~n >> 8) & 0xFF);
    z += raw.substr(at, n);
  }
  uint32_t a = 1, b = 0;
  for (unsigned char ch : raw) {
    a = (a + ch) % 65521;
    b = (b + a) % 65521;
  }
  Put32(z, b << 16 | a);
  return z;
}
// An 8-bit RGBA PNG whose image data is `raw` (filter bytes included).
std::string Png(uint32_t w, uint32_t h, const std::string& raw) {
  std::string ihdr;
  Put32(ihdr, w);
  Put32(ihdr, h);
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);
  const std::string z = Stored(raw);
  return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) + Chunk("IDAT", z) + Chunk("IEND", "");
}

std::string Decode(const std::string& bytes, const std::string& ext) {
  int w = 0, h = 0;
  engine::Texture::DecodedPixels pixels;
  std::string error;
  return engine::DecodeImage(bytes, ext, w, h, pixels, error) ? "ok " + std::to_string(w) + "x" + std::to_string(h)
                                                               : error;
}

TEST(ImageCaps, FilesThatCannotHoldTheirPictureOrBreakTheDecoderAreRefused) {
  struct Case {
    const char* name;
    std::string bytes, ext;
    const char* expect;  // start of the result
  } cases[] = {
      {"9-byte JPEG, Huffman counts past 256", Seed("fuzz-jpg/huffman-counts-past-256.jpg"), ".jpg",
       "not a readable JPEG image (a JPEG segment is longer than the file"},
      {"100-byte TGA claiming 2048 x 8192", Seed("fuzz-tga/truncated-2048x8192.tga"), ".tga",
       "not a readable TGA image (the file holds 100 bytes; its 2048 x 8192 picture needs at least"},
      {"154-byte BMP claiming 4096 x 4096", Seed("fuzz-bmp/truncated-4096x4096.bmp"), ".bmp",
       "not a readable BMP image (the file holds 154 bytes"},
      {"JPEG with a Huffman table past 256 codes after stray bytes", Seed("fuzz-jpg/huffman-table-between-scans.jpg"),
       ".jpg", "not a readable JPEG image ("},
      // The decoder's quantization tables start as whatever the heap held.
      {"JPEG whose scan uses a quantization table never defined", Seed("fuzz-jpg/scan-without-quantization-table.jpg"),
       ".jpg", "not a readable JPEG image (a JPEG scan uses a quantization table no segment before it defines)"},
      // The decoder takes fill bytes before a JPEG's start marker, so the sniff must too.
      {"JPEG after fill bytes, named TGA", Seed("fuzz-tga/jpeg-after-fill-bytes.tga"), ".tga",
       "not a TGA file (it is JPEG)"},
      {"JPEG after fill bytes, Huffman counts past 256", Seed("fuzz-tga/jpeg-after-fill-bytes.tga"), ".jpg",
       "not a readable JPEG image ("},
      {"small JPEG after fill bytes", "\xff\xff" + Seed("fuzz-jpg/rgba-4x3.jpg"), ".jpg", "ok 4x3"},
      {"small JPEG", Seed("fuzz-jpg/rgba-4x3.jpg"), ".jpg", "ok 4x3"},
      {"small grey JPEG", Seed("fuzz-jpg/grey-4x3.jpg"), ".jpg", "ok 4x3"},
      {"small TGA, run-length", Seed("fuzz-tga/rle-4x3.tga"), ".tga", "ok 4x3"},
      {"small TGA", Seed("fuzz-tga/plain-5x2.tga"), ".tga", "ok 5x2"},
      {"small BMP", Seed("fuzz-bmp/rgb-3x2.bmp"), ".bmp", "ok 3x2"},
  };
  for (const auto& c : cases) EXPECT_EQ(Decode(c.bytes, c.ext).rfind(c.expect, 0), 0u) << c.name << ": " << Decode(c.bytes, c.ext);

  // A Huffman table of exactly 256 codes is the most the decoder holds; one more is refused.
  auto dht = [](int codes) {
    std::string t = "\x00";
    t.resize(17, '\0');
    t[16] = static_cast<char>(codes > 255 ? 255 : codes);
    t[15] = static_cast<char>(codes > 255 ? codes - 255 : 0);
    t += std::string(static_cast<size_t>(codes), '\x01');
    std::string seg = "\xff\xc4";
    seg += static_cast<char>((t.size() + 2) >> 8);
    seg += static_cast<char>((t.size() + 2) & 0xFF);
    return std::string("\xff\xd8", 2) + seg + t + "\xff\xd9";
  };
  EXPECT_EQ(Decode(dht(256), ".jpg").find("Huffman"), std::string::npos) << Decode(dht(256), ".jpg");
  EXPECT_NE(Decode(dht(257), ".jpg").find("counts 257 codes; a table holds at most 256"), std::string::npos);
}

TEST(ImageCaps, DecodedBytesAreCappedWhateverTheHeaderSays) {
  // 1 x 1 in the header, a megabyte of rows behind it: the inflated data passes the cap.
  auto& limits = engine::AssetLimits::Current();
  const auto saved = limits.maxImageBytes;
  limits.maxImageBytes = 1 << 20;
  std::string bomb(size_t{3} << 20, '\0');
  EXPECT_EQ(Decode(Png(1, 1, bomb), ".png").rfind("image would decode to more than 1 MB", 0), 0u)
      << Decode(Png(1, 1, bomb), ".png");
  // At the cap: 512 x 512 RGBA is exactly 1 MB of pixels (and its rows' filter bytes) and decodes.
  std::string rows;
  for (int y = 0; y < 512; ++y) rows += '\0' + std::string(512 * 4, static_cast<char>(y));
  EXPECT_EQ(Decode(Png(512, 512, rows), ".png"), "ok 512x512");
  limits.maxImageBytes = saved;
  // A PNG whose few bytes of data could never inflate to the rows its header claims.
  std::string tiny = Png(4096, 4096, std::string(100, '\0'));
  EXPECT_NE(Decode(tiny, ".png").find("cannot hold a 4096 x 4096 picture"), std::string::npos) << Decode(tiny, ".png");
}

// A baseline frame codes each 8 x 8 block with two Huffman codes at the least, a bit or more
// each: a file shorter than two bits a block of its smallest component is cut short.
TEST(ImageCaps, ABaselineJpegShorterThanItsFrameIsRefusedBeforeDecoding) {
  std::string jpg = Seed("fuzz-jpg/grey-4x3.jpg");
  const size_t sof = jpg.find("\xff\xc0");
  ASSERT_NE(sof, std::string::npos);
  jpg[sof + 5] = 0x04, jpg[sof + 6] = 0, jpg[sof + 7] = 0x04, jpg[sof + 8] = 0;  // 1024 x 1024
  // Luma at 2 x 2, chroma at 1 x 1: a chroma plane of 512 x 512 is 64 x 64 blocks, 1024 bytes.
  EXPECT_NE(Decode(jpg, ".jpg").find("its 1024 x 1024 picture needs at least 1024: it is cut short"), std::string::npos)
      << Decode(jpg, ".jpg");
  const std::string atBound = jpg + std::string(1024 - jpg.size(), '\0');
  EXPECT_EQ(Decode(atBound, ".jpg").find("cut short"), std::string::npos) << Decode(atBound, ".jpg");
}

}  // namespace
