#pragma once
// A decoded image: RGBA8 pixels kept on the CPU, rows from the top. The renderer uploads it
// on first use and keeps its handle in `gpuHandle`.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

class Sprite;

class Texture : public Asset {
 public:
  Texture() = default;
  Texture(int width, int height, std::vector<uint8_t> rgba) : width_(width), height_(height), pixels_(std::move(rgba)) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<uint8_t>& Pixels() const { return pixels_; }  // width * height * 4 bytes

  uint32_t gpuHandle = 0;
  uint64_t gpuVersion = 0;  // bumped when the pixels change

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
};

// The whole image as a sprite (100 pixels per unit, no border): what a sprite load of an image
// address gives (the loader keeps it with the texture).
std::shared_ptr<Sprite> MakeWholeSprite(const std::shared_ptr<Texture>& texture);

// Decodes PNG (or another format stb_image reads) bytes; false with `error` set when broken.
bool DecodeImage(const std::string& bytes, int& width, int& height, std::vector<uint8_t>& rgba, std::string& error);

}  // namespace engine
