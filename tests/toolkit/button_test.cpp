// Image buttons: the pressed look follows the finger that went down on the button, the action
// runs only for a release inside, and no touch over a button reaches what lies under it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ToolkitFixture.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"

namespace lumora::test {
namespace {

using eng::TouchPhase;

class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Something under the button that would react to any touch reaching it.
    under = eng::newRect(&fx.engine().sceneLayer(), 600, 400, 1200, 800);
    under->addEventListener("touch", [this](eng::TouchEvent&) {
      ++underTouches;
      return true;
    });
    ButtonOptions o;
    o.defaultSrc = "images/button_blue_long.png";
    o.defaultX = 288;
    o.defaultY = 94;
    o.overSrc = "images/button_blue_long.png";
    o.overX = 274.29f;
    o.overY = 89.52f;
    o.text = "Play";
    o.font = kAppFont;
    o.size = 48;
    o.emboss = true;
    o.onRelease = [this](eng::TouchEvent& e) {
      ++releases;
      releaseTarget = e.target;
    };
    button = fx.ui->newButton(o);
    fx.engine().sceneLayer().insert(button);
    button->x = 600;
    button->y = 400;
  }

  // One touch phase of finger `id`, dispatched in the next frame.
  void touch(TouchPhase phase, float x, float y, int id = 1) {
    fx.engine().input().injectTouch(phase, id, x, y);
    fx.driver->step();
  }

  ToolkitFixture fx;
  std::shared_ptr<eng::Rect> under;
  std::shared_ptr<Button> button;
  int underTouches = 0;
  int releases = 0;
  eng::DisplayObject* releaseTarget = nullptr;
};

TEST_F(ButtonTest, MembersFromTheBottomAndLabelSize) {
  ASSERT_EQ(button->numChildren(), 4u);
  EXPECT_EQ(button->child(0), button->defaultImage());
  EXPECT_EQ(button->child(1), button->overImage());
  EXPECT_EQ(button->child(2), button->labelShadow());
  EXPECT_EQ(button->child(3), button->label());
  EXPECT_TRUE(button->defaultImage()->isVisible);
  EXPECT_FALSE(button->overImage()->isVisible);
  EXPECT_FLOAT_EQ(button->labelShadow()->x, 4);
  EXPECT_FLOAT_EQ(button->labelShadow()->y, 4);
  EXPECT_FLOAT_EQ(button->label()->x, 0);
  // Headless, one canvas unit is one device pixel: the label is drawn at 48 / 1.8.
  EXPECT_NEAR(button->label()->fontSize(), 26.67f, 0.01f);
  EXPECT_FLOAT_EQ(button->labelShadow()->color.r, 0);
  EXPECT_FLOAT_EQ(button->label()->color.r, 1);
}

TEST_F(ButtonTest, SetTextKeepsOneLabelAndOneCopy) {
  button->setText("Again");
  button->setText("Once more");
  ASSERT_EQ(button->numChildren(), 4u);
  EXPECT_EQ(button->label()->text(), "Once more");
  EXPECT_EQ(button->labelShadow()->text(), "Once more");

  ButtonOptions plain = button->options();
  plain.text.reset();
  plain.emboss = false;
  auto bare = fx.ui->newButton(plain);
  EXPECT_EQ(bare->numChildren(), 2u);
  EXPECT_EQ(bare->label(), nullptr);
  bare->setText("New");
  EXPECT_EQ(bare->numChildren(), 3u);
  EXPECT_EQ(bare->label()->text(), "New");
}

TEST_F(ButtonTest, PressAndReleaseInsideRunsTheActionOnce) {
  touch(TouchPhase::Began, 600, 400);
  EXPECT_TRUE(button->isPressed());
  touch(TouchPhase::Ended, 610, 405);
  EXPECT_FALSE(button->isPressed());
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(releaseTarget, button.get());
  EXPECT_EQ(underTouches, 0);
}

TEST_F(ButtonTest, SlideOffAndLiftOutsideRunsNothing) {
  touch(TouchPhase::Began, 600, 400);
  touch(TouchPhase::Moved, 900, 400);
  EXPECT_FALSE(button->isPressed());
  touch(TouchPhase::Ended, 900, 400);
  EXPECT_FALSE(button->isPressed());
  EXPECT_EQ(releases, 0);
  EXPECT_EQ(underTouches, 0);  // the button kept the finger all along
}

TEST_F(ButtonTest, SlideOffAndBackOnTogglesThePressedLook) {
  touch(TouchPhase::Began, 600, 400);
  touch(TouchPhase::Moved, 600, 600);
  EXPECT_FALSE(button->isPressed());
  touch(TouchPhase::Moved, 650, 420);
  EXPECT_TRUE(button->isPressed());
  // The bounds' edge counts as inside.
  touch(TouchPhase::Moved, 600 + 144, 400);
  EXPECT_TRUE(button->isPressed());
  touch(TouchPhase::Ended, 650, 420);
  EXPECT_EQ(releases, 1);
  EXPECT_FALSE(button->isPressed());
}

