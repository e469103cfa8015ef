// The font loader on raw bytes: the face opened at two sizes, a few glyphs drawn, kerning asked.
#include <SDL_ttf.h>

#include "FuzzSupport.h"
#include "engine/render/sdl/TtfFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    fuzz::QuietLog();
    return TTF_Init() == 0;
  }();
  if (!ready) return 0;
  static const std::string path = fuzz::ScratchDir("font") + "/input.ttf";
  fuzz::WriteFile(path, data, size);
  auto font = engine::TtfFont::Open("fuzz", path);
  if (!font) return 0;
  engine::GlyphMetrics glyph;
  for (float px : {12.0f, 48.0f}) {
    (void)font->LineHeight(px);
    for (char32_t c : {U'A', U'g', U'\u00e9', U'\u4e2d', U'\U0001F600'}) font->Glyph(c, px, glyph);
    (void)font->Kerning(U'A', U'V', px);
  }
  return 0;
}
