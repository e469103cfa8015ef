#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/render/GlyphAtlas.h"
#include "engine/render/UiAtlas.h"

using namespace engine;

namespace {

// An image whose every pixel says where it is, so a wrong copy or a wrong place shows.
struct Picture {
  std::vector<uint8_t> rgba;
  TextureImage image;
  Picture(uint64_t id, int w, int h, uint8_t tag = 0) : rgba(static_cast<size_t>(w * h * 4)) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* p = &rgba[static_cast<size_t>((y * w + x) * 4)];
        p[0] = static_cast<uint8_t>(x);
        p[1] = static_cast<uint8_t>(y);
        p[2] = tag;
        p[3] = 255;
      }
    image = {id, 1, w, h, rgba.data(), true};
  }
};

// The pixel a texture coordinate (v up) falls on, as nearest filtering reads it.
const uint8_t* At(const TextureImage& t, glm::vec2 uv) {
  int x = static_cast<int>(std::floor(uv.x * static_cast<float>(t.width)));
  int row = static_cast<int>(std::floor((1.0f - uv.y) * static_cast<float>(t.height)));
  return t.rgba + (static_cast<size_t>(row) * static_cast<size_t>(t.width) + static_cast<size_t>(x)) * 4;
}

// Every pixel's centre read through the placement gives the image's own pixel.
void ExpectSameThroughPage(const UiAtlas& atlas, const TextureImage& image) {
  UiAtlas::Placement place;
  ASSERT_TRUE(atlas.Find(image, place));
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      glm::vec2 uv((static_cast<float>(x) + 0.5f) / static_cast<float>(image.width),
                   (static_cast<float>(y) + 0.5f) / static_cast<float>(image.height));
      glm::vec2 paged = glm::vec2(place.uvTransform) + uv * glm::vec2(place.uvTransform.z, place.uvTransform.w);
      ASSERT_EQ(std::memcmp(At(image, uv), At(place.page, paged), 4), 0) << "pixel " << x << "," << y;
    }
}

}  // namespace

TEST(UiAtlas, ImagesShareAPageAndReadTheSameThroughIt) {
  UiAtlas atlas;
  Picture a(11, 30, 20, 1), b(12, 7, 40, 2);
  ASSERT_TRUE(atlas.Place(a.image));
  ASSERT_TRUE(atlas.Place(b.image));
  ASSERT_TRUE(atlas.Place({}));  // plain white
  EXPECT_EQ(atlas.PageCount(), 1);
  ExpectSameThroughPage(atlas, a.image);
  ExpectSameThroughPage(atlas, b.image);

  UiAtlas::Placement pa, pb, white;
  atlas.Find(a.image, pa);
  atlas.Find(b.image, pb);
  atlas.Find({}, white);
  EXPECT_EQ(pa.page.id, pb.page.id);
  EXPECT_EQ(pa.page.id, white.page.id);
  const uint8_t kWhite[4] = {255, 255, 255, 255};
  for (glm::vec2 uv : {glm::vec2(0, 0), glm::vec2(1, 1)})
    EXPECT_EQ(std::memcmp(At(white.page, glm::vec2(white.uvTransform) + uv * glm::vec2(white.uvTransform.z, white.uvTransform.w)), kWhite, 4), 0);

  // Just past each edge the page repeats the edge pixel, as clamping would have read it.
  const float pw = static_cast<float>(pa.page.width), ph = static_cast<float>(pa.page.height);
  glm::vec2 justBelowLeft = glm::vec2(pa.uvTransform) - glm::vec2(0.5f / pw, 0.5f / ph);
  EXPECT_EQ(std::memcmp(At(pa.page, justBelowLeft), At(a.image, {0.01f, 0.01f}), 4), 0);
  glm::vec2 justAboveRight = glm::vec2(pa.uvTransform) + glm::vec2(pa.uvTransform.z, pa.uvTransform.w) +
                             glm::vec2(0.5f / pw, 0.5f / ph);
  EXPECT_EQ(std::memcmp(At(pa.page, justAboveRight), At(a.image, {0.99f, 0.99f}), 4), 0);
}

TEST(UiAtlas, GrowingPagesKeepWhatTheyHoldAndNewPixelsReplaceOld) {
  UiAtlas atlas;
  Picture first(1, 16, 16, 1);
  ASSERT_TRUE(atlas.Place(first.image));
  UiAtlas::Placement before;
  atlas.Find(first.image, before);
  std::vector<Picture> more;
  for (uint64_t i = 0; i < 12; ++i) more.emplace_back(100 + i, 500, 400, static_cast<uint8_t>(i));
  for (const Picture& p : more) ASSERT_TRUE(atlas.Place(p.image));
  UiAtlas::Placement after;
  atlas.Find(first.image, after);
  EXPECT_GT(after.page.height, before.page.height);
  ExpectSameThroughPage(atlas, first.image);
  for (const Picture& p : more) ExpectSameThroughPage(atlas, p.image);

  // The same image with new pixels stays in its place; at a new size it moves.
  Picture changed(1, 16, 16, 9);
  changed.image.version = 2;
  ASSERT_TRUE(atlas.Place(changed.image));
  UiAtlas::Placement same;
  atlas.Find(changed.image, same);
  EXPECT_EQ(glm::vec2(same.uvTransform), glm::vec2(after.uvTransform));
  ExpectSameThroughPage(atlas, changed.image);
  Picture resized(1, 24, 8, 3);
  resized.image.version = 3;
  ASSERT_TRUE(atlas.Place(resized.image));
  ExpectSameThroughPage(atlas, resized.image);
  EXPECT_FALSE(atlas.Find(changed.image, same)) << "an old version is no longer in the page";
}

