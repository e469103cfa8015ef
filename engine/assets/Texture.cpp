#include "engine/assets/Texture.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "engine/assets/AssetKinds.h"
#include "engine/assets/AssetLimits.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/StbAllocator.h"

#include <stb/stb_image.h>  // built in StbImage.cpp

namespace engine {
namespace {

enum class ImageFormat { Unknown, Png, Jpeg, Tga, Bmp };

// Where a JPEG's data begins after its start marker, or 0 when the bytes do not start one. The
// decoder takes any run of 0xFF fill bytes before the marker, so this does too: a file the sniff
// called TGA must never reach the JPEG decoder unchecked.
size_t JpegDataStart(const std::string& b) {
  size_t i = 0;
  while (i < b.size() && static_cast<uint8_t>(b[i]) == 0xFF) ++i;
  return i > 0 && i < b.size() && static_cast<uint8_t>(b[i]) == 0xD8 ? i + 1 : 0;
}

// The format the leading bytes announce; TGA has no signature, so it is what is left.
ImageFormat Sniff(const std::string& b) {
  auto starts = [&](const char* magic, size_t n) { return b.size() >= n && std::memcmp(b.data(), magic, n) == 0; };
  if (starts("\x89PNG\r\n\x1a\n", 8)) return ImageFormat::Png;
  if (JpegDataStart(b) != 0) return ImageFormat::Jpeg;
  if (starts("BM", 2)) return ImageFormat::Bmp;
  return ImageFormat::Tga;
}

ImageFormat FromExtension(std::string ext) {
  for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".png") return ImageFormat::Png;
  if (ext == ".jpg" || ext == ".jpeg") return ImageFormat::Jpeg;
  if (ext == ".tga") return ImageFormat::Tga;
  if (ext == ".bmp") return ImageFormat::Bmp;
  return ImageFormat::Unknown;
}

const char* FormatName(ImageFormat f) {
  switch (f) {
    case ImageFormat::Png: return "PNG";
    case ImageFormat::Jpeg: return "JPEG";
    case ImageFormat::Tga: return "TGA";
    case ImageFormat::Bmp: return "BMP";
    default: return "image";
  }
}

std::string Extension(const std::string& path) {
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string() : path.substr(dot);
}


uint32_t Be(const std::string& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = v << 8 | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
  return v;
}
uint32_t Le(const std::string& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
  return v;
}

// The decoder's Huffman tables hold 256 codes and it trusts a table's sixteen counts: every table
// is read here first, those between the scans too, and one that does not fit its segment is refused.
// Its quantization tables and component planes are never cleared: a component whose table no
// segment defined, or that no scan codes, would be made of whatever the heap held before.
std::string CheckJpegSegments(const std::string& b) {
  bool defined[2][4] = {};  // [DC, AC][slot]
  bool quantized[4] = {};
  struct Component {
    uint8_t id, table;
    bool scanned;
  };
  std::vector<Component> frame;
  bool progressive = false;
  auto finish = [&]() -> std::string {
    for (const Component& c : frame) {
      if (!c.scanned) return "a JPEG component is coded in no scan";
      if (!quantized[c.table]) return "a JPEG component uses a quantization table no segment defines";
    }
    return {};
  };
  size_t i = JpegDataStart(b);
  while (i + 2 <= b.size()) {
    if (static_cast<uint8_t>(b[i]) != 0xFF) {  // the decoder skips stray bytes to the next marker
      ++i;
      continue;
    }
    const uint8_t marker = static_cast<uint8_t>(b[i + 1]);
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    i += 2;
    if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    if (marker == 0xD9) return finish();
    if (i + 2 > b.size()) return "a JPEG segment is cut short";
    const size_t length = Be(b, i, 2);
    if (length < 2 || i + length > b.size()) return "a JPEG segment is longer than the file";
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      const size_t components = length >= 8 ? static_cast<uint8_t>(b[i + 7]) : 0;
      if (length < 8 + 3 * components) return "a JPEG frame header is cut short";
      frame.clear();
      progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
      for (size_t c = 0; c < components; ++c) {
        const uint8_t table = static_cast<uint8_t>(b[i + 10 + 3 * c]);
        if (table > 3) return "a JPEG component names quantization table " + std::to_string(table) + "; there are four, 0 to 3";
        frame.push_back({static_cast<uint8_t>(b[i + 8 + 3 * c]), table, false});
      }
    }
    if (marker == 0xDB) {
      for (size_t at = i + 2, end = i + length; at < end;) {
        const uint8_t precision = static_cast<uint8_t>(b[at]) >> 4, slot = static_cast<uint8_t>(b[at]) & 15;
        if (precision > 1 || slot > 3) return "a JPEG quantization table has precision or slot out of range";
        const size_t size = precision ? 129 : 65;
        if (at + size > end) return "a JPEG quantization table is longer than its segment";
        quantized[slot] = true;
        at += size;
      }
    }
    if (marker == 0xDA) {
      // A scan may only name tables defined before it: the decoder would read one it never filled.
      const size_t components = length >= 3 ? static_cast<uint8_t>(b[i + 2]) : 0;
      if (length < 6 + 2 * components) return "a JPEG scan header is cut short";
      const size_t tail = i + 3 + 2 * components;
      const uint8_t start = static_cast<uint8_t>(b[tail]), end = static_cast<uint8_t>(b[tail + 1]);
      const uint8_t high = static_cast<uint8_t>(b[tail + 2]) >> 4;
      for (size_t c = 0; c < components; ++c) {
        const uint8_t tables = static_cast<uint8_t>(b[i + 4 + 2 * c]);
        const bool dc = start == 0 && high == 0, ac = end > 0;
        if ((dc && ((tables >> 4) > 3 || !defined[0][tables >> 4])) || (ac && ((tables & 15) > 3 || !defined[1][tables & 15])))
          return "a JPEG scan uses a Huffman table no segment before it defines";
        for (Component& f : frame) {
          if (f.id != static_cast<uint8_t>(b[i + 3 + 2 * c])) continue;
          // A sequential scan dequantizes as it decodes; a progressive one at the end (checked there).
          if (!progressive && !quantized[f.table]) return "a JPEG scan uses a quantization table no segment before it defines";
          f.scanned = true;
        }
      }
      // Entropy-coded data follows up to the next marker (0xFF00 is a data byte, 0xFFD0-D7 restarts);
      // a progressive file brings more tables between its scans.
      i += length;
      while (i + 1 < b.size()) {
        const uint8_t next = static_cast<uint8_t>(b[i + 1]);
        if (static_cast<uint8_t>(b[i]) == 0xFF && next != 0 && !(next >= 0xD0 && next <= 0xD7)) break;
        ++i;
      }
      continue;
    }
    if (marker == 0xC4) {
      size_t at = i + 2;
      const size_t end = i + length;
      while (at < end) {
        if (at + 17 > end) return "a JPEG Huffman table is cut short";
        const uint8_t cls = static_cast<uint8_t>(b[at]);
        if ((cls >> 4) > 1 || (cls & 15) > 3) return "a JPEG Huffman table has class or slot out of range";
        size_t codes = 0;
        for (size_t k = 1; k <= 16; ++k) codes += static_cast<uint8_t>(b[at + k]);
        if (codes > 256)
          return "a JPEG Huffman table counts " + std::to_string(codes) + " codes; a table holds at most 256";
        if (at + 17 + codes > end) return "a JPEG Huffman table is longer than its segment";
        defined[cls >> 4][cls & 15] = true;
        at += 17 + codes;
      }
    }
    i += length;
  }
  return finish();
}

