/*
 * Resolves font names to fonts through one process-wide registry, and reads UTF-8 text a character
 * at a time. A lookup tries the registered fonts, then the loader, then the font registered under
 * the empty name, and last the built-in fixed font, which Reset leaves in place.
 */
#include "engine/ui/Font.h"

#include <map>

#include "engine/core/Log.h"

namespace engine {

// At size 20 the pen advances 12 and the box is 10 by 14, starting 1 to the right of the pen.
// Blanks keep the advance but have no box.
bool FixedFont::Glyph(char32_t c, float s, GlyphMetrics& out) {
  out = {};
  out.advance = s * 0.6f;
  if (c == U' ' || c == U'\t') return true;
  if (c < 32) return false;
  out.bearing = {s * 0.05f, 0};
  out.size = {s * 0.5f, s * 0.7f};
  return true;
}

namespace {
struct Registry {
  std::map<std::string, std::shared_ptr<Font>, std::less<>> fonts;
  FontProvider::Loader loader;
  FixedFont fallback{"Fixed"};
};
Registry& Fonts() {
  static Registry r;
  return r;
}
}  // namespace

void FontProvider::Register(const std::string& name, std::shared_ptr<Font> font) { Fonts().fonts[name] = std::move(font); }

std::vector<std::string> FontProvider::Addresses(std::string_view name) {
  std::string n(name.empty() ? std::string_view("Fonts/DejaVuSans.ttf") : name);
  return {n, "Fonts/" + n, "Fonts/" + n + ".ttf", n + ".ttf"};
}

void FontProvider::SetLoader(Loader loader) { Fonts().loader = std::move(loader); }

Font& FontProvider::Get(std::string_view name) {
  Registry& r = Fonts();
  auto it = r.fonts.find(name);
  if (it != r.fonts.end() && it->second) return *it->second;
  // Only a name with no entry at all reaches the loader. An entry holding null is a remembered
  // failure and goes straight to the default until Register replaces it or Reset clears it.
  if (it == r.fonts.end() && !name.empty() && r.loader) {
    std::shared_ptr<Font> f = r.loader(name);
    if (!f) Log::Warning("ui", "font '", name, "' could not be loaded; using the default font");
    // Remember failures too, so a missing font is reported once.
    r.fonts[std::string(name)] = f;
    if (f) return *f;
  }
  if (auto d = r.fonts.find(std::string_view{}); d != r.fonts.end() && d->second) return *d->second;
  return r.fallback;
}

void FontProvider::Reset() {
  Registry& r = Fonts();
  r.fonts.clear();
  r.loader = nullptr;
}

// `i` must be inside `s` on entry, and it moves on by at least one byte, so a loop over bad input
// still ends.
char32_t DecodeUtf8(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b = byte(i);
  int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
  if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
    ++i;
    return extra == 0 ? b : U'\uFFFD';
  }
  // Keeps the payload bits of the lead byte. For E2 82 AC that is 2, and the two continuation
  // bytes bring it to 0x82 and then 0x20AC.
  char32_t c = extra == 0 ? b : b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char n = byte(i + static_cast<size_t>(k));
    if ((n & 0xC0) != 0x80) {
      // Stops on the offending byte rather than after it, so it is decoded next as the start of
      // its own character.
      i += static_cast<size_t>(k);
      return U'\uFFFD';
    }
    c = (c << 6) | (n & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  return c;
}

void PopUtf8(std::string& s) {
  if (s.empty()) return;
  size_t i = s.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  s.erase(i);
}

}  // namespace engine
