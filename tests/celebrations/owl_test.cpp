// The math games' owl and branch: blinking on the virtual clock, taps, dances, and `jump`.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "CelebrationFixture.h"
#include "engine/display/Image.h"
#include "toolkit/owl_furniture.h"

namespace lumora::test {
namespace {

// Length of one driver step. Events are only seen at a step, so the time checks below allow a
// frame of lateness.
constexpr double kFrame = eng::Engine::kFrameMs;

class OwlTest : public ::testing::Test {
 protected:
  std::shared_ptr<GameOwl> newOwl() {
    auto owl = fx.qel->makeOwl();
    fx.view->insert(owl);
    return owl;
  }
  // A call may be either of two sounds, so tests compare the sum before and after and do not care
  // which one played.
  int calls() const { return fx.count("owl1") + fx.count("owl2"); }
  CelebrationFixture fx;
};

TEST_F(OwlTest, OwlAndBranchStandInTheBottomLeftCorner) {
  auto branch = fx.qel->makeBranch();
  auto owl = fx.qel->makeOwl();
  auto* image = dynamic_cast<eng::Image*>(branch.get());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->path(), "images/branch.png");
  EXPECT_FLOAT_EQ(branch->width(), 360);
  EXPECT_FLOAT_EQ(branch->height(), 81.6f);
  EXPECT_FLOAT_EQ(branch->x, 0 + 162);
  EXPECT_FLOAT_EQ(branch->y, 800 - 20);
  EXPECT_EQ(branch->parent(), nullptr);