// A baseline or extended sequential frame codes every 8 x 8 block of a scan's component with a
// Huffman code for its DC difference and at least one more (its end of block), each a bit or
// longer: a whole file holds two bits at least per block of its smallest component. Progressive
// frames may leave scans out, so they have no such floor (0).
uint64_t JpegLeastBytes(const std::string& b, int w, int h) {
  size_t i = JpegDataStart(b);
  while (i + 4 <= b.size()) {
    if (static_cast<uint8_t>(b[i]) != 0xFF || static_cast<uint8_t>(b[i + 1]) == 0xFF) {
      ++i;
      continue;
    }
    const uint8_t marker = static_cast<uint8_t>(b[i + 1]);
    i += 2;
    if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    if (marker == 0xD9 || marker == 0xDA) return 0;  // no frame before the scan: the decoder tells
    const size_t length = Be(b, i, 2);
    if (marker == 0xC0 || marker == 0xC1) {
      const size_t components = length >= 8 && i + length <= b.size() ? static_cast<uint8_t>(b[i + 7]) : 0;
      if (components == 0 || length < 8 + 3 * components) return 0;
      uint64_t hMax = 1, vMax = 1;
      for (size_t c = 0; c < components; ++c) {
        hMax = std::max<uint64_t>(hMax, static_cast<uint8_t>(b[i + 9 + 3 * c]) >> 4);
        vMax = std::max<uint64_t>(vMax, static_cast<uint8_t>(b[i + 9 + 3 * c]) & 15);
      }
      uint64_t least = UINT64_MAX;
      for (size_t c = 0; c < components; ++c) {
        const uint64_t hs = static_cast<uint8_t>(b[i + 9 + 3 * c]) >> 4, vs = static_cast<uint8_t>(b[i + 9 + 3 * c]) & 15;
        const uint64_t cw = (static_cast<uint64_t>(w) * hs + hMax - 1) / hMax, ch = (static_cast<uint64_t>(h) * vs + vMax - 1) / vMax;
        least = std::min(least, (cw + 7) / 8 * ((ch + 7) / 8));
      }
      return (least * 2 + 7) / 8;
    }
    if (marker >= 0xC2 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) return 0;
    i += length;
  }
  return 0;
}

