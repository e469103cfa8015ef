#pragma once
// A decoded image: RGBA8 pixels kept on the CPU, rows from the top. The renderer uploads it
// on first use and keeps its handle in `gpuHandle`.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

class Sprite;

class Texture : public Asset {
 public:
  // Pixels allocated with malloc (a decoder's own buffer, kept as it is: no second copy).
  struct FreePixels {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  using DecodedPixels = std::unique_ptr<uint8_t[], FreePixels>;

  Texture() = default;
  Texture(int width, int height, std::vector<uint8_t> rgba) : width_(width), height_(height), owned_(std::move(rgba)) {}
  Texture(int width, int height, DecodedPixels rgba) : width_(width), height_(height), decoded_(std::move(rgba)) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  // width * height * 4 bytes.
  std::span<const uint8_t> Pixels() const {
    if (decoded_) return {decoded_.get(), static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4};
    return owned_;
  }

  uint32_t gpuHandle = 0;
  uint64_t gpuVersion = 0;  // bumped when the pixels change

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> owned_;
  DecodedPixels decoded_;
};

// The whole image as a sprite (100 pixels per unit, no border): what a sprite load of an image
// address gives (the loader keeps it with the texture).
std::shared_ptr<Sprite> MakeWholeSprite(const std::shared_ptr<Texture>& texture);

// Decodes image bytes in the format the file's extension names (".png", ".jpg"/".jpeg",
// ".tga", ".bmp"; an empty extension accepts any of them). The header's size is checked against
// AssetLimits before any pixel is decoded. False with `error` set when broken or too large.
bool DecodeImage(const std::string& bytes, const std::string& extension, int& width, int& height,
                 Texture::DecodedPixels& rgba, std::string& error);
// The same into a vector, any of those formats (tools and tests).
bool DecodeImage(const std::string& bytes, int& width, int& height, std::vector<uint8_t>& rgba, std::string& error);

}  // namespace engine
