// The scroll view on a headless engine: hand-over of touches between items and the view,
// content extent and limits, animated scrolling on the virtual clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "engine/widgets/ScrollView.h"

namespace {

using eng::TouchPhase;

// A vertical 400 x 300 view centred at (600, 400): its box spans x 400..800, y 250..550.
class ScrollViewTest : public ::testing::Test {
 protected:
  eng::Engine engine;
  std::shared_ptr<eng::ScrollView> view;
  std::shared_ptr<eng::Rect> item;
  std::vector<std::string> itemPhases;
  int itemTaps = 0;
  bool itemTakesFocus = true;
  float handOverAt = 0;  // > 0: the item hands the touch over itself past this distance

  void makeView(eng::ScrollAxis axis = eng::ScrollAxis::Vertical, float handOver = 10) {
    eng::ScrollViewOptions o;
    o.x = 600;
    o.y = 400;
    o.width = 400;
    o.height = 300;
    o.axis = axis;
    o.handOverDistance = handOver;
    view = eng::newScrollView(engine, &engine.sceneLayer(), o);
    // An item near the top-left of the content, and content 1000 long along the axis.
    item = eng::newRect(nullptr, 100, 60, 120, 80);
    view->insert(item);
    auto far = eng::newRect(nullptr, 0, 0, 10, 10);
    if (axis == eng::ScrollAxis::Vertical) {
      far->y = 995;
    } else {
      far->x = 995;
    }
    view->insert(far);
    item->addEventListener("touch", [this](eng::TouchEvent& e) {
      itemPhases.push_back(e.phaseName());
      if (e.phase == TouchPhase::Began && itemTakesFocus) engine.input().setFocus(e.target, e.id);
      if (e.phase == TouchPhase::Moved && handOverAt > 0 &&
          std::abs(e.y - e.yStart) > handOverAt) {
        engine.input().setFocus(nullptr, e.id);
        view->takeFocus(e);
      }
      if (e.phase == TouchPhase::Ended) ++itemTaps;
      return true;
    });
    engine.step();
  }

  // Touches go through the input system, whose touch observer lets the view see them first.
  void touch(TouchPhase phase, float x, float y, int id = 0) {
    engine.step();  // the clock moves on a frame between events
    engine.input().dispatchTouch(phase, id, x, y);
  }

  float pos() const { return view->getContentPosition().y; }
};

}  // namespace

TEST_F(ScrollViewTest, SmallMoveLeavesTouchWithItemAndTapActs) {
  makeView();
  // The item sits at content (100, 60): canvas (400 + 100, 250 + 60).
  touch(TouchPhase::Began, 500, 310);
  touch(TouchPhase::Moved, 502, 316);
  touch(TouchPhase::Moved, 503, 319);  // 9 along the axis: still the item's
  touch(TouchPhase::Ended, 503, 319);
  EXPECT_EQ(itemPhases, (std::vector<std::string>{"began", "moved", "moved", "ended"}));
  EXPECT_EQ(itemTaps, 1);
  EXPECT_FLOAT_EQ(pos(), 0);
}

TEST_F(ScrollViewTest, MoveBeyondThresholdScrollsAndCancelsItem) {
  for (bool focus : {true, false}) {
    SCOPED_TRACE(focus ? "item holds the focus" : "item only swallows");
    itemPhases.clear();
    itemTaps = 0;
    itemTakesFocus = focus;
    makeView();
    touch(TouchPhase::Began, 500, 310);
    touch(TouchPhase::Moved, 500, 305);
    touch(TouchPhase::Moved, 500, 290);  // 20 up: the view takes the touch
    touch(TouchPhase::Moved, 500, 250);
    touch(TouchPhase::Ended, 500, 250);
    EXPECT_EQ(itemPhases, (std::vector<std::string>{"began", "moved", "cancelled"}));
    EXPECT_EQ(itemTaps, 0);
    // The content followed the finger from where the touch began.
    EXPECT_NEAR(pos(), -60, 0.01);
    view->removeSelf();
  }
}

