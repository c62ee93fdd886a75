// The hold gate of the grown-ups button and the rate button, and the plain press.
#include <gtest/gtest.h>

#include "GrownupsFixture.h"
#include "engine/display/Image.h"

namespace lumora {
namespace {

using eng::TouchPhase;
using test::GrownupsFixture;

// The grown-ups button as the menu lays it out: 150 x 183 at the top right.
constexpr float kX = 1108, kY = 104, kW = 150, kH = 183;

struct HoldGate : ::testing::Test {
  GrownupsFixture f;
  std::shared_ptr<eng::Image> button = f.gatedTarget("parents", kX, kY, kW, kH);
  int rated = 0;
  HoldGate() {
    f.app->rateAction = [this] { ++rated; };
  }
  bool pageOpen() const { return f.grownups->parentsView() != nullptr; }
  float hintAlpha() { return f.grownups->holdHint()->alpha; }
};

TEST_F(HoldGate, AFullHoldWithoutPinOpensThePageAndFlagsTheMenuForOneSecond) {
  std::vector<bool> flagChanges;
  f.grownups->holdFiredChanged = [&](bool fired) { flagChanges.push_back(fired); };

  f.touch(TouchPhase::Began, kX, kY);
  EXPECT_FLOAT_EQ(button->xScale, 0.95f);
  EXPECT_FLOAT_EQ(hintAlpha(), 1);
  EXPECT_TRUE(f.grownups->isMarked(*button));
  f.driver->advance(2500);
  EXPECT_FALSE(pageOpen());
  EXPECT_FALSE(f.played("pop"));
  f.driver->advance(150);

  ASSERT_TRUE(pageOpen());
  EXPECT_EQ(f.app->core.backHistory.size(), 1u);
  EXPECT_TRUE(f.played("pop"));
  EXPECT_FLOAT_EQ(hintAlpha(), 0);
  EXPECT_FLOAT_EQ(button->xScale, 1);
  EXPECT_FALSE(f.grownups->isMarked(*button));
  EXPECT_TRUE(f.grownups->holdFired());
  // The finger still down lifts on the page, which swallows it; nothing else opens.
  f.touch(TouchPhase::Ended, kX, kY);
  EXPECT_EQ(f.app->core.backHistory.size(), 1u);

  f.driver->advance(1000);
  EXPECT_FALSE(f.grownups->holdFired());
  EXPECT_EQ(flagChanges, (std::vector<bool>{true, false}));
}

TEST_F(HoldGate, ReleasingEarlyOpensNothingAndFadesTheHint) {
  f.touch(TouchPhase::Began, kX, kY);
  f.driver->advance(2000);
  f.touch(TouchPhase::Ended, kX, kY);
  EXPECT_FLOAT_EQ(button->xScale, 1);
  EXPECT_FALSE(f.grownups->holdPending());
  // 100 ms delay, then 600 ms of fade.
  f.driver->advance(80);
  EXPECT_FLOAT_EQ(hintAlpha(), 1);
  f.driver->advance(400);
  EXPECT_GT(hintAlpha(), 0);
  EXPECT_LT(hintAlpha(), 1);
  f.driver->advance(3000);
  EXPECT_FLOAT_EQ(hintAlpha(), 0);
  EXPECT_FALSE(pageOpen());
  EXPECT_FALSE(f.grownups->holdFired());
}

TEST_F(HoldGate, SlidingOffTheButtonCancelsWhileSlidesInsideItDoNot) {
  // The box at scale 0.95 is 142.5 x 173.85; the gate allows up to 10 inside its edges.
  const float halfW = kW * 0.95f / 2, halfH = kH * 0.95f / 2;
  struct Case {
    const char* what;
    float dx, dy;
    bool opens;
  };
  const Case cases[] = {
      {"long slide sideways, inside", halfW - 12, 0, true},
      {"down, inside", 0, halfH - 12, true},
      {"into the 10 px edge, right", halfW - 8, 0, false},
      {"into the 10 px edge, top", 0, -(halfH - 8), false},
      {"right off the button", halfW + 40, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GrownupsFixture g;
    auto b = g.gatedTarget("parents", kX, kY, kW, kH);
    g.touch(TouchPhase::Began, kX, kY);
    g.touch(TouchPhase::Moved, kX + c.dx / 2, kY + c.dy / 2);
    g.touch(TouchPhase::Moved, kX + c.dx, kY + c.dy);
    if (!c.opens) {
      EXPECT_FLOAT_EQ(b->xScale, 1);
      EXPECT_FALSE(g.grownups->isMarked(*b));
      EXPECT_EQ(g.input().focus(1), nullptr);
    }
    g.driver->advance(2700);
    EXPECT_EQ(g.grownups->parentsView() != nullptr, c.opens);
    g.touch(TouchPhase::Ended, kX + c.dx, kY + c.dy);
    EXPECT_EQ(g.grownups->parentsView() != nullptr, c.opens);
  }
}

TEST_F(HoldGate, ANewTouchStartsTheHoldAfresh) {
  f.touch(TouchPhase::Began, kX, kY);
  f.driver->advance(2000);
  f.touch(TouchPhase::Ended, kX, kY);
  f.touch(TouchPhase::Began, kX, kY);
  EXPECT_FLOAT_EQ(hintAlpha(), 1);  // the pending fade was cancelled
  f.driver->advance(2000);
  EXPECT_FALSE(pageOpen());
  f.driver->advance(700);
  EXPECT_TRUE(pageOpen());
}

TEST_F(HoldGate, TheHoldDoesNothingOnceTheMenuIsNoLongerActive) {
  f.touch(TouchPhase::Began, kX, kY);
  f.driver->advance(1000);
  f.app->onSelectLevel = false;  // the menu hid meanwhile
  f.driver->advance(2000);
  EXPECT_FALSE(pageOpen());
  EXPECT_FALSE(f.grownups->holdFired());

  // A removed target does nothing either.
  f.app->onSelectLevel = true;
  f.touch(TouchPhase::Began, kX, kY, 2);
  button->removeSelf();
  f.driver->advance(3000);
  EXPECT_FALSE(pageOpen());
}

TEST_F(HoldGate, TheRateButtonOnIosCancelsOnASidewaysSlideOfMoreThan140) {
  struct Case {
    float dx, dy;
    bool rates;
  };
  const Case cases[] = {{130, 0, true}, {-139, 0, true}, {0, 300, true}, {141, 0, false}, {-150, 20, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    GrownupsFixture g;
    int rated = 0;
    g.app->rateAction = [&] { ++rated; };
    auto rate = g.gatedTarget("review", 400, 62, 83.53f, 83.53f);
    g.touch(TouchPhase::Began, 400, 62);
    g.touch(TouchPhase::Moved, 400 + c.dx, 62 + c.dy);
    g.driver->advance(2700);
    EXPECT_EQ(rated, c.rates ? 1 : 0);
    EXPECT_EQ(g.grownups->parentsView(), nullptr);
  }
}

TEST_F(HoldGate, APlainPressActsOnReleaseInsideOnly) {
  auto rate = f.gatedTarget("review", 400, 62, 100, 100, true);
  // Press and release: the action runs at once, no hint, no hold timer.
  f.touch(TouchPhase::Began, 400, 62);
  EXPECT_FLOAT_EQ(rate->xScale, 0.95f);
  EXPECT_FALSE(f.grownups->holdPending());
  f.touch(TouchPhase::Ended, 400, 62);
  EXPECT_EQ(rated, 1);
  EXPECT_FLOAT_EQ(rate->xScale, 1);
  EXPECT_FLOAT_EQ(hintAlpha(), 0);

  // Sliding past 8 inside the edge lets go; the release then does nothing.
  f.touch(TouchPhase::Began, 400, 62);
  f.touch(TouchPhase::Moved, 400 + 45, 62);  // box half-width 47.5, minus 8
  EXPECT_FLOAT_EQ(rate->xScale, 1);
  f.touch(TouchPhase::Ended, 400 + 45, 62);
  EXPECT_EQ(rated, 1);

  // A cancelled touch does nothing either.
  f.touch(TouchPhase::Began, 400, 62);
  f.touch(TouchPhase::Cancelled, 400, 62);
  EXPECT_EQ(rated, 1);
  EXPECT_FLOAT_EQ(rate->xScale, 1);
}

}  // namespace
}  // namespace lumora
