#include "game/services/FontManager.h"

#include "engine/ui/Font.h"

namespace game {
namespace {

// The sprite tag: quote, sheet, quote, quote, sprite name, quote.
std::string Format(char q1, const std::string& sheet, char q2, char q3, const std::string& sprite, char q4) {
  return "<sprite asset=" + std::string(1, q1) + sheet + q2 + " name=" + q3 + sprite + q4 + ">";
}

}  // namespace

std::string FontManager::GetFontText(FontType type, std::string_view text) {
  auto index = static_cast<size_t>(type);
  if (index >= fontNames.size()) return std::string(text);
  const std::string& name = fontNames[index];
  std::string out = kStartText;
  // Whole characters, so a multi-byte one names one sprite.
  for (size_t i = 0; i < text.size();) {
    size_t start = i;
    engine::DecodeUtf8(text, i);
    std::string_view c = text.substr(start, i - start);
    if (c.size() == 1 && c[0] == kPassThrough) {
      out += c;
      continue;
    }
    out += Format('"', name, '"', '"', name + kJoiner + std::string(c), '"');
  }
  return out;
}

}  // namespace game
