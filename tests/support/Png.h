#pragma once
// Reads a PNG the tests made (a screenshot, a written texture) into RGBA rows, top row first.
#include <cstdint>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace testsupport {

struct Image {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  // Pixel at (x, y) with the origin bottom-left, as the engine and the input script count.
  const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(h - 1 - y) * w + x) * 4]; }
  std::string Describe(int x, int y) const {
    const uint8_t* p = At(x, y);
    return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ") at " +
           std::to_string(x) + "," + std::to_string(y);
  }
};

// False (and `out` left empty) when the file is missing or not an image.
inline bool LoadPng(const std::string& path, Image& out) {
  out = {};
  int n = 0;
  uint8_t* data = stbi_load(path.c_str(), &out.w, &out.h, &n, 4);
  if (!data) {
    out = {};
    return false;
  }
  out.rgba.assign(data, data + static_cast<size_t>(out.w) * out.h * 4);
  stbi_image_free(data);
  return true;
}

}  // namespace testsupport
