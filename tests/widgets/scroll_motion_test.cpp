// The scroll view's motion along its axis: drag, fling with friction, limits, animation.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/widgets/ScrollMotion.h"

namespace {

constexpr double kFrame = 1000.0 / 30.0;

// Runs frames until the motion rests (or a cap is hit); returns the time reached.
double settle(eng::ScrollMotion& m, double now, int maxFrames = 3000) {
  for (int i = 0; i < maxFrames && m.update(now); ++i) now += kFrame;
  return now;
}

}  // namespace

TEST(ScrollMotion, LimitsComeFromViewportAndContent) {
  eng::ScrollMotion m;
  m.setExtent(800, 2000);
  EXPECT_FLOAT_EQ(m.minPosition(), -1200);
  EXPECT_FLOAT_EQ(m.maxPosition(), 0);
  m.setPosition(-5000);
  EXPECT_FLOAT_EQ(m.position(), -1200);
  m.setPosition(300);
  EXPECT_FLOAT_EQ(m.position(), 0);
  // Content shorter than the viewport cannot scroll at all.
  m.setExtent(800, 500);
  EXPECT_FLOAT_EQ(m.minPosition(), 0);
  m.setPosition(-100);
  EXPECT_FLOAT_EQ(m.position(), 0);
  // A content that shrinks pulls a resting position back inside.
  m.setExtent(800, 2000);
  m.setPosition(-1200);
  m.setExtent(800, 1000);
  EXPECT_FLOAT_EQ(m.position(), -200);
}

TEST(ScrollMotion, DragFollowsFingerAndFlingSlowsWithFriction) {
  eng::ScrollMotion m;
  m.friction = 0.96f;
  m.setExtent(800, 10000);
  double now = 0;
  m.beginDrag(500, now);
  for (int i = 1; i <= 5; ++i) {
    now += kFrame;
    m.dragTo(500 - 20.f * i, now);
  }
  EXPECT_FLOAT_EQ(m.position(), -100);
  m.endDrag(now);
  ASSERT_EQ(m.state(), eng::ScrollMotion::State::Momentum);
  float v0 = m.velocity();
  EXPECT_LT(v0, 0);
  EXPECT_NEAR(v0, -0.6, 1e-4);
  m.update(now + kFrame);
  EXPECT_NEAR(m.velocity(), v0 * 0.96f, 1e-4);
  now = settle(m, now + kFrame);
  EXPECT_EQ(m.state(), eng::ScrollMotion::State::Idle);
  // The speed decays continuously by 0.96 a frame, so the glide is (v0 - v_stop) * frame / -ln f,
  // the same whatever the frame times were.
  double glide = (0.6 - 0.01) * kFrame / -std::log(0.96);
  EXPECT_NEAR(m.position(), -100 - glide, 1.0);
}

TEST(ScrollMotion, ReleasePastLimitBouncesBackOrClamps) {
  for (bool bounce : {true, false}) {
    eng::ScrollMotion m;
    m.bounce = bounce;
    m.setExtent(800, 2000);
    m.beginDrag(100, 0);
    m.dragTo(300, 500);  // 200 past the start limit
    EXPECT_FLOAT_EQ(m.position(), bounce ? 100 : 0) << bounce;
    m.endDrag(500);
    settle(m, 500 + kFrame);
    EXPECT_FLOAT_EQ(m.position(), 0) << bounce;
    EXPECT_EQ(m.state(), eng::ScrollMotion::State::Idle);
  }
  // A fling towards the end stops at the far limit.
  for (bool bounce : {true, false}) {
    eng::ScrollMotion m;
    m.bounce = bounce;
    m.setExtent(800, 1000);
    m.beginDrag(500, 0);
    m.dragTo(400, kFrame);
    m.dragTo(300, 2 * kFrame);
    m.endDrag(2 * kFrame);
    settle(m, 3 * kFrame);
    EXPECT_FLOAT_EQ(m.position(), -200) << bounce;
    EXPECT_TRUE(m.takeLimitReached());
    EXPECT_FALSE(m.takeLimitReached());
  }
}

TEST(ScrollMotion, ScrollToAnimatesOverTimeAndClamps) {
  eng::ScrollMotion m;
  m.setExtent(800, 3000);
  m.scrollTo(-1000, 800, 100);
  m.update(100);
  EXPECT_FLOAT_EQ(m.position(), 0);
  m.update(500);  // half time, quadratic ease-out: 3/4 of the way
  EXPECT_NEAR(m.position(), -750, 0.5);
  EXPECT_TRUE(m.update(900));
  EXPECT_FLOAT_EQ(m.position(), -1000);
  EXPECT_FALSE(m.update(1000));
  m.scrollTo(-99999, 0, 1000);
  EXPECT_FLOAT_EQ(m.position(), -2200);
  // A drag during an animation takes over from where the content is.
  m.scrollTo(0, 1000, 2000);
  m.update(2500);
  float mid = m.position();
  m.beginDrag(10, 2500);
  m.dragTo(20, 2600);
  EXPECT_FLOAT_EQ(m.position(), mid + 10);
  m.update(4000);
  EXPECT_FLOAT_EQ(m.position(), mid + 10);
}

TEST(ScrollMotion, RestingFingerGivesNoFling) {
  eng::ScrollMotion m;
  m.setExtent(800, 3000);
  m.beginDrag(500, 0);
  m.dragTo(400, kFrame);
  m.endDrag(kFrame + 300);
  EXPECT_EQ(m.state(), eng::ScrollMotion::State::Idle);
  EXPECT_FLOAT_EQ(m.position(), -100);
}
