// Tween effects and the star zoom, run on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>

#include "ToolkitFixture.h"
#include "engine/display/Display.h"
#include "engine/tween/Tween.h"

namespace lumora::test {
namespace {

class EffectsTest : public ::testing::Test {
 protected:
  std::shared_ptr<eng::Rect> box() {
    auto r = eng::newRect(&fx.engine().sceneLayer(), 300, 300, 50, 50);
    return r;
  }
  // Samples a property every frame for `ms`.
  template <class F>
  void sample(double ms, F&& f) {
    for (double t = 0; t < ms; t += eng::Engine::kFrameMs) {
      fx.driver->step();
      f();
    }
  }
  ToolkitFixture fx;
};

TEST_F(EffectsTest, PulseBreathesBelowItsStartScale) {
  auto b = box();
  fx.qel->pulse(b, 0.1f, 500);
  float lo = 1, hi = 0;
  sample(3000, [&] {
    lo = std::min(lo, b->yScale);
    hi = std::max(hi, b->yScale);
    EXPECT_FLOAT_EQ(b->xScale, b->yScale);
  });
  EXPECT_NEAR(lo, 0.9f, 1e-3);
  EXPECT_NEAR(hi, 1.0f, 1e-3);
  EXPECT_LE(hi, 1.0f + 1e-5);
}

TEST_F(EffectsTest, RockSideTwoSwingsClockwiseFirst) {
  auto b = box();
  fx.qel->rock(b, 6, 1000, 2);
  fx.driver->advance(500);
  EXPECT_GT(b->rotation, 0);
  fx.driver->advance(600);  // at +6, now heading for -6
  fx.driver->advance(900);
  EXPECT_LT(b->rotation, 0);
  auto c = box();
  fx.qel->rock(c, 5, 1000, 1);
  fx.driver->advance(300);
  EXPECT_LT(c->rotation, 0);
}

TEST_F(EffectsTest, SpinNeedsRotationZeroOrForce) {
  auto b = box();
  b->rotation = 30;
  fx.qel->spin(b, "cw", false);
  fx.driver->advance(200);
  EXPECT_FLOAT_EQ(b->rotation, 30);
  fx.qel->spin(b, "ccw", true);
  float lowest = 30;
  sample(1500, [&] { lowest = std::min(lowest, b->rotation); });
  EXPECT_LT(lowest, -300);
  EXPECT_FLOAT_EQ(b->rotation, 0);  // the turn ends by jumping back to 0
}

TEST_F(EffectsTest, ShakeTwiceOnlyRestartsWhenForced) {
  auto b = box();
  fx.qel->shake(b);
  fx.driver->advance(100);
  ASSERT_NE(b->rotation, 0);
  std::size_t running = fx.engine().tweens().count();
  fx.qel->shake(b);  // not forced: ignored
  EXPECT_EQ(fx.engine().tweens().count(), running);
  fx.driver->advance(1600);
  EXPECT_FLOAT_EQ(b->rotation, 0);  // the first shake ran its eight steps to 0

  fx.qel->shake(b);
  fx.driver->advance(250);
  float before = b->rotation;
  ASSERT_NE(before, 0);
  fx.qel->shake(b, true);  // cancels the first and starts again
  fx.driver->advance(1650);
  EXPECT_FLOAT_EQ(b->rotation, 0);
  EXPECT_EQ(fx.engine().tweens().count(), 0u);
}

TEST_F(EffectsTest, EndlessEffectsStopWithTheirObject) {
  auto b = box();
  fx.qel->pulse(b, 0.1f, 300);
  fx.qel->spinWheel(b, 700);
  fx.qel->flutter(b);
  fx.qel->bf_move(b);
  fx.driver->advance(2000);
  EXPECT_GE(fx.engine().tweens().count(), 4u);
  b->removeSelf();
  fx.driver->advance(100);
  EXPECT_EQ(fx.engine().tweens().count(), 0u);
}

TEST_F(EffectsTest, FlutterHoldsNarrowThenFlaps) {
  auto b = box();
  fx.qel->flutter(b);
  EXPECT_FLOAT_EQ(b->xScale, 0.7f);
  fx.driver->advance(390);
  EXPECT_FLOAT_EQ(b->xScale, 0.7f);
  fx.driver->advance(400);
  EXPECT_NEAR(b->xScale, 1.0f, 0.05f);
}

TEST_F(EffectsTest, BfMoveStaysOnScreen) {
  auto b = box();
  fx.qel->bf_move(b);
  sample(20000, [&] {
    EXPECT_GE(b->x, fx.app->screenLeft - 0.01);
    EXPECT_LE(b->x, fx.app->screenRight + 0.01);
    EXPECT_GE(b->y, fx.app->screenTop - 0.01);
    EXPECT_LE(b->y, fx.app->screenBottom + 0.01);
  });
}

TEST_F(EffectsTest, ZoomInStarLandsTheRightmostFullStar) {
  auto tile = eng::newGroup(&fx.engine().sceneLayer());
  tile->x = 200;
  tile->y = 100;
  std::vector<StarSlot> row;
  const char* kinds[] = {"star_full", "star_full", "star_half", "star_empty", "star_empty"};
  for (int i = 0; i < 5; ++i) {
    auto img = eng::newImage(tile.get(), "images/star.png", 20, 20);
    img->x = 20.f * i;
    img->y = 50;
    row.push_back({img, kinds[i]});
  }
  auto star = row[1].image;
  fx.qel->doZoomInStar(row);
  EXPECT_FLOAT_EQ(star->alpha, 0);
  EXPECT_TRUE(fx.qel->findSound("earn_star"));
  fx.driver->advance(350);
  EXPECT_FLOAT_EQ(star->alpha, 1);
  EXPECT_GT(star->xScale, 10);
  EXPECT_EQ(tile->child(tile->numChildren() - 1), star);  // brought to the front
  // It starts at the middle of the screen, wherever its tile lies.
  auto mid = star->localToContent(0, 0);
  EXPECT_NEAR(mid.x, fx.app->screenMiddleX, 40);
  fx.driver->advance(3000);
  EXPECT_FLOAT_EQ(star->xScale, 1);
  EXPECT_FLOAT_EQ(star->rotation, 0);
  EXPECT_FLOAT_EQ(star->x, 20);
  EXPECT_FLOAT_EQ(star->y, 50);

  // A tile whose group is still sliding in from the right when the zoom runs: the star is at
  // the middle of the screen all the while, and lands in its place on the tile.
  tile->x = 200 + static_cast<float>(fx.app->screenWidth);
  fx.engine().tweens().to(tile, {{"x", 200}}, {.time = 1000, .delay = 200});
  fx.qel->doZoomInStar(row);
  for (double t : {350.0, 700.0, 1400.0}) {
    fx.driver->advance(t == 350.0 ? 350.0 : t / 2);
    auto at = star->localToContent(0, 0);
    EXPECT_NEAR(at.x, fx.app->screenMiddleX, 1) << t;
    EXPECT_NEAR(at.y, fx.app->screenMiddleY, 1) << t;
  }
  fx.driver->advance(3000);
  EXPECT_FLOAT_EQ(star->x, 20);
  EXPECT_FLOAT_EQ(star->y, 50);
  EXPECT_FLOAT_EQ(tile->x, 200);

  for (auto& s : row) s.what = "star_half";
  row[0].image->alpha = 1;
  fx.qel->doZoomInStar(row);
  fx.driver->advance(400);
  for (auto& s : row) EXPECT_FLOAT_EQ(s.image->alpha, 1);
}

}  // namespace
}  // namespace lumora::test
