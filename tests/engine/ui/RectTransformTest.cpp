#include <gtest/gtest.h>

#include "UITestScene.h"

using engine::RectTransform;
using glm::vec2;

namespace {

void ExpectNear(vec2 a, vec2 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}

vec2 CornerMin(RectTransform& r) { return vec2(r.WorldCorners()[0]); }
vec2 CornerMax(RectTransform& r) { return vec2(r.WorldCorners()[2]); }

}  // namespace

// The same layout on two screens: match-width scaling keeps widths proportional; anchors to the
// top keep a bar against the top edge whatever the height.
struct ScreenCase {
  int w, h;
  float scale;
  vec2 barMin, barMax;     // a stretched top bar, 200 units tall
  vec2 badgeMin, badgeMax; // a 100 x 100 badge 20 units in from the lower-right corner
};

class AnchorsAtScreenSize : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(AnchorsAtScreenSize, PlacesInPixels) {
  const ScreenCase& c = GetParam();
  uitest::Scene s(c.w, c.h);
  auto* bar = engine::GameObject::Create<RectTransform>("Bar", &s.Root());
  auto& br = RectTransform::Of(*bar);
  br.SetAnchors({0, 1}, {1, 1});
  br.SetPivot({0.5f, 1});
  br.SetSizeDelta({0, 200});
  br.SetAnchoredPosition({0, 0});
  auto* badge = engine::GameObject::Create<RectTransform>("Badge", &s.Root());
  auto& bd = RectTransform::Of(*badge);
  bd.SetAnchors({1, 0}, {1, 0});
  bd.SetPivot({1, 0});
  bd.SetSizeDelta({100, 100});
  bd.SetAnchoredPosition({-20, 20});

  engine::UISystem::Get().Refresh();
  EXPECT_FLOAT_EQ(s.canvas->ScaleFactor(), c.scale);
  ExpectNear(CornerMin(br), c.barMin);
  ExpectNear(CornerMax(br), c.barMax);
  ExpectNear(CornerMin(bd), c.badgeMin);
  ExpectNear(CornerMax(bd), c.badgeMax);
  ExpectNear(s.Root().Size(), vec2(c.w, c.h) / c.scale);
}

INSTANTIATE_TEST_SUITE_P(TwoScreens, AnchorsAtScreenSize,
                         ::testing::Values(ScreenCase{1080, 1920, 1, {0, 1720}, {1080, 1920}, {960, 20}, {1060, 120}},
                                           ScreenCase{540, 1200, 0.5f, {0, 1100}, {540, 1200}, {480, 10}, {530, 60}}));

TEST(CanvasScaler, MatchBlendsWidthAndHeightInLogSpace) {
  engine::CanvasScaler s;
  s.uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
  s.referenceResolution = {1000, 1000};
  s.matchWidthOrHeight = 0;
  EXPECT_FLOAT_EQ(s.ComputeScaleFactor({2000, 500}), 2);
  s.matchWidthOrHeight = 1;
  EXPECT_FLOAT_EQ(s.ComputeScaleFactor({2000, 500}), 0.5f);
  s.matchWidthOrHeight = 0.5f;
  EXPECT_FLOAT_EQ(s.ComputeScaleFactor({2000, 500}), 1);
  EXPECT_FLOAT_EQ(s.ComputeScaleFactor({0, 500}), 1);  // a minimised window leaves it alone
}

TEST(RectTransform, OffsetsPivotAndParentResize) {
  uitest::Scene s;
  auto* panel = s.Box("Panel", {540, 960}, {400, 300});
  auto& p = RectTransform::Of(*panel);
  auto* child = engine::GameObject::Create<RectTransform>("Child", &p);
  auto& c = RectTransform::Of(*child);
  c.Stretch();
  c.SetOffsetMin({10, 20});
  c.SetOffsetMax({-30, -40});
  ExpectNear(c.Size(), {360, 240});
  ExpectNear(c.OffsetMin(), {10, 20});
  ExpectNear(c.OffsetMax(), {-30, -40});
  ExpectNear(CornerMin(c), {540 - 200 + 10, 960 - 150 + 20});

  // A resized parent moves and resizes the stretched child on the next read.
  p.SetSizeDelta({600, 300});
  ExpectNear(c.Size(), {560, 240});
  ExpectNear(CornerMin(c), {540 - 300 + 10, 960 - 150 + 20});

  // The pivot moves the rectangle around the anchored point.
  p.SetPivot({0, 0});
  ExpectNear(CornerMin(p), {540, 960});
}

TEST(RectTransform, MovesThroughTransformKeepWorldPlace) {
  uitest::Scene s;
  auto* a = s.Box("A", {200, 200}, {100, 100});
  auto* b = s.Box("B", {800, 1500}, {100, 100});
  auto& ra = RectTransform::Of(*a);
  auto& rb = RectTransform::Of(*b);
  rb.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});  // same anchored position, now from the centre
  ExpectNear(vec2(rb.Position()), {540 + 800, 960 + 1500});
  engine::UISystem::Get().Refresh();

  // A tween or script moving the plain transform: the anchored position follows.
  ra.SetLocalPosition(ra.LocalPosition() + glm::vec3(5, 7, 0));
  ExpectNear(ra.AnchoredPosition(), {205, 207});

  // Re-parenting with the world place kept.
  glm::vec3 world = ra.Position();
  ra.SetParent(&rb, true);
  ExpectNear(vec2(ra.Position()), vec2(world));
  // A is anchored to B's lower-left corner (B is 100 x 100 around its centre).
  ExpectNear(ra.AnchoredPosition(), vec2(205 - (1340 - 50), 207 - (2460 - 50)));
  engine::UISystem::Get().Refresh();
  ExpectNear(vec2(ra.Position()), vec2(world));
}

TEST(RectTransform, ConvertsPointsBetweenRectangles) {
  uitest::Scene s;
  auto* a = s.Box("A", {200, 300}, {100, 100});
  auto* b = s.Box("B", {800, 1000}, {100, 100});
  auto& rb = RectTransform::Of(*b);
  rb.SetLocalScale({2, 2, 1});
  glm::vec3 p = RectTransform::ConvertPoint(RectTransform::Of(*a), {10, 0, 0}, rb);
  ExpectNear(vec2(p), vec2((210 - 800) / 2.0f, (300 - 1000) / 2.0f));
  glm::vec3 q = RectTransform::LocalPointOf(s.Root(), RectTransform::Of(*b));
  ExpectNear(vec2(q), vec2(800 - 540, 1000 - 960));
}

// A setter places the rectangle at once, as a read would (the transform holds the new place
// before any read); on a screen canvas's own rectangle the canvas still has the last word.
TEST(RectTransform, SettersLayOutAtOnce) {
  uitest::Scene s;
  auto* panel = s.Box("Panel", {540, 960}, {400, 300});
  auto* child = engine::GameObject::Create<RectTransform>("Child", &RectTransform::Of(*panel));
  auto& c = RectTransform::Of(*child);
  c.SetAnchoredPosition({30, 40});
  ExpectNear(vec2(c.LocalPosition()), {30, 40});
  c.SetAnchors({0, 0}, {0, 0});
  ExpectNear(vec2(c.LocalPosition()), {-200 + 30, -150 + 40});
  c.SetSizeDelta({50, 60});
  ExpectNear(c.LaidOutRect().Size(), {50, 60});

  RectTransform& root = s.Root();
  const vec2 screen = root.Size();
  root.SetSizeDelta({10, 10});
  ExpectNear(root.LaidOutRect().Size(), screen);
}
