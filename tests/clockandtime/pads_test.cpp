// The set-the-clock pads: the drag pad's records and its per-frame report, the swipe pad's
// swipes, refused touches and the state a refused end of touch leaves.
#include <gtest/gtest.h>

#include <vector>

#include "engine/display/Display.h"
#include "games/science/clockandtime/circular_joystick.h"
#include "games/science/clockandtime/digital_swipe.h"
#include "tests/clockandtime/ClockFixture.h"

namespace lumora::clockandtime {
namespace {

using eng::TouchPhase;

TEST(DragPadRecordTest, AnglesAndOffsets) {
  struct Case {
    float kx, ky;
    float angle, x, y;
  } cases[] = {
      {0, -90, 0, 0, -0.5f},   {90, 0, 90, 0.5f, 0},    {0, 90, 180, 0, 0.5f}, {-90, 0, 270, -0.5f, 0},
      {0, 0, 0, 0, 0},         {500, -500, 45, 0.71f, -0.71f},  // far beyond the upper right: the corner
      {-400, 0, 270, -1, 0},   {30, 30, 135, 0.17f, 0.17f},
  };
  for (const auto& c : cases) {
    float kx = c.kx, ky = c.ky;
    PadEvent e = CircularJoystick::moveRecord(kx, ky);
    EXPECT_EQ(e.phase, "move");
    EXPECT_NEAR(e.angle, c.angle, 1e-4) << c.kx << "," << c.ky;
    EXPECT_FLOAT_EQ(e.x, c.x) << c.kx << "," << c.ky;
    EXPECT_FLOAT_EQ(e.y, c.y) << c.kx << "," << c.ky;
    EXPECT_LE(std::hypot(kx, ky), CircularJoystick::kRadius + 1e-3);
  }
}

struct PadTest : test::ClockFixture {
  std::vector<PadEvent> got;
  bool allow = true;
  std::shared_ptr<eng::Group> holder;

