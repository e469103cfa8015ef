#pragma once
// Lays a text out in a box with a font: lines broken at newlines and (when wrapping) at spaces,
// aligned in the box, cut to the box height when truncating, and with best fit the largest size
// between the limits at which it fits.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/ui/Font.h"
#include "engine/ui/UIRect.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextSettings {
  float fontSize = 14;
  float lineSpacing = 1;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  bool bestFit = false;
  float minSize = 10;
  float maxSize = 40;
};

struct PlacedGlyph {
  UIRect rect;                 // in the box's space
  glm::vec4 uvRect{0, 0, 1, 1};
  const void* atlas = nullptr;
};

struct TextLayoutResult {
  std::vector<PlacedGlyph> glyphs;
  int lineCount = 0;
  float usedSize = 0;          // the font size laid out (differs from the setting with best fit)
  glm::vec2 extent{0};         // widest line, total height
  bool fits = true;            // every line is inside the box height
};

TextLayoutResult LayoutText(std::string_view text, Font& font, const TextSettings& settings, const UIRect& box);

}  // namespace engine

ENGINE_ENUM_NAMES(engine::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                  "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");
ENGINE_ENUM_NAMES(engine::HorizontalWrapMode, "Wrap", "Overflow");
ENGINE_ENUM_NAMES(engine::VerticalWrapMode, "Truncate", "Overflow");
