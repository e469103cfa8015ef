#include <gtest/gtest.h>

#include "engine/render/GlyphAtlas.h"

using engine::GlyphAtlas;

namespace {
bool Overlap(const glm::ivec4& a, const glm::ivec4& b) {
  return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
}
}  // namespace

// Glyphs of mixed sizes never overlap, keep their own coverage, and the page grows when full.
TEST(GlyphAtlas, PacksWithoutOverlapAndGrows) {
  GlyphAtlas atlas(64, 32, 128);
  std::vector<glm::ivec4> rects;
  uint32_t version = atlas.Image().version;
  for (int i = 0; i < 40; ++i) {
    int w = 5 + i % 7, h = 6 + i % 5;
    std::vector<uint8_t> glyph(static_cast<size_t>(w * h), static_cast<uint8_t>(i + 1));
    glm::ivec4 r;
    ASSERT_TRUE(atlas.Add(w, h, glyph.data(), w, r)) << "glyph " << i;
    for (const auto& other : rects) ASSERT_FALSE(Overlap(r, other));
    ASSERT_LE(r.x + r.z, atlas.Width());
    ASSERT_LE(r.y + r.w, atlas.Height());
    rects.push_back(r);
  }
  EXPECT_GT(atlas.Height(), 32);
  EXPECT_NE(atlas.Image().version, version);
  // Rows added by growing are blank: white, no coverage.
  const auto& px = atlas.Pixels();
  EXPECT_EQ(std::vector<uint8_t>(px.end() - 4, px.end()), (std::vector<uint8_t>{255, 255, 255, 0}));
  for (int i = 0; i < 40; ++i) {
    const auto& r = rects[static_cast<size_t>(i)];
    size_t at = (static_cast<size_t>(r.y) * static_cast<size_t>(atlas.Width()) + static_cast<size_t>(r.x)) * 4;
    EXPECT_EQ(atlas.Pixels()[at + 3], i + 1);
    EXPECT_EQ(atlas.Pixels()[at], 255);  // white, coverage in alpha
  }
}

TEST(GlyphAtlas, RefusesWhenFullAtItsLargestAndClearsForReuse) {
  GlyphAtlas atlas(32, 16, 32);
  std::vector<uint8_t> glyph(14 * 14, 200);
  glm::ivec4 r;
  int placed = 0;
  while (atlas.Add(14, 14, glyph.data(), 14, r)) ASSERT_LT(++placed, 100);
  EXPECT_EQ(placed, 4);  // 2 x 2 glyphs of 16 padded pixels in a 32 x 32 page
  EXPECT_FALSE(atlas.Add(40, 2, glyph.data(), 40, r));  // wider than the page
  atlas.Clear();
  // No coverage of the old glyphs is left behind.
  for (size_t i = 0; i < atlas.Pixels().size(); i += 4) {
    ASSERT_EQ(atlas.Pixels()[i], 255) << "byte " << i;
    ASSERT_EQ(atlas.Pixels()[i + 3], 0) << "byte " << i;
  }
  EXPECT_TRUE(atlas.Add(14, 14, glyph.data(), 14, r));
}

TEST(GlyphAtlas, UvRectUsesBottomUpV) {
  GlyphAtlas atlas(100, 50, 50);
  glm::vec4 uv = atlas.UvRect({10, 0, 20, 10});  // top-left corner of the page
  EXPECT_FLOAT_EQ(uv.x, 0.1f);
  EXPECT_FLOAT_EQ(uv.z, 0.3f);
  EXPECT_FLOAT_EQ(uv.y, 0.8f);
  EXPECT_FLOAT_EQ(uv.w, 1.0f);
}
