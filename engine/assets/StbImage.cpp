// The image decoder, in a file of its own so that it can be built without the sanitizer checks it
// trips on its own: it copies zero bytes to a null buffer for an empty first image-data chunk, which
// is harmless and legal in a PNG; on broken JPEG entropy data its bit buffer is shifted by 32 (a
// shift the processor takes modulo 32), and DC values summed without bound overflow when scaled by
// their quantization table (built with -fwrapv, so they wrap): garbage pixels, no memory touched.
// Everything that reaches memory is checked before the decoder runs (Texture.cpp); our code stays
// under every check.
//
// Only the formats the Texture kind names; everything else stb_image reads stays out.
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
// Every buffer the decoder asks for goes through the cap on decoded bytes (a 1 x 1 PNG can
// inflate to a gigabyte); a refused one fails the decode like any other out-of-memory.
#include "engine/assets/StbAllocator.h"
#define STBI_MALLOC(size) engine::StbMalloc(size)
#define STBI_REALLOC(p, size) engine::StbRealloc(p, size)
#define STBI_FREE(p) std::free(p)
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wmissing-declarations"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