TEST(UiAtlas, WhatDoesNotFitKeepsItsOwnTexture) {
  UiAtlas atlas;
  Picture big(1, UiAtlas::kMaxSide + 1, 8);
  EXPECT_FALSE(atlas.Place(big.image));
  Picture pixelArt(2, 8, 8);
  pixelArt.image.smooth = false;
  EXPECT_FALSE(atlas.Place(pixelArt.image));
  EXPECT_FALSE(atlas.Place({3, 1, 8, 8, nullptr, true}));

  // Pages fill up to their limit; past it an image stays on its own and those placed stay put.
  std::vector<Picture> full;
  for (uint64_t i = 0; i < 8; ++i) full.emplace_back(10 + i, UiAtlas::kMaxSide, UiAtlas::kMaxSide);
  int placed = 0;
  for (const Picture& p : full) placed += atlas.Place(p.image);
  EXPECT_EQ(atlas.PageCount(), UiAtlas::kMaxPages);
  EXPECT_LT(placed, 8);
  EXPECT_GT(placed, 0);
  ExpectSameThroughPage(atlas, full[0].image);
  UiAtlas::Placement none;
  EXPECT_FALSE(atlas.Find(full[7].image, none));
}

// After a frame is taken, a page names the part new images changed, so a device holding the
// page as it was sends only those.
TEST(UiAtlas, APageNamesTheRowsChangedSinceTheLastFrame) {
  UiAtlas atlas;
  Picture first(1, 64, 64), third(3, 40, 10);
  ASSERT_TRUE(atlas.Place(first.image));
  UiAtlas::Placement p;
  atlas.Find(first.image, p);
  EXPECT_EQ(p.page.dirtySince, 0u) << "a new page goes whole";
  atlas.EndFrame();
  const uint32_t taken = p.page.version;
  const int heightBefore = p.page.height;

  std::vector<Picture> large;  // shelves below, past the page's first height: it grows
  for (uint64_t i = 0; i < 4; ++i) large.emplace_back(10 + i, 512, 512);
  for (const Picture& l : large) ASSERT_TRUE(atlas.Place(l.image));
  atlas.Find(large[0].image, p);
  ASSERT_GT(p.page.height, heightBefore);
  EXPECT_EQ(p.page.dirtySince, 0u) << "a page that grew goes whole";
  atlas.EndFrame();

  ASSERT_TRUE(atlas.Place(third.image));
  atlas.Find(third.image, p);
  EXPECT_NE(p.page.version, taken);
  ASSERT_NE(p.page.dirtySince, 0u);
  const int top = static_cast<int>(std::lround((1.0f - p.uvTransform.y - p.uvTransform.w) * static_cast<float>(p.page.height)));
  const int left = static_cast<int>(std::lround(p.uvTransform.x * static_cast<float>(p.page.width)));
  EXPECT_EQ(p.page.dirtyTop, top - UiAtlas::kPad);
  EXPECT_EQ(p.page.dirtyBottom, top + 10 + UiAtlas::kPad);
  EXPECT_EQ(p.page.dirtyLeft, left - UiAtlas::kPad);
  EXPECT_EQ(p.page.dirtyRight, left + 40 + UiAtlas::kPad);
}

// A font's page takes only the glyphs added since it was copied, and the copy still reads the same.
TEST(UiAtlas, AGlyphPageTakesOnlyItsNewGlyphs) {
  GlyphAtlas glyphs(256, 128);
  std::vector<uint8_t> coverage(10 * 12, 200);
  glm::ivec4 first, second;
  ASSERT_TRUE(glyphs.Add(10, 12, coverage.data(), 10, first));
  auto changed = [](const void* page, uint32_t version, glm::ivec4& bounds) {
    return static_cast<const GlyphAtlas*>(page)->ChangedSince(version, bounds);
  };
  UiAtlas atlas;
  ASSERT_TRUE(atlas.Place(glyphs.Image(), changed, &glyphs));
  atlas.EndFrame();

  ASSERT_TRUE(glyphs.Add(10, 12, coverage.data(), 10, second));
  glm::ivec4 bounds;
  ASSERT_TRUE(glyphs.ChangedSince(glyphs.Image().version - 1, bounds));
  EXPECT_EQ(bounds, second);
  ASSERT_TRUE(atlas.Place(glyphs.Image(), changed, &glyphs));
  UiAtlas::Placement p;
  ASSERT_TRUE(atlas.Find(glyphs.Image(), p));
  EXPECT_EQ(p.page.dirtyRight - p.page.dirtyLeft, second.z);
  EXPECT_EQ(p.page.dirtyBottom - p.page.dirtyTop, second.w);
  ExpectSameThroughPage(atlas, glyphs.Image());

  glyphs.Clear();  // cleared: taken whole again
  EXPECT_FALSE(glyphs.ChangedSince(glyphs.Image().version - 1, bounds));
  ASSERT_TRUE(atlas.Place(glyphs.Image(), changed, &glyphs));
  ExpectSameThroughPage(atlas, glyphs.Image());
}
