/*
 * Places the glyphs of a text in a box where y grows upwards. Shape decodes the text into glyphs
 * with metrics, BreakLines cuts them into ranges, and LayoutAt aligns those lines and emits
 * rectangles. Metrics depend on the size, so best fit repeats all three steps for each size it
 * tries.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

struct Glyph {
  char32_t c;
  GlyphMetrics m;
  float kern;  // before this glyph
};
// The end is exclusive; begin equals end for an empty line.
struct Line {
  size_t begin, end;  // glyph range
  float width;
};

std::vector<Glyph> Shape(std::string_view text, Font& font, float size) {
  std::vector<Glyph> out;
  char32_t prev = 0;
  // DecodeUtf8 moves i forward, so the loop has no step of its own. Dropping carriage returns
  // makes "\r\n" a single break.
  for (size_t i = 0; i < text.size();) {
    char32_t c = DecodeUtf8(text, i);
    if (c == U'\r') continue;
    Glyph g{c, {}, 0};
    if (c != U'\n' && !font.Glyph(c, size, g.m)) {
      // A character the font lacks becomes a question mark, for kerning as well.
      g.c = U'?';
      font.Glyph(U'?', size, g.m);
    }
    if (prev && c != U'\n') g.kern = font.Kerning(prev, g.c, size);
    prev = c == U'\n' ? 0 : g.c;
    out.push_back(g);
  }
  return out;
}

float Width(const std::vector<Glyph>& g, size_t b, size_t e) {
  float w = 0;
  // The first glyph's kerning is left out, as nothing precedes it on the line.
  for (size_t i = b; i < e; ++i) w += g[i].m.advance + (i > b ? g[i].kern : 0);
  return w;
}

// Fills each line greedily. With glyphs 10 wide and a box of 50, "abc defg" overflows at "e" (60),
// so the line ends at the space with width 30 and the next starts with "de", pen at 20.
std::vector<Line> BreakLines(const std::vector<Glyph>& g, float maxWidth, bool wrap) {
  std::vector<Line> lines;
  size_t start = 0;
  auto finish = [&](size_t end) {
    size_t trimmed = end;
    while (trimmed > start && g[trimmed - 1].c == U' ') --trimmed;  // trailing blanks take no room
    lines.push_back({start, trimmed, Width(g, start, trimmed)});
  };
  float pen = 0;
  size_t lastSpace = SIZE_MAX;
  for (size_t i = 0; i < g.size(); ++i) {
    if (g[i].c == U'\n') {
      finish(i);
      start = i + 1;
      pen = 0;
      lastSpace = SIZE_MAX;
      continue;
    }
    float add = g[i].m.advance + (i > start ? g[i].kern : 0);
    // A blank never starts a new line, and i > start keeps at least one glyph on each line, even
    // in a box narrower than that glyph.
    if (wrap && i > start && g[i].c != U' ' && pen + add > maxWidth + 1e-3f) {
      if (lastSpace != SIZE_MAX && lastSpace > start) {
        finish(lastSpace);
        start = lastSpace + 1;
      } else {
        finish(i);  // one word wider than the box: break inside it
        start = i;
      }
      lastSpace = SIZE_MAX;
      pen = Width(g, start, i + 1);
      continue;
    }
    if (g[i].c == U' ') lastSpace = i;
    pen += add;
  }
  // Closes the last line, so an empty text yields one empty line and a final newline adds another.
  finish(g.size());
  return lines;
}

TextLayoutResult LayoutAt(const std::vector<Glyph>& glyphs, Font& font, const TextSettings& s, const UIRect& box,
                          float size) {
  TextLayoutResult r;
  r.usedSize = size;
  bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
  std::vector<Line> lines = BreakLines(glyphs, box.width, wrap);
  float lineHeight = font.LineHeight(size) * s.lineSpacing;
  float ascent = font.Ascent(size), descent = font.Descent(size);
  // Only the steps between lines use the spacing: ascent 12, descent 3 and line height 18 make 51
  // for three lines.
  float total = lines.empty() ? 0 : ascent + descent + lineHeight * static_cast<float>(lines.size() - 1);
  for (const Line& l : lines) r.extent.x = std::max(r.extent.x, l.width);
  r.extent.y = total;
  // Judged on all lines, before truncation drops some. Width counts only without wrapping.
  r.fits = total <= box.height + 1e-3f && (wrap || r.extent.x <= box.width + 1e-3f);

  // Relies on the order of TextAnchor, three per row: MiddleRight is 5, so column 2, row 1.
  int column = static_cast<int>(s.alignment) % 3;
  int row = static_cast<int>(s.alignment) / 3;
  float top = box.y + box.height;
  if (row == 1) top = box.y + box.height * 0.5f + total * 0.5f;
  if (row == 2) top = box.y + total;
  float baseline = top - ascent;
  bool truncate = s.verticalOverflow == VerticalWrapMode::Truncate;
  for (size_t li = 0; li < lines.size(); ++li, baseline -= lineHeight) {
    // A truncated box drops every line that does not fit whole.
    if (truncate && baseline - descent < box.y - 1e-3f) break;
    const Line& l = lines[li];
    float x = box.x;
    if (column == 1) x = box.x + (box.width - l.width) * 0.5f;
    if (column == 2) x = box.x + box.width - l.width;
    ++r.lineCount;
    for (size_t i = l.begin; i < l.end; ++i) {
      const Glyph& g = glyphs[i];
      if (i > l.begin) x += g.kern;
      // Glyphs without a size, such as blanks, get no rectangle but still advance x.
      if (g.m.size.x > 0 && g.m.size.y > 0)
        r.glyphs.push_back({{x + g.m.bearing.x, baseline + g.m.bearing.y, g.m.size.x, g.m.size.y}, g.m.uvRect, g.m.atlas});
      x += g.m.advance;
    }
  }
  return r;
}

}  // namespace

TextLayoutResult LayoutText(std::string_view text, Font& font, const TextSettings& s, const UIRect& box) {
  if (!s.bestFit) return LayoutAt(Shape(text, font, s.fontSize), font, s, box, s.fontSize);
  // Largest whole size that fits, by halving the range.
  int lo = static_cast<int>(std::floor(std::max(1.0f, s.minSize)));
  int hi = static_cast<int>(std::floor(std::max(static_cast<float>(lo), s.maxSize)));
  // The smallest size is the fallback, returned even if it doesn't fit.
  TextLayoutResult best = LayoutAt(Shape(text, font, static_cast<float>(lo)), font, s, box, static_cast<float>(lo));
  while (lo < hi) {
    // Rounds up so the range always shrinks: for 10..11 it tries 11, where 10 would fit and repeat
    // forever. A range of 10..40 tries 25 first, then 33 if that fits.
    int mid = (lo + hi + 1) / 2;
    TextLayoutResult r = LayoutAt(Shape(text, font, static_cast<float>(mid)), font, s, box, static_cast<float>(mid));
    if (r.fits) {
      best = std::move(r);
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return best;
}

}  // namespace engine