  PadTest() {
    // The stage-like group the pads sit in, at the screen centre.
    holder = eng::newGroup(&stage());
    holder->x = 600;
    holder->y = 400;
  }
  std::shared_ptr<CircularJoystick> dragPad(float x = 0, float y = -20) {
    auto pad = circular_joystick::init(engine(), {.callBack = [this](const PadEvent& e) { got.push_back(e); },
                                                  .canMove = [this] { return allow; }});
    holder->insert(pad);
    pad->x = x;
    pad->y = y;
    pad->parentGroup.x = 600;
    pad->parentGroup.y = 400;
    return pad;
  }
  std::shared_ptr<DigitalSwipe> swipePad() {
    auto pad = digital_swipe::init(engine(), {.canSwipe = [this] { return allow; },
                                             .callback = [this](const PadEvent& e) { got.push_back(e); }});
    holder->insert(pad);
    return pad;
  }
  std::vector<std::string> phases() const {
    std::vector<std::string> out;
    for (const auto& e : got) out.push_back(e.phase);
    return out;
  }
};

TEST_F(PadTest, ARestingFingerIsReportedEveryFrame) {
  auto pad = dragPad();
  // The pad's centre lies at (600, 380) on screen.
  touch(TouchPhase::Began, 690, 380);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.front().phase, "began");
  EXPECT_TRUE(pad->dragging());
  got.clear();
  for (int i = 0; i < 5; ++i) driver->step();
  ASSERT_EQ(got.size(), 5u);
  for (const auto& e : got) {
    EXPECT_EQ(e.phase, "move");
    EXPECT_FLOAT_EQ(e.x, 0.5f);
    EXPECT_FLOAT_EQ(e.y, 0);
    EXPECT_FLOAT_EQ(e.angle, 90);
  }
  EXPECT_FLOAT_EQ(pad->knob()->x, 90);
  // The finger moves on, far out of the circle: the knob stays on it.
  touch(TouchPhase::Moved, 600, 100);
  EXPECT_FLOAT_EQ(got.back().angle, 0);
  EXPECT_FLOAT_EQ(got.back().y, -1);
  EXPECT_FLOAT_EQ(pad->knob()->y, -180);
  got.clear();
  touch(TouchPhase::Ended, 600, 100);
  EXPECT_EQ(phases(), std::vector<std::string>{"ended"});
  EXPECT_FALSE(pad->reporting());
  EXPECT_FLOAT_EQ(pad->knob()->x, 0);
  EXPECT_FLOAT_EQ(pad->knob()->y, 0);
  driver->step();
  EXPECT_EQ(got.size(), 1u);
}

TEST_F(PadTest, RefusedTouchesCountForNothing) {
  auto pad = dragPad();
  allow = false;
  touch(TouchPhase::Began, 650, 380);
  touch(TouchPhase::Moved, 660, 380);
  touch(TouchPhase::Ended, 660, 380);
  EXPECT_TRUE(got.empty());
  EXPECT_FALSE(pad->dragging());
  EXPECT_FALSE(pad->reporting());
  // A second call of subscribeListener starts no second report.
  pad->subscribeListener();
  pad->subscribeListener();
  got.clear();
  driver->step();
  EXPECT_EQ(got.size(), 1u);
  pad->unSubscribeListener();
}

TEST_F(PadTest, ARefusedEndOfDragStillClearsThePad) {
  auto pad = dragPad();
  touch(TouchPhase::Began, 650, 380);
  allow = false;  // a hint starts mid-drag
  touch(TouchPhase::Ended, 650, 380);
  EXPECT_FALSE(pad->dragging());
  EXPECT_FALSE(pad->reporting());
  EXPECT_FLOAT_EQ(pad->knob()->x, 0);
  got.clear();
  for (int i = 0; i < 3; ++i) driver->step();
  EXPECT_TRUE(got.empty());  // no report, and no "ended" either
}

TEST_F(PadTest, ARemovedPadStopsItsReport) {
  auto pad = dragPad();
  touch(TouchPhase::Began, 650, 380);
  pad->removeSelf();
  got.clear();
  for (int i = 0; i < 3; ++i) driver->step();
  EXPECT_TRUE(got.empty());
  EXPECT_FALSE(pad->reporting());
  // And one that is gone altogether.
  auto other = dragPad();
  touch(TouchPhase::Began, 650, 380, 2);
  other->removeSelf();
  other.reset();
  got.clear();
  for (int i = 0; i < 3; ++i) driver->step();
  EXPECT_TRUE(got.empty());
}

TEST_F(PadTest, SwipesNeedMoreThanSixtyPixels) {
  auto pad = swipePad();
  struct Case {
    float dx, dy;
    std::vector<std::string> sent;
  } cases[] = {
      {0, -60, {}}, {0, 60, {}}, {0, -61, {"swipe_up"}}, {0, 61, {"swipe_down"}}, {200, 0, {}}, {5, -200, {"swipe_up"}},
  };
  for (const auto& c : cases) {
    got.clear();
    touch(TouchPhase::Began, 600, 400);
    touch(TouchPhase::Moved, 600 + c.dx, 400 + c.dy);
    // After a swipe, going on moving sends no second one.
    float further = c.sent.empty() ? 1 : 2;
    touch(TouchPhase::Moved, 600 + c.dx, 400 + c.dy * further);
    touch(TouchPhase::Ended, 600 + c.dx, 400 + c.dy * further);
    EXPECT_EQ(phases(), c.sent) << c.dx << "," << c.dy;
    EXPECT_FALSE(pad->following());
  }
}

TEST_F(PadTest, SwipePadRefusesAndClears) {
  auto pad = swipePad();
  pad->setBounds(200, 100);
  EXPECT_FLOAT_EQ(pad->touchArea()->width(), 200);
  EXPECT_FLOAT_EQ(pad->touchArea()->height(), 100);
  allow = false;
  touch(TouchPhase::Began, 600, 400);
  touch(TouchPhase::Moved, 600, 300);
  EXPECT_TRUE(got.empty());
  touch(TouchPhase::Ended, 600, 300);
  // A hint that starts mid-swipe: the end of the touch still clears the pad.
  allow = true;
  touch(TouchPhase::Began, 600, 400);
  EXPECT_TRUE(pad->following());
  allow = false;
  touch(TouchPhase::Ended, 600, 420);
  EXPECT_FALSE(pad->following());
  allow = true;
  touch(TouchPhase::Began, 600, 400);
  touch(TouchPhase::Moved, 600, 330);
  EXPECT_EQ(phases(), std::vector<std::string>{"swipe_up"});
  touch(TouchPhase::Ended, 600, 330);
}

}  // namespace
}  // namespace lumora::clockandtime
