/*
 * Caches the layout of a string and turns it into glyph quads. LayoutIn is the one place that
 * refreshes the cache, comparing all inputs with the key of the last layout; ContentChanged and
 * Populate both go through it with the same rectangle, so drawing reuses what the check computed.
 */
#include "engine/ui/Text.h"

#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Text);

void Text::Fields(FieldVisitor& v) {
  Graphic::Fields(v);
  v("text", text_);
  v("font", font);
  v("fontSize", fontSize);
  v("alignment", alignment);
  v("horizontalOverflow", horizontalOverflow);
  v("verticalOverflow", verticalOverflow);
  v("lineSpacing", lineSpacing);
  v("resizeTextForBestFit", resizeTextForBestFit);
  v("resizeTextMinSize", resizeTextMinSize);
  v("resizeTextMaxSize", resizeTextMaxSize);
}

TextSettings Text::Settings() const {
  TextSettings s;
  s.fontSize = static_cast<float>(fontSize);
  s.lineSpacing = lineSpacing;
  s.alignment = alignment;
  s.horizontalOverflow = horizontalOverflow;
  s.verticalOverflow = verticalOverflow;
  s.bestFit = resizeTextForBestFit;
  s.minSize = static_cast<float>(resizeTextMinSize);
  s.maxSize = static_cast<float>(resizeTextMaxSize);
  return s;
}

namespace {
// A field added to TextSettings has to be compared here too, or changing it would keep the old
// layout.
bool SameSettings(const TextSettings& a, const TextSettings& b) {
  return a.fontSize == b.fontSize && a.lineSpacing == b.lineSpacing && a.alignment == b.alignment &&
         a.horizontalOverflow == b.horizontalOverflow && a.verticalOverflow == b.verticalOverflow &&
         a.bestFit == b.bestFit && a.minSize == b.minSize && a.maxSize == b.maxSize;
}
}  // namespace

const TextLayoutResult& Text::Layout() { return LayoutIn(Rect().Rect()); }

const TextLayoutResult& Text::LayoutIn(const UIRect& box) {
  Font& f = FontProvider::Get(font);
  TextSettings s = Settings();
  // The box's position matters as well as its size, because glyph rectangles are stored in its
  // space.
  if (!laidOut_ || key_.font != &f || key_.text != text_ || !SameSettings(key_.settings, s) || !(key_.box == box)) {
    layout_ = LayoutText(text_, f, s, box);
    key_ = {text_, &f, s, box};
    laidOut_ = true;
    ++layoutCount_;
  }
  return layout_;
}

glm::vec2 Text::PreferredSize() {
  TextSettings s = Settings();
  s.horizontalOverflow = HorizontalWrapMode::Overflow;
  s.verticalOverflow = VerticalWrapMode::Overflow;
  s.bestFit = false;
  // Bypasses the cache, so measuring doesn't replace the layout being drawn. Newlines still break
  // lines.
  return LayoutText(text_, FontProvider::Get(font), s, {0, 0, 1e9f, 1e9f}).extent;
}

bool Text::ContentChanged() {
  LayoutIn(Rect().LaidOutRect());
  // Comparing counts also catches a new layout made earlier by a call to Layout.
  if (layoutCount_ == drawnLayout_) return false;
  drawnLayout_ = layoutCount_;
  return true;
}

void Text::Populate(UIMeshBuilder& mesh) {
  const TextLayoutResult& l = LayoutIn(Rect().LaidOutRect());
  glm::vec4 color = DrawColor();
  for (const PlacedGlyph& g : l.glyphs) {
    // Set per glyph, since glyphs of one text may name different atlases.
    mesh.SetTexture(nullptr, g.atlas);
    mesh.AddRect(g.rect, g.uvRect, color);
  }
}

}  // namespace engine
