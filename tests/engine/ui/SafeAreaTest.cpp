// The game's viewport inside a window of any shape, the safe area inside that viewport, and the
// SafeArea rectangle that keeps buttons out of a notch while backgrounds reach the edges.
#include <gtest/gtest.h>

#include "engine/host/sdl/PointerMapping.h"
#include "engine/platform/Application.h"
#include "engine/ui/SafeArea.h"
#include "tests/engine/ui/UITestScene.h"

namespace {

using engine::ScreenInsets;
using engine::ScreenRect;

struct FitCase {
  const char* name;
  int w, h;
  float maxAspect;
  ScreenRect want;
};

class FitViewport : public testing::TestWithParam<FitCase> {};

TEST_P(FitViewport, KeepsTheGamesShape) {
  const FitCase& c = GetParam();
  EXPECT_EQ(engine::FitGameViewport(c.w, c.h, c.maxAspect), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, FitViewport,
    testing::Values(FitCase{"Portrait", 540, 960, 9.0f / 16.0f, {0, 0, 540, 960}},
                    FitCase{"TallPhone", 540, 1170, 9.0f / 16.0f, {0, 0, 540, 1170}},
                    FitCase{"Landscape", 960, 540, 9.0f / 16.0f, {328, 0, 304, 540}},
                    FitCase{"Square", 800, 800, 9.0f / 16.0f, {175, 0, 450, 800}},
                    FitCase{"NoLimit", 960, 540, 0.0f, {0, 0, 960, 540}},
                    FitCase{"Empty", 0, 0, 9.0f / 16.0f, {0, 0, 0, 0}}),
    [](const testing::TestParamInfo<FitCase>& i) { return i.param.name; });

TEST(SafeAreaInsets, OnlyWhatReachesIntoTheViewportCounts) {
  // A full-window viewport keeps the insets as they are.
  EXPECT_EQ(engine::InsetsInViewport({44, 0, 34, 0}, 540, 1170, {0, 0, 540, 1170}), (ScreenInsets{44, 0, 34, 0}));
  // Side bars 328 wide swallow a 44-pixel notch on the left, and a 400-pixel one reaches 72 in.
  EXPECT_EQ(engine::InsetsInViewport({0, 0, 21, 44}, 960, 540, {328, 0, 304, 540}), (ScreenInsets{0, 0, 21, 0}));
  EXPECT_EQ(engine::InsetsInViewport({0, 400, 0, 0}, 960, 540, {328, 0, 304, 540}), (ScreenInsets{0, 72, 0, 0}));
}

TEST(SafeAreaInsets, ScreenReportsThemInViewportPixelsAndNeverANegativeRectangle) {
  uitest::Scene s(540, 1170);
  engine::Screen::SetSafeAreaInsets({44, 0, 34, -5});  // a negative inset from a platform is none
  EXPECT_EQ(engine::Screen::SafeAreaInsets(), (ScreenInsets{44, 0, 34, 0}));
  EXPECT_EQ(engine::Screen::SafeArea(), (ScreenRect{0, 34, 540, 1092}));
  engine::Screen::SetSafeAreaInsets({900, 0, 900, 0});
  EXPECT_EQ(engine::Screen::SafeArea().height, 0);
  // The viewport follows the window and the game's shape; the insets stay the platform's.
  engine::Screen::SetSafeAreaInsets({0, 0, 0, 0});
  engine::Screen::SetMaxAspect(9.0f / 16.0f);
  engine::Screen::SetSize(960, 540);
  EXPECT_EQ(engine::Screen::Width(), 304);
  EXPECT_EQ(engine::Screen::WindowWidth(), 960);
  EXPECT_EQ(engine::Screen::GameViewport(), (ScreenRect{328, 0, 304, 540}));
}

TEST(SafeAreaInsets, WindowPointsCountFromTheViewportCorner) {
  engine::WindowMetrics m{960, 540, 960, 540, 328, 0};
  EXPECT_EQ(engine::WindowPointToPixels(328, 540, m), glm::vec2(0, 0));
  EXPECT_EQ(engine::NormalizedPointToPixels(0.5f, 0.0f, m), glm::vec2(152, 540));
}

TEST(SafeAreaComponent, InsetsButtonsAndFollowsChangesWhileTheBackgroundFillsTheScreen) {
  uitest::Scene s(540, 1170);
  engine::Screen::SetSafeAreaInsets({44, 0, 34, 0});
  auto* background = engine::GameObject::Create<engine::RectTransform>("Background", &s.Root());
  engine::RectTransform::Of(*background).Stretch();
  auto* safe = engine::GameObject::Create<engine::RectTransform>("Safe", &s.Root());
  safe->AddComponent<engine::SafeArea>();
  s.host.Step();
  auto corners = engine::RectTransform::Of(*safe).WorldCorners();
  EXPECT_NEAR(corners[0].y, 34, 0.5f);
  EXPECT_NEAR(corners[1].y, 1170 - 44, 0.5f);
  EXPECT_NEAR(corners[0].x, 0, 0.5f);
  EXPECT_NEAR(corners[2].x, 540, 0.5f);
  auto back = engine::RectTransform::Of(*background).WorldCorners();
  EXPECT_NEAR(back[0].y, 0, 0.5f);
  EXPECT_NEAR(back[1].y, 1170, 0.5f);

  // A rotated phone moves its notch: the next frame follows.
  engine::Screen::SetSafeAreaInsets({0, 0, 0, 60});
  s.host.Step();
  corners = engine::RectTransform::Of(*safe).WorldCorners();
  EXPECT_NEAR(corners[0].x, 60, 0.5f);
  EXPECT_NEAR(corners[1].y, 1170, 0.5f);
}

}  // namespace
