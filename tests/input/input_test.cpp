/*
 * Checks how eng::Input routes touches, keys and system events, using a small display tree and a
 * virtual clock. A test either dispatches an event, which runs the listeners inside the call, or
 * injects it, which leaves it queued until process(). Rects made by the fixture append to one
 * shared log, so the order and reach of delivery are compared as a list of strings. Later rects
 * lie above earlier ones, so the order in which a test creates its targets decides which is asked
 * first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"

namespace {

using eng::TouchPhase;

// Member order matters: input is built from clock and root, so both must be declared before it.
struct InputFixture : ::testing::Test {
  eng::VirtualClock clock;
  std::shared_ptr<eng::Group> root = eng::newGroup();
  eng::Input input{clock, root};
  std::vector<std::string> log;

  // A 100 x 100 rect at (x, y) that logs "name:phase" and swallows when asked to.
  std::shared_ptr<eng::Rect> target(const std::string& name, float x, float y, bool swallow,
                                    eng::Group* parent = nullptr) {
    // The position is the rect's centre: a target at (100, 100) spans 50 to 150 on both axes.
    // Without a parent it goes straight into root, above what is already there.
    auto r = eng::newRect(parent ? parent : root.get(), x, y, 100, 100);
    r->name = name;
    // name and swallow are captured by value because the listener runs long after target() has
    // returned.
    r->addEventListener("touch", [this, name, swallow](eng::TouchEvent& e) {
      log.push_back(name + ":" + e.phaseName());
      return swallow;
    });
    return r;
  }
  // Calls without an id all belong to touch 0, so a Began and a later Ended form one touch.
  void touch(TouchPhase p, float x, float y, int id = 0) { input.dispatchTouch(p, id, x, y); }
  void tap(float x, float y) {
    touch(TouchPhase::Began, x, y);
    touch(TouchPhase::Ended, x, y);
  }
};

TEST_F(InputFixture, TopmostFirstUntilSwallowedAndHiddenOrTransparentTakeNothing) {
  target("bottom", 100, 100, true);
  target("middle", 100, 100, false);
  auto top = target("top", 100, 100, false);
  touch(TouchPhase::Began, 100, 100);
  EXPECT_EQ(log, (std::vector<std::string>{"top:began", "middle:began", "bottom:began"}));

  struct Case {
    const char* what;
    bool visible;
    float alpha;
    bool takes;
  };
  // Only an alpha of exactly 0 blocks touches; a rect at 0.001, practically invisible, still takes
  // them.
  const Case cases[] = {{"shown", true, 1, true},     {"hidden", false, 1, false},
                        {"alpha 0", true, 0, false},  {"alpha 0.001", true, 0.001f, true},
                        {"alpha 0.01", true, 0.01f, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    top->isVisible = c.visible;
    top->alpha = c.alpha;
    touch(TouchPhase::Began, 100, 100);
    // front() needs an entry. There is one even when top is skipped, because middle and bottom
    // still log.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front() == "top:began", c.takes);
  }

  // A group at alpha 0 hides its children from touches too.
  log.clear();
  // The last case left top visible, so it is hidden here; otherwise it would log first and mask
  // the result for the group.
  top->isVisible = false;
  auto g = eng::newGroup(root.get());
  g->alpha = 0;
  target("inGroup", 100, 100, true, g.get());
  touch(TouchPhase::Began, 100, 100);
  EXPECT_EQ(log.front(), "middle:began");
}

// The screen-wide listener gets what no object swallowed, with a null target. The count goes to 1
// through "passive" and to 2 on empty screen, then stays at 2 once "wall" swallows the touch.
TEST_F(InputFixture, UnswallowedTouchesReachTheScreenWideListener) {
  target("passive", 100, 100, false);
  int runtime = 0;
  auto id = input.addTouchListener([&](eng::TouchEvent& e) {
    ++runtime;
    EXPECT_EQ(e.target, nullptr);
    return true;
  });
  touch(TouchPhase::Began, 100, 100);  // passes through "passive"
  touch(TouchPhase::Began, 900, 700);  // nothing there
  EXPECT_EQ(runtime, 2);
  target("wall", 100, 100, true);
  touch(TouchPhase::Began, 100, 100);
  EXPECT_EQ(runtime, 2);
  input.removeListener(id);
  touch(TouchPhase::Began, 900, 700);
  EXPECT_EQ(runtime, 2);
}

TEST_F(InputFixture, FocusSendsLaterPhasesToOneObjectUntilTheTouchEnds) {
  auto drag = target("drag", 100, 100, false);  // logs, then the next listener takes the focus
  target("other", 500, 500, true);
  std::vector<std::pair<float, float>> starts;
  // This second listener on the same rect runs because the first one, from target(), returned
  // false.
  drag->addEventListener("touch", [&](eng::TouchEvent& e) {
    if (e.phase == TouchPhase::Began) input.setFocus(e.target, e.id);
    starts.emplace_back(e.xStart, e.yStart);
    return true;
  });
  touch(TouchPhase::Began, 100, 100);
  touch(TouchPhase::Moved, 500, 500);  // over "other", but the focus holds
  touch(TouchPhase::Ended, 520, 520);
  EXPECT_EQ(log, (std::vector<std::string>{"drag:began", "drag:moved", "drag:ended"}));
  // The start position stays where the touch began: the Moved at 500 and the Ended at 520 both
  // still report (100, 100).
  for (auto& s : starts) EXPECT_EQ(s, std::make_pair(100.f, 100.f));
  // The focus went with the touch: the next one is hit-tested again.
  log.clear();
  touch(TouchPhase::Moved, 500, 500);
  EXPECT_EQ(log, (std::vector<std::string>{"other:moved"}));

  // Released by setFocus(nullptr); other touch ids are never affected.
  log.clear();
  // Focus is kept per touch id: touch 7 is held by drag, while touch 8 is hit-tested as usual and
  // lands on "other".
  touch(TouchPhase::Began, 100, 100, 7);
  touch(TouchPhase::Moved, 500, 500, 8);
  EXPECT_EQ(log, (std::vector<std::string>{"drag:began", "other:moved"}));
  input.setFocus(nullptr, 7);
  touch(TouchPhase::Moved, 500, 500, 7);
  EXPECT_EQ(log.back(), "other:moved");
}

TEST_F(InputFixture, AFocusedObjectThatIsRemovedLetsGo) {
  target("under", 100, 100, true);
  auto drag = target("drag", 100, 100, false);
  // The lambda holds no shared pointer to drag; one would keep the rect alive past the reset below
  // and defeat the test.
  drag->addEventListener("touch", [&](eng::TouchEvent& e) {
    input.setFocus(e.target, e.id);
    return true;
  });
  touch(TouchPhase::Began, 100, 100);
  drag->removeSelf();
  drag.reset();  // freed while it held the focus
  log.clear();
  // The focus must vanish with its object, so this touch is hit-tested again and finds the rect
  // underneath.
  touch(TouchPhase::Moved, 100, 100);
  EXPECT_EQ(log, (std::vector<std::string>{"under:moved"}));
}

TEST_F(InputFixture, ListenersMayRemoveObjectsMidDispatch) {
  auto top = target("top", 100, 100, false);
  auto below = target("below", 100, 100, false);
  // below was created later and so covers top; toFront() makes top the first to be asked.
  top->toFront();
  // Returning false lets the touch travel on, but below was hit as well and is gone by then. The
  // dispatch must skip it and also survive top removing itself while its own listener runs.
  top->addEventListener("touch", [&](eng::TouchEvent&) {
    below->removeSelf();
    below.reset();
    top->removeSelf();
    return false;
  });
  EXPECT_NO_THROW(touch(TouchPhase::Began, 100, 100));
  EXPECT_EQ(log, (std::vector<std::string>{"top:began"}));
}

TEST_F(InputFixture, TapsNeedTheTouchToEndNearWhereItBegan) {
  auto r = eng::newRect(root.get(), 100, 100, 100, 100);
  int taps = 0;
  r->addEventListener("tap", [&](eng::TouchEvent& e) {
    ++taps;
    EXPECT_EQ(e.name, "tap");
    return true;
  });
  tap(100, 100);
  EXPECT_EQ(taps, 1);
  touch(TouchPhase::Began, 90, 90);
  // One unit less than the slop still counts as a tap.
  touch(TouchPhase::Ended, 90 + eng::Input::kTapSlop - 1, 90);
  EXPECT_EQ(taps, 2);
  // Both points lie inside the rect, so it is the distance from the start, not leaving the rect,
  // that rules out the tap.
  touch(TouchPhase::Began, 60, 60);
  touch(TouchPhase::Moved, 120, 120);
  touch(TouchPhase::Ended, 120, 120);  // a drag, not a tap
  EXPECT_EQ(taps, 2);
  touch(TouchPhase::Began, 100, 100);
  // A cancelled touch gives no tap even though it never moved.
  touch(TouchPhase::Cancelled, 100, 100);
  EXPECT_EQ(taps, 2);
}

TEST_F(InputFixture, QueuedEventsWaitForProcess) {
  target("t", 100, 100, false);
  input.injectTouch(TouchPhase::Began, 0, 100, 100);
  EXPECT_TRUE(log.empty());
  // A listener that injects more: those wait for the next process().
  root->child(0)->addEventListener("touch", [&](eng::TouchEvent& e) {
    // Without the phase check the Ended event would inject another Ended, and the queue would
    // never run empty.
    if (e.phase == TouchPhase::Began) input.injectTouch(TouchPhase::Ended, 0, 100, 100);
    return true;
  });
  // Handles only the Began; the Ended injected meanwhile stays queued for the second process().
  input.process();
  EXPECT_EQ(log, (std::vector<std::string>{"t:began"}));
  input.process();
  EXPECT_EQ(log, (std::vector<std::string>{"t:began", "t:ended"}));
  EXPECT_FALSE(input.hasQueuedEvents());
}

TEST_F(InputFixture, BackKeyGoesToKeyListenersUntilOneSwallowsIt) {
  std::vector<std::string> seen;
  input.addKeyListener([&](eng::KeyEvent& e) {
    seen.push_back(std::string("first:") + e.keyName + ":" + e.phaseName());
    return e.phase == eng::KeyPhase::Up;  // swallows only the up
  });
  auto second = input.addKeyListener([&](eng::KeyEvent& e) {
    seen.push_back(std::string("second:") + e.keyName + ":" + e.phaseName());
    return true;
  });
  // One call queues a down and an up. The first listener passes the down on and swallows the up,
  // so second sees only the down.
  input.injectBackKey();
  input.process();
  EXPECT_EQ(seen, (std::vector<std::string>{"first:back:down", "second:back:down", "first:back:up"}));
  input.removeListener(second);
  eng::KeyEvent down{"back", eng::KeyPhase::Down};
  // With second removed nobody swallows the down, and dispatchKey reports that by returning false.
  EXPECT_FALSE(input.dispatchKey(down));
}

TEST_F(InputFixture, SystemAndResizeEvents) {
  std::vector<std::string> seen;
  input.addSystemListener([&](const eng::SystemEvent& e) { seen.push_back(std::string(e.name()) + e.url); });
  input.addResizeListener([&](const eng::ResizeEvent& e) {
    seen.push_back("resize " + std::to_string(e.windowWidth) + "x" + std::to_string(e.windowHeight));
  });
  // System and resize events share one queue: the resize arrives between open and exit, just where
  // it was injected.
  input.injectSystem(eng::SystemEventType::ApplicationSuspend);
  input.injectSystem(eng::SystemEventType::ApplicationResume);
  input.injectSystem(eng::SystemEventType::ApplicationOpen, "lumora://lesson");
  input.injectResize(1600, 900);
  input.injectSystem(eng::SystemEventType::ApplicationExit);
  input.process();
  EXPECT_EQ(seen, (std::vector<std::string>{"applicationSuspend", "applicationResume",
                                            "applicationOpenlumora://lesson", "resize 1600x900",
                                            "applicationExit"}));
}

TEST_F(InputFixture, ThrowingListenersAreAbsorbed) {
  input.addTouchListener([](eng::TouchEvent&) -> bool { throw std::runtime_error("touch"); });
  input.addKeyListener([](eng::KeyEvent&) -> bool { throw std::runtime_error("key"); });
  int after = 0;
  // The expression counts the call and is true, so this listener also swallows the key.
  input.addKeyListener([&](eng::KeyEvent&) { return ++after > 0; });
  EXPECT_NO_THROW(touch(TouchPhase::Began, 5, 5));
  eng::KeyEvent k{"back", eng::KeyPhase::Down};
  // A listener that throws counts as not having swallowed the key, so the next one still runs and
  // its true becomes the result.
  EXPECT_TRUE(input.dispatchKey(k));
  EXPECT_EQ(after, 1);
}

}  // namespace