  EXPECT_FLOAT_EQ(owl->origX, 130);
  EXPECT_FLOAT_EQ(owl->origY, 770);
  EXPECT_TRUE(owl->atRest());
  ASSERT_EQ(owl->numFrames(), 2);
  EXPECT_EQ(owl->frames()[0]->path(), "images/owl.png");
  EXPECT_EQ(owl->frames()[1]->path(), "images/owlblink.png");
  EXPECT_FLOAT_EQ(owl->frames()[0]->anchorY, 1.0f);
  EXPECT_EQ(owl->parent(), nullptr);
}

TEST_F(OwlTest, BlinksAtOnceThenEveryFewSecondsWhileAtRest) {
  auto owl = newOwl();
  // A new owl closes its eyes at once.
  EXPECT_EQ(owl->current(), 2);
  // The owl is already closed here, so the list starts with that closing. This makes openings[i]
  // the end of the blink that began at closings[i].
  std::vector<double> closings{fx.engine().nowMs()}, openings;
  int last = 2;
  for (double t = 0; t < 60000; t += kFrame) {
    fx.driver->step();
    int now = owl->current();
    if (now != last) (now == 2 ? closings : openings).push_back(fx.engine().nowMs());
    last = now;
  }
  ASSERT_GE(openings.size(), 5u);
  for (std::size_t i = 0; i < openings.size(); ++i) {
    // Eyes stay shut for 225 ms, then stay open for 3500 to 10000 ms. The small 1e-6 absorbs
    // rounding in the summed clock, and the extra frame covers a change noticed one step late.
    EXPECT_GE(openings[i] - closings[i], 225 - 1e-6) << i;
    EXPECT_LE(openings[i] - closings[i], 225 + kFrame + 1e-6) << i;
    // The run may stop while the eyes are open, and then the last opening has no closing after it
    // to measure.
    if (i + 1 < closings.size()) {
      double gap = closings[i + 1] - openings[i];
      EXPECT_GE(gap, 3500 - 1e-6) << i;
      EXPECT_LE(gap, 10000 + kFrame + 1e-6) << i;
    }
  }
}

TEST_F(OwlTest, DoesNotBlinkAwayFromRestAndStopsWhenRemoved) {
  auto owl = newOwl();
  fx.advance(300);
  ASSERT_EQ(owl->current(), 1);
  // Being 5 off in x is enough to end atRest(). The 25000 ms that follow are more than twice the
  // longest wait of 10000 ms, so a blink would have come due if it were allowed.
  owl->x += 5;  // not at rest
  for (double t = 0; t < 25000; t += kFrame) {
    fx.driver->step();
    ASSERT_EQ(owl->current(), 1);
  }
  owl->x = owl->origX;
  bool closed = false;
  // Back at origX the blinking must resume without a new start. 11500 ms covers the longest wait
  // of 10000 ms.
  for (double t = 0; t < 11500 && !closed; t += kFrame) {
    fx.driver->step();
    closed = owl->current() == 2;
  }
  EXPECT_TRUE(closed);

  // Removed from its view: the blink steps end, leaving no timer behind.
  std::size_t before = fx.engine().timers().count();
  EXPECT_GE(before, 1u);
  owl->removeSelf();
  // Longer than the longest wait between blinks, so the pending step has come due and must not
  // have set another.
  fx.advance(11000);
  EXPECT_EQ(fx.engine().timers().count(), before - 1);
}

TEST_F(OwlTest, TapAtRestHopsOrShakesWithACall) {
  auto owl = newOwl();
  fx.advance(300);
  bool hopped = false, shook = false;
  // Which reaction a tap gets varies, so twelve taps give both the hop and the shake a chance to
  // turn up.
  for (int i = 0; i < 12; ++i) {
    ASSERT_TRUE(owl->atRest());
    int before = calls(), rustles = fx.count("rustle");
    EXPECT_TRUE(CelebrationFixture::endTouch(owl));
    EXPECT_EQ(calls(), before + 1);
    float minY = owl->y;
    // The lowest y is gathered step by step because the owl ends where it began, and its final
    // place would not tell a hop from a shake. Together with the 1300 ms below this makes 1700 ms,
    // past the 1600 ms shake, so the next tap finds it at rest.
    for (double t = 0; t < 400; t += kFrame) {
      fx.driver->step();
      minY = std::min(minY, owl->y);
    }
    if (fx.count("rustle") > rustles) {
      shook = true;
      EXPECT_FLOAT_EQ(minY, owl->origY);  // a shake turns on the spot
    } else {
      hopped = true;
      EXPECT_LT(minY, owl->origY - 10);
    }
    fx.advance(1300);  // the hop takes 750 ms, the shake 1600 ms
  }
  EXPECT_TRUE(hopped);
  EXPECT_TRUE(shook);
  EXPECT_TRUE(owl->atRest());
}

TEST_F(OwlTest, TapWhileBusyIsSwallowedAndDoesNothing) {
  auto owl = newOwl();
  fx.advance(300);
  fx.qel->doOwlWin(owl);
  fx.advance(100);
  int before = calls();
  // A reaction that started silently would still add tweens, so their number is compared as well
  // as the calls.
  std::size_t tweens = fx.engine().tweens().count();
  EXPECT_TRUE(CelebrationFixture::endTouch(owl));
  EXPECT_EQ(calls(), before);
  EXPECT_EQ(fx.engine().tweens().count(), tweens);
}

// Which dance ran, from what the owl did.
struct DanceTrace {
  // The extremes start beyond any real position, so the first sample replaces them.
  float minY = 1e9, maxY = -1e9, maxX = -1e9, maxRotation = -1e9;
  double backAt = -1;  // ms after the start when it was at rest again for good
};

TEST_F(OwlTest, EveryDanceReturnsToRestAndTheOwlDoesNotBlinkWhileAway) {
  auto owl = newOwl();
  fx.advance(300);
  std::set<int> seen;
  for (int i = 0; i < 30; ++i) {
    // Start from open eyes, so a blink never overlaps the start.
    while (owl->current() != 1) fx.driver->step();
    const double start = fx.engine().nowMs();
    int before = calls();
    fx.qel->doOwlWin(owl);
    EXPECT_EQ(calls(), before + 1);
    DanceTrace d;
    for (double t = 0; t < 2600; t += kFrame) {
      fx.driver->step();
      d.minY = std::min(d.minY, owl->y);
      d.maxY = std::max(d.maxY, owl->y);
      d.maxX = std::max(d.maxX, owl->x);
      d.maxRotation = std::max(d.maxRotation, owl->rotation);
      // The frames are anchored at their bottom edge and are 220 high: y below 0 puts the owl
      // above the screen, and y - 220 above 800 puts it wholly under the bottom edge.
      if (owl->y < 0 || owl->y - 220 > 800) ASSERT_EQ(owl->current(), 1) << "blinked while away";
      // Leaving rest clears the time, so merely passing through the rest position in mid-dance
      // does not count as the end.
      if (!owl->atRest()) d.backAt = -1;
      else if (d.backAt < 0) d.backAt = fx.engine().nowMs() - start;
    }
    ASSERT_TRUE(owl->atRest()) << "dance " << i;
    int kind;
    double expected;
    int moves;
    // The order of these checks matters. The dances that leave the screen are picked out first,
    // then the full turn, and last the height of the hop: a rise of 180 is over the limit of 120,
    // a rise of 60 is under it.
    if (d.maxX > 1200) {
      kind = 3, expected = 2150, moves = 3;
      EXPECT_NEAR(d.maxRotation, 135, 1e-3);
    } else if (d.minY < 0) {
      kind = 2, expected = 2050, moves = 3;
      EXPECT_NEAR(d.maxRotation, 180, 1e-3);
      EXPECT_GT(d.maxY, 800 + 220);
    } else if (d.maxRotation > 300) {
      kind = 4, expected = 1000, moves = 3;
      EXPECT_NEAR(owl->origY - d.minY, 150, 2);
    } else if (owl->origY - d.minY > 120) {
      kind = 5, expected = 1100, moves = 7;
      EXPECT_NEAR(owl->origY - d.minY, 180, 2);
    } else {
      kind = 1, expected = 1100, moves = 7;
      EXPECT_NEAR(owl->origY - d.minY, 60, 2);
    }
    seen.insert(kind);
    EXPECT_GE(d.backAt, expected - 1) << "dance " << kind;
    // The allowance is one frame for each move plus one for noticing the end, so dance 5 with its
    // 7 moves may be up to 8 frames later than 1100 ms.
    EXPECT_LE(d.backAt, expected + moves * kFrame + kFrame) << "dance " << kind;
  }
  EXPECT_EQ(seen.size(), 5u);
}

TEST_F(OwlTest, TwoDancesOverlayAndEndAtRest) {
  auto owl = newOwl();
  fx.advance(300);
  fx.qel->doOwlWin(owl);
  fx.advance(50);
  fx.qel->doOwlWin(owl);
  EXPECT_EQ(calls(), 2);
  fx.advance(200);
  EXPECT_FALSE(owl->atRest());
  fx.advance(2500);
  EXPECT_TRUE(owl->atRest());
  EXPECT_EQ(fx.engine().tweens().count(), 0u);
}

TEST_F(OwlTest, JumpIsADoubleHopThatIgnoresASecondCall) {
  auto box = eng::newRect(fx.view.get(), 400, 300, 50, 50);
  // A tilt left from before must not carry into the hop, so jump has to clear it at once.
  box->rotation = 7;
  fx.qel->jump(box, 300);
  EXPECT_FLOAT_EQ(box->rotation, 0);
  EXPECT_TRUE(fx.qel->isJumping(*box));
  fx.advance(200);
  // The box rests at y 300, so this is a rise of 25. The second hop below reaches 250, a rise of
  // 50.
  EXPECT_NEAR(box->y, 275, 1.5);
  EXPECT_NEAR(box->rotation, 3, 0.5);
  std::size_t tweens = fx.engine().tweens().count();
  fx.qel->jump(box, 300);  // running: nothing
  EXPECT_EQ(fx.engine().tweens().count(), tweens);
  fx.advance(400);
  EXPECT_NEAR(box->y, 250, 1.5);  // the second hop goes higher
  fx.advance(600);
  EXPECT_FLOAT_EQ(box->y, 300);
  EXPECT_FLOAT_EQ(box->rotation, 0);
  EXPECT_FALSE(fx.qel->isJumping(*box));
  fx.qel->jump(box, 300);
  EXPECT_TRUE(fx.qel->isJumping(*box));
}

TEST_F(OwlTest, AHopCutShortByRemovalDoesNotBlockTheNextOne) {
  auto box = eng::newRect(fx.view.get(), 400, 300, 50, 50);
  fx.qel->jump(box, 300);
  // The whole double hop is over by 1200 ms, so 300 ms lands in the middle of it.
  fx.advance(300);
  box->removeSelf();
  fx.driver->step();
  EXPECT_FALSE(fx.qel->isJumping(*box));
  fx.view->insert(box);
  // The hop was cut off in mid-air, so the box is put back to the 300 that is also passed to jump.
  box->y = 300;
  fx.qel->jump(box, 300);
  EXPECT_TRUE(fx.qel->isJumping(*box));
  fx.advance(1200);
  EXPECT_FLOAT_EQ(box->y, 300);
}

}  // namespace
}  // namespace lumora::test
