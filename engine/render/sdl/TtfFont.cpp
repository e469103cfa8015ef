/*
 * Loads TTF faces through SDL_ttf and turns their glyphs into metrics and atlas pictures on
 * demand. A requested size is rounded to a whole pixel size, the face for that size is opened
 * once, and results are scaled back to the exact size on the way out. Glyph rasterises a
 * character, trims it to its ink, packs it into the newest page and caches the unscaled metrics.
 * InstallTtfFonts starts the library and hooks these fonts into FontProvider; UninstallTtfFonts
 * must release the fonts before the library stops.
 */
#include "engine/render/sdl/TtfFont.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/assets/AssetLimits.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr int kPageSize = 1024;
constexpr int kMinPixels = 4, kMaxPixels = 256;
constexpr const char* kDefaultFont = "Fonts/DejaVuSans.ttf";
}  // namespace

std::shared_ptr<TtfFont> TtfFont::Open(const std::string& name, const std::string& path) {
  std::error_code ec;
  uint64_t size = std::filesystem::file_size(path, ec);
  // When the size cannot be read, the check is passed over and opening the stream below reports
  // the problem.
  if (!ec && size > AssetLimits::Current().maxFontBytes) {
    Log::Error("render", "font '", name, "' (", path, "): file too large: ", size, " bytes; fonts are limited to ",
               AssetLimits::Current().maxFontBytes, " bytes");
    return nullptr;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("render", "font '", name, "': cannot read ", path);
    return nullptr;
  }
  std::stringstream bytes;
  bytes << in.rdbuf();
  // The constructor is private, which rules out std::make_shared.
  std::shared_ptr<TtfFont> font(new TtfFont());
  font->name_ = name;
  font->bytes_ = bytes.str();
  // Opening one size proves that the bytes parse as a font. bytes_ has to be filled first, and the
  // face stays in sizes_ for later use.
  if (!font->AtSize(16)) {
    Log::Error("render", "font '", name, "' (", path, ") is not a usable TTF font: ", TTF_GetError());
    return nullptr;
  }
  return font;
}

// Once SDL_ttf has shut down, its faces may no longer be closed, so a font that outlives the
// library skips this. The body runs before bytes_ is destroyed, so the faces close while their
// memory still exists.
TtfFont::~TtfFont() {
  if (TTF_WasInit())
    for (auto& [px, f] : sizes_) TTF_CloseFont(f);
}

// Rounds to the nearest whole pixel and clamps: 17.4 gives 17, 2 gives 4 and 300 gives 256.
// Callers multiply by size / px to make up the difference.
int TtfFont::PixelSize(float size) { return std::clamp(static_cast<int>(std::lround(size)), kMinPixels, kMaxPixels); }

TTF_Font* TtfFont::AtSize(int px) const {
  if (auto it = sizes_.find(px); it != sizes_.end()) return it->second;
  // The stream reads bytes_ in place, so that string must not change while a face is open. The 1
  // passed to TTF_OpenFontRW hands the stream to SDL_ttf to close.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size()));
  TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
  if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  // A failed open is stored as null, so that size is not tried again.
  sizes_[px] = f;
  return f;
}

// Metrics scale with the requested size; the face is asked at the nearest whole pixel size.
float TtfFont::LineHeight(float size) const {
  int px = PixelSize(size);
  TTF_Font* f = AtSize(px);
  // At size 17.4 the 17 px face is asked; a line skip of 20 becomes 20 * 17.4 / 17 = 20.5. Without
  // a face, a fixed share of the size stands in.
  return f ? static_cast<float>(TTF_FontLineSkip(f)) * size / static_cast<float>(px) : size * 1.2f;
}

float TtfFont::Ascent(float size) const {
  int px = PixelSize(size);
  TTF_Font* f = AtSize(px);
  return f ? static_cast<float>(TTF_FontAscent(f)) * size / static_cast<float>(px) : size * 0.9f;
}

// SDL_ttf reports the descent as negative below the baseline; the sign is turned so callers get a
// positive distance.
float TtfFont::Descent(float size) const {
  int px = PixelSize(size);
  TTF_Font* f = AtSize(px);
  return f ? static_cast<float>(-TTF_FontDescent(f)) * size / static_cast<float>(px) : size * 0.3f;
}

float TtfFont::Kerning(char32_t left, char32_t right, float size) {
  int px = PixelSize(size);
  TTF_Font* f = AtSize(px);
  if (!f) return 0;
  return static_cast<float>(TTF_GetFontKerningSizeGlyphs32(f, left, right)) * size / static_cast<float>(px);
}