TEST_F(ScrollViewTest, DragThatComesBackIsNoTap) {
  makeView();
  int taps = 0;
  item->addEventListener("tap", [&](eng::TouchEvent&) { return ++taps, true; });
  touch(TouchPhase::Began, 500, 310);
  touch(TouchPhase::Moved, 500, 280);  // the view takes the touch
  touch(TouchPhase::Moved, 500, 312);
  touch(TouchPhase::Ended, 500, 312);  // ends within tap distance of where it began
  EXPECT_EQ(taps, 0);
}

TEST_F(ScrollViewTest, CrossAxisMoveDoesNotHandOver) {
  makeView();
  touch(TouchPhase::Began, 500, 310);
  touch(TouchPhase::Moved, 540, 312);  // 40 sideways on a vertical view
  touch(TouchPhase::Ended, 540, 312);
  EXPECT_EQ(itemPhases, (std::vector<std::string>{"began", "moved", "ended"}));
  EXPECT_FLOAT_EQ(pos(), 0);
}

TEST_F(ScrollViewTest, ItemCanHandOverExplicitly) {
  // Only the item's own rule hands over (8 units), as items of the profile screens do.
  handOverAt = 8;
  makeView(eng::ScrollAxis::Vertical, 0);
  engine.input().injectTouch(TouchPhase::Began, 0, 500, 310);
  engine.step();
  engine.input().injectTouch(TouchPhase::Moved, 0, 500, 301);
  engine.step();
  engine.input().injectTouch(TouchPhase::Moved, 0, 500, 200);
  engine.step();
  engine.input().injectTouch(TouchPhase::Ended, 0, 500, 200);
  engine.step();
  EXPECT_EQ(itemPhases, (std::vector<std::string>{"began", "moved"}));
  EXPECT_NEAR(pos(), -110, 0.01);
}

TEST_F(ScrollViewTest, TouchOnEmptyAreaDragsAndTapReachesTapListener) {
  makeView();
  int taps = 0;
  auto tapItem = eng::newRect(nullptr, 300, 200, 100, 100);
  view->insert(tapItem);
  tapItem->addEventListener("tap", [&](eng::TouchEvent&) { return ++taps, true; });
  // A tap on an item with only a tap listener: the view gets the touch, the item the tap.
  engine.input().injectTouch(TouchPhase::Began, 0, 700, 450);
  engine.step();
  engine.input().injectTouch(TouchPhase::Ended, 0, 702, 452);
  engine.step();
  EXPECT_EQ(taps, 1);
  EXPECT_FLOAT_EQ(pos(), 0);

  // A drag on it scrolls and is no tap.
  engine.input().injectTouch(TouchPhase::Began, 0, 700, 450);
  engine.step();
  for (int i = 1; i <= 10; ++i) {
    engine.input().injectTouch(TouchPhase::Moved, 0, 700, 450 - 20.f * i);
    engine.step();
  }
  engine.input().injectTouch(TouchPhase::Ended, 0, 700, 250);
  engine.step();
  EXPECT_EQ(taps, 1);
  EXPECT_FLOAT_EQ(pos(), -200);
  EXPECT_TRUE(view->isMoving());  // the fling goes on
  engine.advance(5000);
  EXPECT_FALSE(view->isMoving());
  EXPECT_GE(pos(), -700);
  EXPECT_LT(pos(), -300);

  // Dragged past the start and let go: it eases back to the limit.
  view->setContentPosition(0, 0);
  engine.input().injectTouch(TouchPhase::Began, 0, 700, 300);
  engine.step();
  engine.input().injectTouch(TouchPhase::Moved, 0, 700, 540);
  engine.step();
  engine.advance(500);
  engine.input().injectTouch(TouchPhase::Ended, 0, 700, 540);
  engine.step();
  EXPECT_GT(pos(), 0);
  engine.advance(1000);
  EXPECT_FLOAT_EQ(pos(), 0);
}

