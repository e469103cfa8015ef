/*
 * Runs each table case through both pointer conversions, one taking window units and one taking
 * fractions of the window, and expects the same drawable pixel from both.
 */
#include <gtest/gtest.h>

#include "engine/host/sdl/PointerMapping.h"

using engine::WindowMetrics;

struct PointerCase {
  WindowMetrics m;
  glm::vec2 window;  // window units, top-left origin
  // Each axis scales by drawable over window size, then y is flipped: (100, 200) in 540 x 960 on
  // 1080 x 1920 doubles to (200, 400), and 1920 - 400 gives y = 1520.
  glm::vec2 pixels;  // drawable pixels, bottom-left origin
};

class PointerMapping : public testing::TestWithParam<PointerCase> {};

TEST_P(PointerMapping, WindowUnitsBecomeBottomLeftDrawablePixels) {
  const auto& c = GetParam();
  glm::vec2 p = engine::WindowPointToPixels(c.window.x, c.window.y, c.m);
  EXPECT_FLOAT_EQ(p.x, c.pixels.x);
  EXPECT_FLOAT_EQ(p.y, c.pixels.y);
  // Fingers arrive as fractions of the window and land on the same pixel.
  glm::vec2 f = engine::NormalizedPointToPixels(c.window.x / static_cast<float>(c.m.windowWidth),
                                                c.window.y / static_cast<float>(c.m.windowHeight), c.m);
  // Dividing by the window size and scaling back can round, so a thousandth of a pixel is allowed.
  EXPECT_NEAR(f.x, c.pixels.x, 1e-3f);
  EXPECT_NEAR(f.y, c.pixels.y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(All, PointerMapping,
                         testing::Values(PointerCase{{540, 960, 540, 960}, {0, 0}, {0, 960}},
                                         PointerCase{{540, 960, 540, 960}, {540, 960}, {540, 0}},
                                         PointerCase{{540, 960, 1080, 1920}, {100, 200}, {200, 1520}},
                                         PointerCase{{400, 800, 600, 1200}, {400, 0}, {600, 1200}}),
                         [](const testing::TestParamInfo<PointerCase>& info) {
                           const PointerCase& c = info.param;
                           // Test names may not hold a dot, so the cast to int is needed:
                           // to_string(540.0f) alone gives 540.000000.
                           auto n = [](float v) { return std::to_string(static_cast<int>(v)); };
                           // window size, drawable size, point: 540x960On1080x1920At100x200
                           return n(c.m.windowWidth) + "x" + n(c.m.windowHeight) + "On" + n(c.m.drawableWidth) + "x" +
                                  n(c.m.drawableHeight) + "At" + n(c.window.x) + "x" + n(c.window.y);
                         });
