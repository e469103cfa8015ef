/*
 * Checks the easing curves as functions of progress from 0 to 1, with one table feeding two of the
 * three tests. The curve test samples both ends and the middle, the symmetry test compares
 * mirrored points of the InOut curves, and the name test sends names through the parser and back.
 */
#include <gtest/gtest.h>

#include "engine/tween/Ease.h"

using engine::Ease;

namespace {

struct EaseCase {
  Ease ease;
  double half;
};

// Expected value at progress 0.5. An In curve and its Out partner add up to 1 here: InQuad gives
// 0.5 * 0.5 = 0.25 and OutQuad 1 - 0.25 = 0.75. InBack and InElastic dip below 0, so their
// partners overshoot 1.
const EaseCase kCases[] = {
    {Ease::Linear, 0.5},          {Ease::InSine, 0.2928932},     {Ease::OutSine, 0.7071068},
    {Ease::InOutSine, 0.5},       {Ease::InQuad, 0.25},          {Ease::OutQuad, 0.75},
    {Ease::InOutQuad, 0.5},       {Ease::InCubic, 0.125},        {Ease::OutCubic, 0.875},
    {Ease::InOutCubic, 0.5},      {Ease::InQuart, 0.0625},       {Ease::OutQuart, 0.9375},
    {Ease::InOutQuart, 0.5},      {Ease::InQuint, 0.03125},      {Ease::OutQuint, 0.96875},
    {Ease::InOutQuint, 0.5},      {Ease::InExpo, 0.03125},       {Ease::OutExpo, 0.96875},
    {Ease::InOutExpo, 0.5},       {Ease::InCirc, 0.1339746},     {Ease::OutCirc, 0.8660254},
    {Ease::InOutCirc, 0.5},       {Ease::InBack, -0.0876975},    {Ease::OutBack, 1.0876975},
    {Ease::InOutBack, 0.5},       {Ease::InElastic, -0.015625},  {Ease::OutElastic, 1.015625},
    {Ease::InOutElastic, 0.5},    {Ease::InBounce, 0.234375},    {Ease::OutBounce, 0.765625},
    {Ease::InOutBounce, 0.5},
};

}  // namespace

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndHitsItsMidpoint) {
  for (const EaseCase& c : kCases) {
    SCOPED_TRACE(engine::EaseName(c.ease));
    EXPECT_NEAR(engine::EvaluateEase(c.ease, 0.0), 0.0, 1e-6);
    EXPECT_NEAR(engine::EvaluateEase(c.ease, 1.0), 1.0, 1e-6);
    EXPECT_NEAR(engine::EvaluateEase(c.ease, 0.5), c.half, 1e-6);
  }
}

TEST(Ease, InOutCurvesAreSymmetric) {
  for (Ease e : {Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart, Ease::InOutQuint,
                 Ease::InOutExpo, Ease::InOutCirc, Ease::InOutBack, Ease::InOutElastic, Ease::InOutBounce}) {
    SCOPED_TRACE(engine::EaseName(e));
    for (double t : {0.1, 0.3, 0.45})
      EXPECT_NEAR(engine::EvaluateEase(e, t), 1.0 - engine::EvaluateEase(e, 1.0 - t), 1e-9);
  }
}

TEST(Ease, NamesRoundTrip) {
  for (const EaseCase& c : kCases) {
    Ease parsed = Ease::Linear;
    ASSERT_TRUE(engine::ParseEase(engine::EaseName(c.ease), parsed));
    EXPECT_EQ(parsed, c.ease);
  }
  // Lookup ignores case. A failed parse returns false and must leave the output alone, so OutQuint
  // survives "Wobble".
  Ease e = Ease::InQuad;
  EXPECT_TRUE(engine::ParseEase("outquint", e));
  EXPECT_EQ(e, Ease::OutQuint);
  EXPECT_FALSE(engine::ParseEase("Wobble", e));
  EXPECT_EQ(e, Ease::OutQuint);
}
