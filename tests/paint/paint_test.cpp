// The painting helpers of drawn stand-ins: rounded and sharp rectangles are solid inside and
// blend over one pixel at their edge.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/assets/Paint.h"

namespace eng {
namespace {

TEST(Paint, RoundedDistanceIsSignedForSharpAndRoundedBoxes) {
  // A 100 x 60 box at (0, 0).
  struct Case {
    float x, y, r, distance;
  };
  for (const Case& c : std::vector<Case>{{50, 30, 0, -30},   // the centre, 30 from the top and bottom
                                         {5, 30, 0, -5},     // near the left side
                                         {-4, 30, 0, 4},     // outside it
                                         {50, 30, 10, -30},  // the centre of a rounded box
                                         {0, 0, 10, 10 * std::sqrt(2.f) - 10}}) {  // past a round corner
    EXPECT_NEAR(paint::roundedDistance(c.x, c.y, 0, 0, 100, 60, c.r), c.distance, 1e-4) << c.x << "," << c.y << " r " << c.r;
  }
}

TEST(Paint, ASharpFillIsOpaqueInside) {
  PixelImage img(40, 20);
  paint::fillRounded(img, 0, 0, 40, 20, 0, Color(0.2f, 0.4f, 0.3f, 1));
  EXPECT_FLOAT_EQ(img.pixel(20, 10).a, 1);
  EXPECT_FLOAT_EQ(img.pixel(0, 0).a, 1);
  EXPECT_FLOAT_EQ(img.pixel(39, 19).a, 1);
  PixelImage round(40, 20);
  paint::fillRounded(round, 0, 0, 40, 20, 6, Color(1, 1, 1, 1));
  EXPECT_FLOAT_EQ(round.pixel(20, 10).a, 1);
  EXPECT_LT(round.pixel(0, 0).a, 0.1f);  // the cut corner
}

}  // namespace
}  // namespace eng
