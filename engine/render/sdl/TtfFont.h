#pragma once
// Fonts from TTF files through SDL_ttf. Glyphs are rasterised on first use at each pixel size
// and packed into glyph atlas pages (fixed-size, never repacked, so laid-out text stays valid);
// a text draws from one page and batches with the rest of its canvas.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/GlyphAtlas.h"
#include "engine/ui/Font.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class TtfFont : public Font {
 public:
  // Reads the file; nullptr (logged with the path and reason) when it cannot be used.
  static std::shared_ptr<TtfFont> Open(const std::string& name, const std::string& path);
  ~TtfFont() override;

  const std::string& Name() const override { return name_; }
  float LineHeight(float pixelSize) const override;
  float Ascent(float pixelSize) const override;
  float Descent(float pixelSize) const override;
  bool Glyph(char32_t c, float pixelSize, GlyphMetrics& out) override;
  float Kerning(char32_t left, char32_t right, float pixelSize) override;

  size_t PageCount() const { return pages_.size(); }

 private:
  TtfFont() = default;
  TTF_Font* AtSize(int px) const;
  static int PixelSize(float size);

  std::string name_;
  std::string bytes_;  // SDL_ttf reads the face from this memory for every size
  mutable std::map<int, TTF_Font*> sizes_;
  std::unordered_map<uint64_t, GlyphMetrics> glyphs_;  // (size << 32 | char)
  std::vector<std::unique_ptr<GlyphAtlas>> pages_;
  bool warnedOversized_ = false;
};

// Makes TTF files under `assetsDir` the fonts of the UI: a name is an address
// ("Fonts/DejaVuSans.ttf") or a file name under Fonts/ ("DejaVuSans-Bold"); the default font is
// Fonts/DejaVuSans.ttf. False (logged) when SDL_ttf cannot start; text then uses the fixed font.
bool InstallTtfFonts(const std::string& assetsDir);
// Drops the fonts and stops SDL_ttf (the windowed host, on its way out).
void UninstallTtfFonts();

}  // namespace engine
