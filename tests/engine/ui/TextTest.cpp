#include <gtest/gtest.h>

#include "engine/ui/Font.h"
#include "engine/ui/TextLayout.h"

using namespace engine;

// The fixed font: advance 0.6 x size, line height 1.2 x size, ascent 0.9, descent 0.3.
// At size 10 a character is 6 wide and lines are 12 apart.
namespace {
TextSettings At10(TextAnchor a = TextAnchor::UpperLeft) {
  TextSettings s;
  s.fontSize = 10;
  s.alignment = a;
  return s;
}
}  // namespace

TEST(TextLayout, WrapsAtSpacesAndBreaksLongWords) {
  FixedFont font;
  UIRect box{0, 0, 60, 100};  // ten characters a line
  auto r = LayoutText("hello world again", font, At10(), box);
  EXPECT_EQ(r.lineCount, 3);  // "hello world" and "world again" are 11 characters each
  EXPECT_FLOAT_EQ(r.extent.x, 30);
  auto longWord = LayoutText("abcdefghijklmnop", font, At10(), box);
  EXPECT_EQ(longWord.lineCount, 2);
  auto noWrap = LayoutText("hello world again", font, [] {
    TextSettings s = At10();
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    return s;
  }(), box);
  EXPECT_EQ(noWrap.lineCount, 1);
  EXPECT_FALSE(noWrap.fits);
}

struct AlignCase {
  TextAnchor anchor;
  float x, top;  // first glyph's left edge (bearing 0.5) and the first line's top
};

class TextAlignment : public ::testing::TestWithParam<AlignCase> {};

TEST_P(TextAlignment, PlacesTheBlockInTheBox) {
  FixedFont font;
  UIRect box{-50, -50, 100, 100};
  auto r = LayoutText("ab", font, At10(GetParam().anchor), box);  // 12 wide, 12 tall (9 + 3)
  ASSERT_EQ(r.glyphs.size(), 2u);
  EXPECT_FLOAT_EQ(r.glyphs[0].rect.x, GetParam().x + 0.5f);
  // The glyph box starts on the baseline, 9 under the top of the line.
  EXPECT_FLOAT_EQ(r.glyphs[0].rect.y, GetParam().top - 9);
}

INSTANTIATE_TEST_SUITE_P(Anchors, TextAlignment,
                         ::testing::Values(AlignCase{TextAnchor::UpperLeft, -50, 50},
                                           AlignCase{TextAnchor::MiddleCenter, -6, 6},
                                           AlignCase{TextAnchor::LowerRight, 38, -38}));

TEST(TextLayout, TruncatesLinesBelowTheBoxAndBestFitShrinks) {
  FixedFont font;
  UIRect box{0, 0, 60, 30};  // room for two lines of 12 (first line 12, second ends at 24+... )
  auto r = LayoutText("one\ntwo\nthree\nfour", font, At10(), box);
  EXPECT_EQ(r.lineCount, 2);
  EXPECT_FALSE(r.fits);

  TextSettings fit = At10();
  fit.bestFit = true;
  fit.minSize = 4;
  fit.maxSize = 40;
  auto best = LayoutText("one\ntwo\nthree\nfour", font, fit, box);
  EXPECT_TRUE(best.fits);
  EXPECT_EQ(best.lineCount, 4);
  EXPECT_LT(best.usedSize, 10);
  EXPECT_GE(best.usedSize, 4);
  // One size up would not fit.
  TextSettings bigger = At10();
  bigger.fontSize = best.usedSize + 1;
  EXPECT_FALSE(LayoutText("one\ntwo\nthree\nfour", font, bigger, box).fits);
}

TEST(TextLayout, Utf8AndMissingGlyphs) {
  FixedFont font;
  auto r = LayoutText("\xC3\xA9t\xC3\xA9", font, At10(), {0, 0, 1000, 100});  // three characters
  EXPECT_EQ(r.glyphs.size(), 3u);
  auto broken = LayoutText("a\xFF" "b", font, At10(), {0, 0, 1000, 100});
  EXPECT_EQ(broken.glyphs.size(), 3u);  // the bad byte shows as a replacement
  std::string s = "\xC3\xA9\xC3\xA9";
  PopUtf8(s);
  EXPECT_EQ(s, "\xC3\xA9");
}

TEST(FontProvider, FallsBackToTheFixedFontAndUsesTheLoader) {
  FontProvider::Reset();
  EXPECT_EQ(FontProvider::Get("Fonts/Missing.ttf").Name(), "Fixed");
  auto custom = std::make_shared<FixedFont>("Custom");
  int loads = 0;
  FontProvider::SetLoader([&](std::string_view name) -> std::shared_ptr<Font> {
    ++loads;
    return name == "Custom" ? custom : nullptr;
  });
  EXPECT_EQ(&FontProvider::Get("Custom"), custom.get());
  EXPECT_EQ(&FontProvider::Get("Custom"), custom.get());
  EXPECT_EQ(FontProvider::Get("Other").Name(), "Fixed");
  FontProvider::Get("Other");
  EXPECT_EQ(loads, 2);  // each name is tried once
  FontProvider::Reset();
}
