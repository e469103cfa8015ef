/*
 * Encodes pixels as PNG with stb_image_write, whose output goes through a callback into a stdio
 * file. The callback cannot return a failure, so it leaves the first error in a shared Output,
 * which WritePng reads after flushing and closing.
 */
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
struct Output {
  std::FILE* file;
  int error = 0;  // errno of the first failed write
};
void Append(void* context, void* data, int size) {
  auto* out = static_cast<Output*>(context);
  // Once a write has failed the later chunks are dropped, so the first error is the one reported.
  if (out->error) return;
  // EIO stands in when errno is 0, because a zero error would read as success.
  if (std::fwrite(data, 1, static_cast<size_t>(size), out->file) != static_cast<size_t>(size)) out->error = errno ? errno : EIO;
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
  // A full disk shows in a short fwrite, a failed flush or a failed close; each one counts.
  Output out{file};
  int ok = stbi_write_png_to_func(Append, &out, width, height, 4, rgba, width * 4);
  if (!out.error && (std::fflush(file) != 0 || std::ferror(file))) out.error = errno ? errno : EIO;
  // Runs even after an earlier error, so the handle is released before either failure return
  // below.
  if (std::fclose(file) != 0 && !out.error) out.error = errno ? errno : EIO;
  if (!ok) return fail("encoding failed");
  if (out.error) return fail(std::string("write failed: ") + std::strerror(out.error));
  return true;
}

}  // namespace engine