// Decoders fill what a short file lacks with zeros, so a 100-byte file could claim a full-size
// picture: the bytes the picture needs at the least are checked before decoding.
std::string CheckImageSize(const std::string& b, ImageFormat f, int w, int h) {
  const uint64_t pixels = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
  uint64_t needed = 0;
  if (f == ImageFormat::Tga && b.size() >= 18) {
    const uint8_t type = static_cast<uint8_t>(b[2]);
    const uint64_t bytesPerPixel = (static_cast<uint8_t>(b[16]) + 7u) / 8u;
    const uint64_t head = 18 + static_cast<uint8_t>(b[0]) +
                          (b[1] ? Le(b, 5, 2) * ((static_cast<uint8_t>(b[7]) + 7u) / 8u) : 0);
    // Run-length packets hold at most 128 pixels each, one value per packet.
    needed = head + (type >= 9 ? (pixels + 127) / 128 * (1 + bytesPerPixel) : pixels * bytesPerPixel);
  } else if (f == ImageFormat::Bmp && b.size() >= 34) {
    const uint32_t header = Le(b, 14, 4);
    const uint32_t bits = header == 12 ? Le(b, 24, 2) : Le(b, 28, 2);
    const uint32_t compression = header == 12 ? 0 : Le(b, 30, 4);
    if (compression == 0 || compression == 3)
      needed = Le(b, 10, 4) + (static_cast<uint64_t>(w) * bits + 31) / 32 * 4 * static_cast<uint64_t>(h);
  } else if (f == ImageFormat::Jpeg) {
    needed = JpegLeastBytes(b, w, h);
  } else if (f == ImageFormat::Png) {
    // Deflate shrinks at most 1032 to 1: the image data must be large enough to inflate to the rows.
    uint64_t idat = 0;
    uint64_t channels = 0, depth = 8;
    for (size_t at = 8; at + 8 <= b.size();) {
      const uint64_t length = Be(b, at, 4);
      const std::string type = b.substr(at + 4, 4);
      if (type == "IHDR" && at + 8 + 13 <= b.size()) {
        depth = static_cast<uint8_t>(b[at + 16]);
        const uint8_t colour = static_cast<uint8_t>(b[at + 17]);
        channels = colour == 0 || colour == 3 ? 1 : colour == 2 ? 3 : colour == 4 ? 2 : 4;
      }
      if (type == "IDAT") idat += length;
      at += 12 + length;
    }
    const uint64_t rows = static_cast<uint64_t>(h) * (1 + (static_cast<uint64_t>(w) * channels * depth + 7) / 8);
    if (channels != 0 && rows > idat * 1032 + 1024)
      return "its image data (" + std::to_string(idat) + " bytes) cannot hold a " + std::to_string(w) + " x " +
             std::to_string(h) + " picture: the file is cut short or broken";
    return {};
  }
  if (needed > b.size())
    return "the file holds " + std::to_string(b.size()) + " bytes; its " + std::to_string(w) + " x " +
           std::to_string(h) + " picture needs at least " + std::to_string(needed) + ": it is cut short";
  return {};
}

}  // namespace

