#include "engine/render/PngWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {
void Append(void* context, void* data, int size) {
  auto* file = static_cast<std::FILE*>(context);
  std::fwrite(data, 1, static_cast<size_t>(size), file);
}
}  // namespace

bool WritePng(const std::string& path, int width, int height, const uint8_t* rgba, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (width <= 0 || height <= 0 || !rgba) return fail("empty image");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return fail(std::strerror(errno));
  int ok = stbi_write_png_to_func(Append, file, width, height, 4, rgba, width * 4);
  bool flushed = std::fflush(file) == 0;
  bool closed = std::fclose(file) == 0;
  if (!ok) return fail("encoding failed");
  if (!flushed || !closed) return fail("write failed");
  return true;
}

}  // namespace engine
