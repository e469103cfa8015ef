#pragma once
// Numbers drawn in a sprite font: turns plain text into rich text in which each character is a
// named sprite of the font's sheet ("<sprite asset="BloodFont" name="BloodFont_7">").
#include <array>
#include <string>
#include <string_view>

#include "engine/core/Fields.h"

namespace game {

enum class FontType { Blood, CriticalFont, Normal };

class FontManager {
 public:
  // Sprite sheet names by FontType; Normal is the plain text font and has none.
  static inline const std::array<std::string, 2> fontNames = {"BloodFont", "CriticalFont"};
  // Keeps a number on one line however narrow its box.
  static inline const std::string kStartText = "<nobr>";
  // Left as it is: a gap between sprite characters.
  static constexpr char kPassThrough = ' ';
  static inline const std::string kJoiner = "_";

  // Rich text for `text` in the sprite font of `type`; Normal (no sprite font) gives the text
  // unchanged.
  static std::string GetFontText(FontType type, std::string_view text);
};

}  // namespace game

ENGINE_ENUM_NAMES(game::FontType, "Blood", "CriticalFont", "Normal");