TEST_F(ButtonTest, CancelledTouchRunsNothingAndShowsNormal) {
  touch(TouchPhase::Began, 600, 400);
  touch(TouchPhase::Cancelled, 600, 400);
  EXPECT_FALSE(button->isPressed());
  EXPECT_EQ(releases, 0);
  // The focus is gone: a later touch elsewhere reaches the control under the button.
  touch(TouchPhase::Began, 100, 100, 2);
  EXPECT_EQ(underTouches, 1);
}

TEST_F(ButtonTest, FingerFromElsewhereIsSwallowedAndIgnored) {
  touch(TouchPhase::Began, 100, 100);
  EXPECT_EQ(underTouches, 1);
  touch(TouchPhase::Moved, 600, 400);  // passes over the button
  touch(TouchPhase::Ended, 600, 400);  // and lifts on it
  EXPECT_EQ(underTouches, 1);
  EXPECT_EQ(releases, 0);
  EXPECT_FALSE(button->isPressed());
}

TEST_F(ButtonTest, AnInactiveButtonSwallowsTouchesAndRunsNothing) {
  button->isActive = false;
  touch(TouchPhase::Began, 600, 400);
  EXPECT_FALSE(button->isPressed());
  touch(TouchPhase::Ended, 600, 400);
  EXPECT_EQ(releases, 0);
  EXPECT_EQ(underTouches, 0);

  // Turned off while a finger holds it: that touch ends with no action, and the focus is free.
  button->isActive = true;
  touch(TouchPhase::Began, 600, 400);
  EXPECT_TRUE(button->isPressed());
  button->isActive = false;
  touch(TouchPhase::Ended, 600, 400);
  EXPECT_FALSE(button->isPressed());
  EXPECT_EQ(releases, 0);
  touch(TouchPhase::Began, 100, 100, 2);
  EXPECT_EQ(underTouches, 1);
}

TEST_F(ButtonTest, PressEventAndReleaseActionsInOrderWithTheButtonAsTarget) {
  std::vector<std::string> seen;
  auto phaseName = [](TouchPhase p) {
    switch (p) {
      case TouchPhase::Began: return "began";
      case TouchPhase::Moved: return "moved";
      case TouchPhase::Ended: return "ended";
      case TouchPhase::Cancelled: return "cancelled";
    }
    return "?";
  };
  ButtonOptions o = button->options();
  o.onPress = [&](eng::TouchEvent& e) {
    EXPECT_NE(dynamic_cast<Button*>(e.target), nullptr);
    seen.push_back("press");
  };
  o.onEvent = [&, phaseName](eng::TouchEvent& e) {
    EXPECT_EQ(dynamic_cast<Button*>(e.target)->id, "go");
    seen.push_back(std::string("event:") + phaseName(e.phase));
  };
  o.onRelease = [&](eng::TouchEvent&) { seen.push_back("release"); };
  o.x = 300;
  o.y = 200;
  o.id = "go";
  auto b = fx.ui->newButton(o);
  EXPECT_FLOAT_EQ(b->x, 300);
  EXPECT_FLOAT_EQ(b->y, 200);
  EXPECT_EQ(b->id, "go");
  EXPECT_EQ(b->text(), "Play");
  b->setText("Stop");
  EXPECT_EQ(b->text(), "Stop");
  fx.engine().sceneLayer().insert(b);

  touch(TouchPhase::Began, 300, 200);
  touch(TouchPhase::Moved, 320, 210);
  touch(TouchPhase::Ended, 320, 210);
  EXPECT_EQ(seen, (std::vector<std::string>{"press", "event:began", "event:moved", "event:ended", "release"}));

  // Lifted outside: the event action still hears the end, the release action does not run.
  seen.clear();
  touch(TouchPhase::Began, 300, 200);
  touch(TouchPhase::Ended, 900, 700);
  EXPECT_EQ(seen, (std::vector<std::string>{"press", "event:began", "event:ended"}));
}

TEST_F(ButtonTest, ActionThatRemovesTheButtonIsHarmless) {
  ButtonOptions o = button->options();
  o.onRelease = [this](eng::TouchEvent& e) {
    ++releases;
    e.target->removeSelf();  // as an action that closes the overlay holding its button
  };
  button->removeSelf();
  button = fx.ui->newButton(o);
  fx.engine().sceneLayer().insert(button);
  button->x = 600;
  button->y = 400;
  std::weak_ptr<Button> watch = button;
  button.reset();  // only the scene layer holds it now

  touch(TouchPhase::Began, 600, 400);
  touch(TouchPhase::Ended, 600, 400);
  EXPECT_EQ(releases, 1);
  EXPECT_TRUE(watch.expired());
  touch(TouchPhase::Began, 600, 400, 3);
  EXPECT_EQ(underTouches, 1);  // nothing of the button is left to catch it
}

}  // namespace
}  // namespace lumora::test
