/*
 * Checks the curve functions that bezier::curve builds from separate lists of x and y values. The
 * result is a callable that maps t to a point, so each test builds one and evaluates it, covering
 * one to four points, t outside 0 to 1, uneven lists and the lifetime of the points.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/math/Bezier.h"

namespace {

// Control points, the t to evaluate and the expected point. For "quadQuarter" x is 0.375 * 40 +
// 0.0625 * 110 = 21.875.
struct CurveCase {
  const char* name;
  std::vector<float> xs, ys;
  float t, x, y;
};

// Expected values worked out from the Bernstein form: for three points
// (1-t)^2 P0 + 2t(1-t) P1 + t^2 P2, for four (1-t)^3 P0 + 3t(1-t)^2 P1 + 3t^2(1-t) P2 + t^3 P3.
const CurveCase kCases[] = {
    {"quadStart", {0, 50, 100}, {0, -80, 0}, 0.0f, 0, 0},
    {"quadMid", {0, 50, 100}, {0, -80, 0}, 0.5f, 50, -40},
    {"quadEnd", {0, 50, 100}, {0, -80, 0}, 1.0f, 100, 0},
    {"quadQuarter", {0, 40, 110}, {0, -200, -428}, 0.25f, 21.875f, -101.75f},
    {"cubicStart", {0, 0, 100, 100}, {0, 100, 100, 0}, 0.0f, 0, 0},
    {"cubicMid", {0, 0, 100, 100}, {0, 100, 100, 0}, 0.5f, 50, 75},
    {"cubicEnd", {0, 0, 100, 100}, {0, 100, 100, 0}, 1.0f, 100, 0},
    {"line", {10, 30}, {5, -5}, 0.3f, 16, 2},
    {"singlePoint", {7}, {9}, 0.6f, 7, 9},
    {"clampedBelow", {0, 50, 100}, {0, -80, 0}, -0.5f, 0, 0},
    {"clampedAbove", {0, 50, 100}, {0, -80, 0}, 2.0f, 100, 0},
    {"empty", {}, {}, 0.5f, 0, 0},
};

TEST(Bezier, PointsOnCurves) {
  for (const CurveCase& c : kCases) {
    SCOPED_TRACE(c.name);
    auto f = eng::bezier::curve(c.xs, c.ys);
    auto [x, y] = f(c.t);
    EXPECT_NEAR(x, c.x, 1e-3f);
    EXPECT_NEAR(y, c.y, 1e-3f);
  }
}

TEST(Bezier, SamplingAtTenthsGivesElevenPointsFromFirstToLast) {
  auto f = eng::bezier::curve({0, 60, 120}, {0, -150, -40});
  std::vector<std::pair<float, float>> pts;
  for (int k = 0; k <= 10; ++k) pts.push_back(f(k / 10.0f));
  ASSERT_EQ(pts.size(), 11u);
  EXPECT_FLOAT_EQ(pts.front().first, 0);
  EXPECT_FLOAT_EQ(pts.front().second, 0);
  EXPECT_FLOAT_EQ(pts.back().first, 120);
  EXPECT_FLOAT_EQ(pts.back().second, -40);
  for (int k = 0; k <= 10; ++k) {
    float t = k / 10.0f, u = 1 - t;
    // The first point is (0, 0), so its u * u term drops out of the expected value.
    EXPECT_NEAR(pts[k].second, 2 * t * u * -150 + t * t * -40, 1e-3f) << k;
  }
}

TEST(Bezier, MismatchedListsUseCommonPointsAndLog) {
  std::vector<std::string> lines;
  eng::setLogSink([&](const std::string& l) { lines.push_back(l); });
  auto f = eng::bezier::curve({0, 50, 100, 999}, {0, -80, 0});
  // The sink writes to a local list, so it is removed before the test can end.
  eng::setLogSink(nullptr);
  EXPECT_EQ(lines.size(), 1u);
  auto [x, y] = f(0.5f);
  // Three pairs remain and 999 is ignored, giving the same midpoint as "quadMid".
  EXPECT_NEAR(x, 50, 1e-3f);
  EXPECT_NEAR(y, -40, 1e-3f);
  auto g = eng::bezier::curve({1, 2}, {});
  auto [gx, gy] = g(0.5f);
  EXPECT_EQ(gx, 0);
  EXPECT_EQ(gy, 0);
}

TEST(Bezier, CurveOwnsItsPointsAfterTheListsAreGone) {
  eng::bezier::CurveFn f;
  {
    std::vector<float> xs{0, 10, 20}, ys{0, 10, 0};
    f = eng::bezier::curve(xs, ys);
  }
  EXPECT_NEAR(f(1).first, 20, 1e-4f);
}

}  // namespace
