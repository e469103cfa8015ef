#pragma once
// A text in a font, laid out in the widget's rectangle. The layout is kept until the text, the
// font, the settings or the rectangle change.
#include <memory>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class Text : public Graphic {
  ENGINE_COMPONENT(Text)
 public:
  void Fields(FieldVisitor& v) override;

  const std::string& GetText() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

  std::string font;  // a font name for the FontProvider; empty for the default font
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  float lineSpacing = 1;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;

  // The layout for the current rectangle.
  const TextLayoutResult& Layout();
  // Width and height the text needs on one unbroken pass (no wrapping), at the font size.
  glm::vec2 PreferredSize();

  void Populate(UIMeshBuilder& mesh) override;

 protected:
  bool ContentChanged() override;

 private:
  TextSettings Settings() const;
  // The layout for a box already laid out (a draw pass reads it right after a layout pass).
  const TextLayoutResult& LayoutIn(const UIRect& box);
  std::string text_;
  TextLayoutResult layout_;
  struct Key {
    std::string text;
    const Font* font = nullptr;
    TextSettings settings;
    UIRect box;
  } key_;
  bool laidOut_ = false;
  uint64_t layoutCount_ = 0;  // layouts made so far: a new one is something new to draw
  uint64_t drawnLayout_ = 0;
};

}  // namespace engine