namespace {

// Everything DecodeImage checks before the decoder allocates: the format, the segments, the
// header's size against the caps, and that the file can hold the picture it claims.
bool CheckImage(const std::string& bytes, const std::string& extension, ImageFormat& found, int& w, int& h,
                std::string& error) {
  ImageFormat wanted = FromExtension(extension);
  found = Sniff(bytes);
  if (wanted != ImageFormat::Unknown && found != wanted) {
    error = std::string("not a ") + FormatName(wanted) + " file" +
            (found == ImageFormat::Tga ? std::string() : std::string(" (it is ") + FormatName(found) + ")");
    return false;
  }
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
    error = "image file too large";
    return false;
  }
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int size = static_cast<int>(bytes.size());
  int channels = 0;
  // Before the decoder reads a header: reading one already fills its tables.
  if (std::string fault = found == ImageFormat::Jpeg ? CheckJpegSegments(bytes) : std::string(); !fault.empty()) {
    error = std::string("not a readable JPEG image (") + fault + ")";
    return false;
  }
  if (!stbi_info_from_memory(data, size, &w, &h, &channels)) {
    error = std::string("not a readable ") + FormatName(found) + " image (" + stbi_failure_reason() + ")";
    return false;
  }
  // The header's claim is checked before a byte is allocated for it.
  const AssetLimits& limits = AssetLimits::Current();
  if (w <= 0 || h <= 0 || w > limits.maxTextureSide || h > limits.maxTextureSide ||
      static_cast<uint64_t>(w) * static_cast<uint64_t>(h) > limits.maxTexturePixels) {
    error = "image of " + std::to_string(w) + " x " + std::to_string(h) + " pixels; textures are limited to " +
            std::to_string(limits.maxTextureSide) + " pixels a side and " + std::to_string(limits.maxTexturePixels) +
            " pixels in all";
    return false;
  }
  std::string fault = CheckImageSize(bytes, found, w, h);
  if (!fault.empty()) {
    error = std::string("not a readable ") + FormatName(found) + " image (" + fault + ")";
    return false;
  }
  return true;
}

bool DecodeChecked(const std::string& bytes, ImageFormat found, int& width, int& height, Texture::DecodedPixels& rgba,
                   std::string& error) {
  const AssetLimits& limits = AssetLimits::Current();
  int channels = 0;
  TakeStbRefusal();
  stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                          &width, &height, &channels, 4);
  if (!pixels) {
    error = TakeStbRefusal() ? "image would decode to more than " + std::to_string(limits.maxImageBytes >> 20) +
                                   " MB; an image may take at most that (4096 x 4096 RGBA)"
                             : std::string("not a readable ") + FormatName(found) + " image (" + stbi_failure_reason() + ")";
    return false;
  }
  rgba.reset(pixels);  // stb's buffer is malloc'd (STBI_FREE is free)
  return true;
}

}  // namespace

bool DecodeImage(const std::string& bytes, const std::string& extension, int& width, int& height,
                 Texture::DecodedPixels& rgba, std::string& error) {
  ImageFormat found = ImageFormat::Unknown;
  int w = 0, h = 0;
  return CheckImage(bytes, extension, found, w, h, error) && DecodeChecked(bytes, found, width, height, rgba, error);
}

bool DecodeImage(const std::string& bytes, int& width, int& height, std::vector<uint8_t>& rgba, std::string& error) {
  Texture::DecodedPixels pixels;
  if (!DecodeImage(bytes, {}, width, height, pixels, error)) return false;
  rgba.assign(pixels.get(), pixels.get() + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  return true;
}

std::shared_ptr<Sprite> MakeWholeSprite(const std::shared_ptr<Texture>& texture) {
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = texture;
  sprite->rect = {0, 0, texture->Width(), texture->Height()};
  sprite->SetAddress(texture->Address());
  return sprite;
}

glm::vec4 Sprite::UvRect() const {
  if (!texture || texture->Width() == 0 || texture->Height() == 0) return {0, 0, 1, 1};
  float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
  return {rect.x / w, rect.y / h, (rect.x + rect.z) / w, (rect.y + rect.w) / h};
}

[[maybe_unused]] static const bool kTextureKind = AssetKinds::Register({
    .name = "Texture",
    .extensions = {".png", ".jpg", ".jpeg", ".tga", ".bmp"},
    .parse =
        [](const ParseInput& in, ParseOutput& out) {
          int w = 0, h = 0;
          ImageFormat found = ImageFormat::Unknown;
          Texture::DecodedPixels rgba;
          std::string error;
          if (!CheckImage(in.bytes, Extension(in.path), found, w, h, error)) return out.Fail(in.address, error);
          // The pixels it keeps, from the scene load's budget before a byte is decoded.
          if (!out.TakeDecodeBytes(in, static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * 4)) return;
          if (!DecodeChecked(in.bytes, found, w, h, rgba, error)) return out.Fail(in.address, error);
          out.asset = std::make_shared<Texture>(w, h, std::move(rgba));
        },
    .prepare = {},
    .finish = {},
});

// A sprite load of an image address gives the whole image.
[[maybe_unused]] static const bool kTextureAsSprite = AssetLoader::RegisterConversion(
    typeid(Sprite), [](const std::shared_ptr<Asset>& a) -> std::shared_ptr<Asset> {
      auto t = std::dynamic_pointer_cast<Texture>(a);
      return t ? MakeWholeSprite(t) : nullptr;
    });

}  // namespace engine
