// The progress ring: spokes, and the timing of goTo.
#include <gtest/gtest.h>

#include <cmath>

#include "app/progressRing.h"
#include "engine/core/Engine.h"
#include "engine/display/Shapes.h"
#include "engine/timer/Timer.h"

namespace lumora {
namespace {

const eng::Color kBg{0.9f, 0.9f, 0.9f, 1};
const eng::Color kFill{0.1f, 0.6f, 0.2f, 1};

bool filled(const eng::Line& spoke) { return spoke.color.g == kFill.g && spoke.color.r == kFill.r; }

struct Ring : ::testing::Test {
  eng::Engine engine;
  std::shared_ptr<ProgressRing> ring = progressRing::newRing(
      engine.timers(), {.radius = 60, .bgColor = kBg, .ringColor = kFill, .ringDepth = 8});
  Ring() { engine.stage().insert(ring); }
  int countFilled() const {
    int n = 0;
    for (const auto& b : ring->bars) n += filled(*b);
    return n;
  }
  // Runs frames until the given clock time.
  void until(double ms) {
    while (engine.nowMs() < ms) engine.step();
  }
};

TEST_F(Ring, HasOneSpokePerDegreeClockwiseFromTheTopInTheBackgroundColour) {
  ASSERT_EQ(ring->bars.size(), 359u);
  for (const auto& b : ring->bars) {
    EXPECT_EQ(b->strokeWidth, 5);
    EXPECT_FALSE(filled(*b));
  }
  auto tip = [&](int i) { return ring->bars[static_cast<std::size_t>(i - 1)]->points().back(); };
  EXPECT_NEAR(tip(1).x, 0, 1e-4);
  EXPECT_NEAR(tip(1).y, -60, 1e-4);                               // straight up
  EXPECT_NEAR(tip(91).x, 60, 1e-4);                               // 90 degrees: to the right
  EXPECT_NEAR(tip(181).y, 60, 1e-4);                              // 180 degrees: straight down
  EXPECT_NEAR(tip(359).x, -60 * std::sin(2 * M_PI / 180), 1e-4);  // 358 degrees
}

TEST_F(Ring, AFractionOfZeroColoursTheFirstSpokeAtOnce) {
  ring->goTo(0, 1000);
  EXPECT_EQ(countFilled(), 0);  // timers never fire inside the call
  engine.step();
  EXPECT_EQ(countFilled(), 1);
  EXPECT_TRUE(filled(*ring->bars[0]));
  until(2000);
  EXPECT_EQ(countFilled(), 1);
}

TEST_F(Ring, HalfFillsTheRightHalfClockwiseOverTheTime) {
  double t0 = engine.nowMs();
  ring->goTo(0.5, 1800);  // spoke k at 1800 * k / 180 = 10 k ms
  until(t0 + 900);
  int due = static_cast<int>(std::floor((engine.nowMs() - t0) / 10 + 1e-9));
  ASSERT_LT(due, 180);
  EXPECT_EQ(countFilled(), due);
  EXPECT_TRUE(filled(*ring->bars[static_cast<std::size_t>(due - 1)]));
  EXPECT_FALSE(filled(*ring->bars[static_cast<std::size_t>(due)]));
  until(t0 + 5000);
  EXPECT_EQ(countFilled(), 180);
  EXPECT_FALSE(filled(*ring->bars[180]));
}

TEST_F(Ring, AFullTurnColoursEverySpokeTheLastAt359Of360) {
  double t0 = engine.nowMs();
  ring->goTo(1, 3600);  // spoke k at 10 k ms; the last, 359, at 3590
  until(t0 + 3560);
  ASSERT_LT(engine.nowMs() - t0, 3590);
  EXPECT_FALSE(filled(*ring->bars[358]));
  until(t0 + 3590);
  EXPECT_EQ(countFilled(), 359);
  // A second goTo only colours again; nothing turns back.
  ring->goTo(0.1, 100);
  until(t0 + 4000);
  EXPECT_EQ(countFilled(), 359);
}

TEST_F(Ring, ARingRemovedBeforeItsTimersFireColoursNothing) {
  ring->goTo(1, 1000);
  ring->removeSelf();
  until(2000);
  EXPECT_EQ(countFilled(), 0);
  // And one that is destroyed outright.
  auto other = progressRing::newRing(engine.timers(), {});
  other->goTo(0.5, 500);
  other.reset();
  until(3000);
  SUCCEED();
}

}  // namespace
}  // namespace lumora
