/*
 * Checks the easing curves against a table of known values at the start, middle and end, then
 * looks at the shapes that leave or revisit the usual range. The table also drives the checks on
 * clamping and on the round trip between a curve and its name.
 */
#include <gtest/gtest.h>

#include "engine/tween/Easing.h"

namespace {

struct EasingCase {
  eng::Easing easing;
  // For example, inQuad gives 0.5 * 0.5 = 0.25 and outQuad mirrors it as 1 - 0.25 = 0.75.
  float atHalf;  // the value at t = 0.5 of the textbook curve
  // 1 for the ordinary curves, but 0 for continuousLoop, which peaks at half time and returns to
  // its start.
  float atEnd;
};

TEST(Easing, EndsAndMidpointsOfEveryCurve) {
  const EasingCase cases[] = {
      {eng::Easing::linear, 0.5f, 1},        {eng::Easing::inQuad, 0.25f, 1},
      {eng::Easing::outQuad, 0.75f, 1},      {eng::Easing::inOutQuad, 0.5f, 1},
      {eng::Easing::inSine, 0.2928932f, 1},  {eng::Easing::outSine, 0.7071068f, 1},
      {eng::Easing::inOutSine, 0.5f, 1},     {eng::Easing::inQuart, 0.0625f, 1},
      {eng::Easing::outQuart, 0.9375f, 1},   {eng::Easing::inOutQuart, 0.5f, 1},
      {eng::Easing::inBack, -0.0876975f, 1}, {eng::Easing::outBack, 1.0876975f, 1},
      {eng::Easing::inOutBack, 0.5f, 1},     {eng::Easing::inBounce, 0.234375f, 1},
      {eng::Easing::outBounce, 0.765625f, 1}, {eng::Easing::continuousLoop, 1.f, 0},
      {eng::Easing::outElastic, 1.015625f, 1}, {eng::Easing::inElastic, -0.015625f, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(eng::easingName(c.easing));
    EXPECT_NEAR(eng::ease(c.easing, 0), 0, 1e-5);
    EXPECT_NEAR(eng::ease(c.easing, 0.5f), c.atHalf, 1e-4);
    EXPECT_NEAR(eng::ease(c.easing, 1), c.atEnd, 1e-5);
    // Outside [0, 1] the curve holds its ends.
    EXPECT_NEAR(eng::ease(c.easing, 1.5f), c.atEnd, 1e-5);
    EXPECT_NEAR(eng::ease(c.easing, -1), 0, 1e-5);
    // Every curve is reachable by its name.
    EXPECT_EQ(eng::easingByName(eng::easingName(c.easing)), c.easing);
  }
  // An unknown name yields an empty result instead of some default curve.
  EXPECT_FALSE(eng::easingByName("wobbly"));
}

TEST(Easing, BackCurvesOvershootAndContinuousLoopComesBack) {
  EXPECT_LT(eng::ease(eng::Easing::inBack, 0.2f), 0);
  EXPECT_GT(eng::ease(eng::Easing::outBack, 0.8f), 1);
  // Equal values at a quarter and three quarters show the way back mirroring the way out.
  EXPECT_NEAR(eng::ease(eng::Easing::continuousLoop, 0.25f), 0.5f, 1e-6);
  EXPECT_NEAR(eng::ease(eng::Easing::continuousLoop, 0.75f), 0.5f, 1e-6);
}

}  // namespace
