#include "engine/assets/Texture.h"

#include <cctype>
#include <cstring>

#include "engine/assets/AssetKinds.h"
#include "engine/assets/AssetLimits.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/Sprite.h"

#include <stb/stb_image.h>  // built in StbImage.cpp

namespace engine {
namespace {

enum class ImageFormat { Unknown, Png, Jpeg, Tga, Bmp };

// The format the leading bytes announce; TGA has no signature, so it is what is left.
ImageFormat Sniff(const std::string& b) {
  auto starts = [&](const char* magic, size_t n) { return b.size() >= n && std::memcmp(b.data(), magic, n) == 0; };
  if (starts("\x89PNG\r\n\x1a\n", 8)) return ImageFormat::Png;
  if (starts("\xff\xd8\xff", 3)) return ImageFormat::Jpeg;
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

}  // namespace

bool DecodeImage(const std::string& bytes, const std::string& extension, int& width, int& height,
                 Texture::DecodedPixels& rgba, std::string& error) {
  ImageFormat wanted = FromExtension(extension);
  ImageFormat found = Sniff(bytes);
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
  int w = 0, h = 0, channels = 0;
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
  stbi_uc* pixels = stbi_load_from_memory(data, size, &width, &height, &channels, 4);
  if (!pixels) {
    error = std::string("not a readable ") + FormatName(found) + " image (" + stbi_failure_reason() + ")";
    return false;
  }
  rgba.reset(pixels);  // stb's buffer is malloc'd (STBI_FREE is free)
  return true;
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
          Texture::DecodedPixels rgba;
          std::string error;
          if (!DecodeImage(in.bytes, Extension(in.path), w, h, rgba, error)) return out.Fail(in.address, error);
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
