#pragma once
// Fonts as the text layout sees them: per pixel size, line metrics and glyphs (advance, bearing,
// size, place in an atlas page). A windowed build registers a TTF-backed implementation with the
// FontProvider; without one every name resolves to the built-in fixed-metric font, which works
// headless and draws each glyph as a plain box.
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <string_view>

#include <glm/glm.hpp>

namespace engine {

struct GlyphMetrics {
  float advance = 0;           // pen movement after this glyph
  glm::vec2 bearing{0};        // lower-left of the glyph's box from the pen on the baseline
  glm::vec2 size{0};           // box size; zero for blanks
  glm::vec4 uvRect{0, 0, 1, 1};  // x, y, width, height in the atlas page
  const void* atlas = nullptr; // the page, owned by the font; none draws a plain box
};

class Font {
 public:
  virtual ~Font() = default;
  virtual const std::string& Name() const = 0;
  // Baseline-to-baseline distance, height above and depth below the baseline (positive).
  virtual float LineHeight(float pixelSize) const = 0;
  virtual float Ascent(float pixelSize) const = 0;
  virtual float Descent(float pixelSize) const = 0;
  // False when the font has no such character (the layout then uses '?').
  virtual bool Glyph(char32_t c, float pixelSize, GlyphMetrics& out) = 0;
  virtual float Kerning(char32_t /*left*/, char32_t /*right*/, float /*pixelSize*/) { return 0; }
};

// Fixed metrics: every character advances 0.6 x size, lines are 1.2 x size apart.
class FixedFont : public Font {
 public:
  explicit FixedFont(std::string name = "Fixed") : name_(std::move(name)) {}
  const std::string& Name() const override { return name_; }
  float LineHeight(float s) const override { return s * 1.2f; }
  float Ascent(float s) const override { return s * 0.9f; }
  float Descent(float s) const override { return s * 0.3f; }
  bool Glyph(char32_t c, float s, GlyphMetrics& out) override;

 private:
  std::string name_;
};

// Fonts by name (an address such as "Fonts/DejaVuSans.ttf" or a short name).
class FontProvider {
 public:
  // The asset addresses a font name may stand for, in the order they are tried: the name as it
  // is, under Fonts/, under Fonts/ with .ttf, with .ttf ("" is Fonts/DejaVuSans.ttf).
  static std::vector<std::string> Addresses(std::string_view name);

  using Loader = std::function<std::shared_ptr<Font>(std::string_view name)>;

  // Makes `font` the answer for `name`.
  static void Register(const std::string& name, std::shared_ptr<Font> font);
  // Called for names not registered; what it returns is kept. Replaces the previous loader.
  static void SetLoader(Loader loader);
  // The font for `name` (the default font for an empty name); never fails: unknown names get
  // the default font, which is the fixed font unless one was registered under "".
  static Font& Get(std::string_view name);
  // Drops every registration and the loader (tests).
  static void Reset();
};

// Decodes one UTF-8 character at `i` (advancing it); malformed bytes read as U+FFFD.
char32_t DecodeUtf8(std::string_view s, size_t& i);
// Removes the last UTF-8 character of `s`.
void PopUtf8(std::string& s);

}  // namespace engine