// False means no face, a character the font lacks, or unreadable metrics; none of these is cached.
// A character without ink still succeeds, with its advance alone.
bool TtfFont::Glyph(char32_t c, float size, GlyphMetrics& out) {
  int px = PixelSize(size);
  float k = size / static_cast<float>(px);
  // The pixel size fills the high half and the character the low half, so 'A' at 16 px is 16 << 32
  // | 65. Sizes that round alike share one entry.
  uint64_t key = static_cast<uint64_t>(px) << 32 | static_cast<uint32_t>(c);
  // Works on a copy, so the cached entry stays in whole pixels and can serve 17.4 and 16.8 alike.
  auto scaled = [k](GlyphMetrics g) {
    g.advance *= k;
    g.bearing *= k;
    g.size *= k;
    return g;
  };
  if (auto it = glyphs_.find(key); it != glyphs_.end()) {
    out = scaled(it->second);
    return true;
  }
  TTF_Font* f = AtSize(px);
  if (!f || !TTF_GlyphIsProvided32(f, c)) return false;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(f, c, &minx, &maxx, &miny, &maxy, &advance) != 0) return false;

  GlyphMetrics g;
  g.advance = static_cast<float>(advance);
  // A broken font can claim glyphs far larger than the size asked for; drawing one would cost
  // seconds and a huge surface. Such a glyph is kept as a plain box.
  const int64_t cap = AssetLimits::Current().maxGlyphPixels;
  // Widened to 64 bits so extreme bounds from a broken font cannot overflow the subtraction.
  const int64_t w = int64_t(maxx) - minx, h = int64_t(maxy) - miny;
  if (w > cap || h > cap || w < 0 || h < 0 || advance > cap || advance < -cap || TTF_FontHeight(f) > cap) {
    if (!warnedOversized_) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
      Log::Warning("render", "font '", name_, "': glyph ", code, " at ", px, " px claims ", w, " x ", h,
                   " pixels (more than ", cap, "); such glyphs are drawn as boxes");
      warnedOversized_ = true;
    }
    // The box is cached without an atlas page; at 20 px it measures 10 x 14, with the advance held
    // between 0 and 20.
    g.advance = static_cast<float>(std::clamp<int64_t>(advance, 0, px));
    g.size = {static_cast<float>(px) * 0.5f, static_cast<float>(px) * 0.7f};
    glyphs_[key] = g;
    out = scaled(g);
    return true;
  }
  SDL_Surface* s = TTF_RenderGlyph32_Blended(f, c, SDL_Color{255, 255, 255, 255});
  if (s && SDL_LockSurface(s) == 0) {
    // The surface's left edge is the pen (or the glyph's left when it reaches behind the pen);
    // its top row is the ascent line. Keep only the inked box.
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    std::vector<uint8_t> alpha(static_cast<size_t>(s->w) * static_cast<size_t>(s->h));
    for (int y = 0; y < s->h; ++y) {
      // Rows are stepped by the pitch in bytes, as a surface row may be padded beyond its width.
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < s->w; ++x) {
        auto a = static_cast<uint8_t>(row[x] >> 24);  // ARGB8888
        alpha[static_cast<size_t>(y * s->w + x)] = a;
        if (a) {
          x0 = std::min(x0, x);
          x1 = std::max(x1, x);
          y0 = std::min(y0, y);
          y1 = std::max(y1, y);
        }
      }
    }
    // With no inked pixel x1 is still -1, as for a space, and nothing is packed.
    if (x1 >= x0) {
      int w = x1 - x0 + 1, h = y1 - y0 + 1;
      glm::ivec4 rect;
      // Passes the first pixel of the inked box with the full surface width as the stride. Just
      // the newest page is tried; when it has no room a new one is added, and a glyph that does
      // not fit even there keeps no picture.
      if (pages_.empty() || !pages_.back()->Add(w, h, &alpha[static_cast<size_t>(y0 * s->w + x0)], s->w, rect)) {
        pages_.push_back(std::make_unique<GlyphAtlas>(kPageSize, kPageSize, kPageSize));
        if (!pages_.back()->Add(w, h, &alpha[static_cast<size_t>(y0 * s->w + x0)], s->w, rect)) w = h = 0;
      }
      if (w > 0) {
        glm::vec4 uv = pages_.back()->UvRect(rect);
        g.uvRect = {uv.x, uv.y, uv.z - uv.x, uv.w - uv.y};
        g.atlas = pages_.back().get();
        g.size = {static_cast<float>(w), static_cast<float>(h)};
        // The horizontal bearing adds the trimmed columns to the surface's left edge. The vertical
        // one runs from the baseline up to the ink's bottom: ascent 15 with last inked row 18
        // gives 15 - 19 = -4, four pixels below.
        g.bearing = {static_cast<float>(std::min(minx, 0) + x0), static_cast<float>(TTF_FontAscent(f) - (y1 + 1))};
      }
    }
    SDL_UnlockSurface(s);
  }
  if (s) SDL_FreeSurface(s);
  // A failed render is cached as well, so it is not repeated for this character and size.
  glyphs_[key] = g;
  out = scaled(g);
  return true;
}

// True means SDL_ttf runs, even when the default font is missing.
bool InstallTtfFonts(const std::string& assetsDir) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    Log::Error("render", "SDL_ttf does not start (", TTF_GetError(), "); text uses the fixed font");
    return false;
  }
  namespace fs = std::filesystem;
  // Copies assetsDir, because the loader below keeps this lambda after the function returns. The
  // first candidate that is a regular file wins; the error code keeps file system errors from
  // throwing.
  auto pathOf = [assetsDir](std::string_view name) -> std::string {
    std::error_code ec;
    for (const std::string& candidate : FontProvider::Addresses(name))
      if (fs::is_regular_file(fs::path(assetsDir) / candidate, ec)) return (fs::path(assetsDir) / candidate).string();
    return {};
  };
  std::string defaultPath = pathOf("");
  if (auto font = defaultPath.empty() ? nullptr : TtfFont::Open(kDefaultFont, defaultPath))
    FontProvider::Register("", font);
  else
    Log::Warning("render", "default font ", kDefaultFont, " missing under ", assetsDir, "; text uses the fixed font");
  FontProvider::SetLoader([pathOf](std::string_view name) -> std::shared_ptr<Font> {
    std::string path = pathOf(name);
    if (path.empty()) {
      Log::Warning("render", "font '", std::string(name), "' not found; the default font stands in");
      return nullptr;
    }
    return TtfFont::Open(std::string(name), path);
  });
  return true;
}

void UninstallTtfFonts() {
  // The fonts go first, so their destructors can close the faces while SDL_ttf is still running.
  FontProvider::Reset();
  if (TTF_WasInit()) TTF_Quit();
}

}  // namespace engine