TEST_F(ScrollViewTest, ExtentAndClamping) {
  makeView();
  EXPECT_FLOAT_EQ(view->scrollHeight(), 1000);
  view->setContentPosition(0, -5000);
  EXPECT_FLOAT_EQ(pos(), -700);
  view->setContentPosition(0, 50);
  EXPECT_FLOAT_EQ(pos(), 0);
  view->setScrollHeight(2000);
  view->setContentPosition(0, -5000);
  EXPECT_FLOAT_EQ(pos(), -1700);
  // The content group moves with the position; the item's canvas place follows.
  EXPECT_NEAR(item->localToContent(0, 0).y, 250 + 60 - 1700, 0.01);
  // Without bounce a drag stops at the limit.
  view->setScrollHeight(0);
  view->setContentPosition(0, 0);
  view->motion().bounce = false;
  engine.input().injectTouch(TouchPhase::Began, 0, 700, 300);
  engine.step();
  engine.input().injectTouch(TouchPhase::Moved, 0, 700, 500);
  engine.step();
  EXPECT_FLOAT_EQ(pos(), 0);
  engine.input().injectTouch(TouchPhase::Ended, 0, 700, 500);
  engine.step();
}

TEST_F(ScrollViewTest, ScrollToPositionRunsOnTheEngineClock) {
  makeView(eng::ScrollAxis::Horizontal);
  EXPECT_FLOAT_EQ(view->scrollWidth(), 1000);
  std::vector<std::string> phases;
  view->setScrollListener([&](const eng::ScrollEvent& e) { phases.push_back(e.phaseName()); });
  bool done = false;
  view->scrollToPosition(-400, 800, [&] { done = true; });
  engine.advance(400);
  float mid = view->getContentPosition().x;
  EXPECT_LT(mid, -250);  // eased out: well past half way at half time
  EXPECT_GT(mid, -400);
  EXPECT_FALSE(done);
  engine.advance(450);
  EXPECT_FLOAT_EQ(view->getContentPosition().x, -400);
  EXPECT_FLOAT_EQ(view->getContentPosition().y, 0);
  EXPECT_TRUE(done);
  EXPECT_FALSE(phases.empty());
  // Past the end it stops at the limit; 0 ms moves at once.
  view->scrollToPosition(-3000, 0);
  EXPECT_FLOAT_EQ(view->getContentPosition().x, -600);
}

TEST_F(ScrollViewTest, ItemsInsertedThroughGroupPointerJoinTheContent) {
  makeView();
  auto stray = eng::newRect(view.get(), 50, 1500, 20, 20);  // via Group::insert
  view->scrollToPosition(-5000, 0);
  EXPECT_EQ(stray->parent(), &view->content());
  EXPECT_FLOAT_EQ(view->scrollHeight(), 1510);
  EXPECT_FLOAT_EQ(pos(), -1210);
}

TEST_F(ScrollViewTest, RemovedViewStopsItsFrameHook) {
  makeView();
  std::weak_ptr<eng::ScrollView> weak = view;
  view->removeSelf();
  view.reset();
  EXPECT_TRUE(weak.expired());
  engine.advance(200);  // the hook finds the view gone and removes itself
}

// A view whose scene is hidden does no per-frame work: a scroll under way waits and goes on
// once it shows again. At rest the extent follows the content when a child comes or goes.
TEST_F(ScrollViewTest, AHiddenViewWaitsAndTheExtentFollowsItsContent) {
  makeView();
  view->scrollToPosition(-700, 600);
  engine.sceneLayer().isVisible = false;
  engine.advance(1000);
  EXPECT_FLOAT_EQ(pos(), 0) << "a hidden view moved";
  engine.sceneLayer().isVisible = true;
  engine.advance(700);
  EXPECT_FLOAT_EQ(pos(), -700);

  // A child added at rest lengthens the content the next frame, even one added while hidden.
  engine.sceneLayer().isVisible = false;
  auto added = eng::newRect(nullptr, 0, 1990, 10, 10);
  view->insert(added);
  engine.step();
  EXPECT_FLOAT_EQ(view->motion().content(), 1000);
  engine.sceneLayer().isVisible = true;
  engine.step();
  EXPECT_FLOAT_EQ(view->motion().content(), 1995);
  // Taking it away again shortens the content and pulls the resting position back inside.
  view->setContentPosition(0, -1695);
  added->removeSelf();
  engine.step();
  EXPECT_FLOAT_EQ(view->motion().content(), 1000);
  EXPECT_FLOAT_EQ(pos(), -700);
}
