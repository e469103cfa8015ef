#include "engine/assets/Texture.h"

#include "engine/assets/AssetKinds.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/Sprite.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

bool DecodeImage(const std::string& bytes, int& width, int& height, std::vector<uint8_t>& rgba, std::string& error) {
  int channels = 0;
  stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                        &width, &height, &channels, 4);
  if (!data) {
    error = std::string("not a readable image (") + stbi_failure_reason() + ")";
    return false;
  }
  rgba.assign(data, data + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  stbi_image_free(data);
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
          std::vector<uint8_t> rgba;
          std::string error;
          if (!DecodeImage(in.bytes, w, h, rgba, error)) return out.Fail(in.address, error);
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
