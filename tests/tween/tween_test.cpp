/*
 * Drives a TweenManager by hand on a virtual clock, so that timing can be checked frame by frame
 * without real waiting. Frames come at 30 per second, which makes 100 ms exactly three frames, and
 * the tween times are mostly chosen to end on a frame. The tests cover when start values are read,
 * when callbacks run, how tweens are cancelled or paused, and how they end when their target or
 * owner goes away.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/display/Display.h"
#include "engine/tween/Tween.h"

namespace {

using eng::TweenOptions;

struct TweenFixture : ::testing::Test {
  eng::VirtualClock clock;
  eng::TweenManager tweens{clock};
  std::shared_ptr<eng::Group> root = eng::newGroup();
  int frameIndex = 0;

  // The time is computed from the frame number rather than added up, so rounding errors do not
  // pile up. The clock moves first, then beginFrame marks the start of the frame, and update
  // applies the new values.
  void frame() {
    ++frameIndex;
    clock.set(frameIndex * 1000.0 / 30);
    tweens.beginFrame();
    tweens.update();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  std::shared_ptr<eng::Rect> rect() { return eng::newRect(root.get(), 0, 0, 10, 10); }
};

// alpha starts at 1 and x at 0; the ten extra frames show that a finished tween neither calls back
// again nor stays in the list.
TEST_F(TweenFixture, ToReachesItsValuesExactlyAndCallsBackOnce) {
  auto r = rect();
  int done = 0;
  tweens.to(r, {{"x", 300}, {"alpha", 0}}, {.time = 100, .onComplete = [&] { ++done; }});
  frame();
  EXPECT_NEAR(r->x, 100, 1e-3);  // a third of the way, linear
  frames(2);
  EXPECT_FLOAT_EQ(r->x, 300);
  EXPECT_FLOAT_EQ(r->alpha, 0);
  EXPECT_EQ(done, 1);
  frames(10);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenFixture, PauseUnderHoldsTheTweensOfOneSubtreeOnly) {
  auto branch = eng::newGroup(root.get());
  // Two levels below branch, so the hold has to reach beyond direct children.
  auto inside = eng::newRect(eng::newGroup(branch.get()).get(), 0, 0, 10, 10);
  auto outside = rect();
  auto already = eng::newRect(branch.get(), 0, 0, 10, 10);
  tweens.to(inside, {{"x", 300}}, {.time = 300});
  tweens.to(outside, {{"x", 300}}, {.time = 300});
  auto pausedBefore = tweens.to(already, {{"x", 300}}, {.time = 300});
  tweens.pause(pausedBefore);
  frame();
  auto held = tweens.pauseUnder(*branch);
  EXPECT_EQ(held.size(), 1u);  // the one already paused is not the hold's to resume
  float at = inside->x;
  frames(3);
  EXPECT_FLOAT_EQ(inside->x, at);
  EXPECT_GT(outside->x, at);
  for (auto id : held) tweens.resume(id);
  // The held tween had used one frame of its 300 ms, so eight more finish it and twelve leave
  // room. The tween paused beforehand was not in the list and stays at 0.
  frames(12);
  EXPECT_FLOAT_EQ(inside->x, 300);
  EXPECT_FLOAT_EQ(already->x, 0);
}

// The delay ends on the third frame, when x is already 50, so the tween runs from 50 to 100 and
// not from the 0 it had at the call.
TEST_F(TweenFixture, ToReadsItsStartWhenTheDelayEnds) {
  auto r = rect();
  tweens.to(r, {{"x", 100}}, {.time = 100, .delay = 100});
  r->x = 50;  // moved by someone else before the tween starts
  frames(3);  // delay over, the tween starts now
  EXPECT_FLOAT_EQ(r->x, 50);
  frames(3);
  EXPECT_FLOAT_EQ(r->x, 100);
}

// The given value is the start and the current one is the goal. The jump to 400 happens inside the
// call, even with a delay; 100 ms delay plus 200 ms run is nine frames.
TEST_F(TweenFixture, FromJumpsAtOnceAndReturns) {
  auto r = rect();
  r->y = 40;
  tweens.from(r, {{"y", 400}}, {.time = 200, .delay = 100});
  EXPECT_FLOAT_EQ(r->y, 400);
  frames(9);
  EXPECT_FLOAT_EQ(r->y, 40);
}

TEST_F(TweenFixture, ZeroTimeCompletesOnALaterFrameNotInsideTheCall) {
  auto r = rect();
  int done = 0;
  tweens.to(r, {{"x", 5}}, {.time = 0, .onComplete = [&] { ++done; }});
  EXPECT_EQ(done, 0);
  EXPECT_FLOAT_EQ(r->x, 0);
  frame();
  EXPECT_EQ(done, 1);
  EXPECT_FLOAT_EQ(r->x, 5);

  // Made during a frame (after it began): waits for the next one.
  int later = 0;
  // The steps of frame() are written out so that a tween can be made between beginFrame and
  // update.
  ++frameIndex;
  clock.set(frameIndex * 1000.0 / 30);
  tweens.beginFrame();
  tweens.to(r, {{"x", 9}}, {.time = 0, .onComplete = [&] { ++later; }});
  tweens.update();
  EXPECT_EQ(later, 0);
  frame();
  EXPECT_EQ(later, 1);

  // A chain of 0 ms tweens made from onComplete: one link per frame, never recursive.
  int links = 0;
  // A std::function can name itself, which a plain lambda cannot. It is captured by reference, so
  // it must outlive the tweens that call it.
  std::function<void()> next = [&] {
    if (++links < 3) tweens.to(r, {{"x", float(links)}}, {.time = 0, .onComplete = next});
  };
  tweens.to(r, {{"x", 0}}, {.time = 0, .onComplete = next});
  frame();
  EXPECT_EQ(links, 1);
  frames(5);
  EXPECT_EQ(links, 3);
}

// Four frames are 133.3 ms, or 33.3 ms into the second pass, and a third of 90 is 30. onComplete
// runs once after the last pass, not once per pass.
TEST_F(TweenFixture, IterationsRepeatAndContinuousLoopReturns) {
  auto r = rect();
  int done = 0;
  tweens.to(r, {{"x", 90}}, {.time = 100, .iterations = 2, .onComplete = [&] { ++done; }});
  frames(4);  // into the second iteration: starts again from 0
  EXPECT_NEAR(r->x, 30, 1e-3);
  frames(2);
  EXPECT_FLOAT_EQ(r->x, 90);
  EXPECT_EQ(done, 1);

  auto loop = rect();
  loop->y = 10;
  auto id = tweens.to(loop, {{"y", 70}}, {.time = 200, .easing = eng::Easing::continuousLoop,
                                          .iterations = -1});
  frames(3);  // half way: at the target
  EXPECT_NEAR(loop->y, 70, 1e-3);
  frames(3);  // end of the pass: back home, and still running
  EXPECT_NEAR(loop->y, 10, 1e-3);
  frames(300);
  EXPECT_TRUE(tweens.isActive(id));
}

TEST_F(TweenFixture, CancelByHandleObjectTagAndAll) {
  for (std::string how : {"handle", "object", "tag", "all"}) {
    SCOPED_TRACE(how);
    // A fresh manager for each way of cancelling keeps the tweens of one round out of the next
    // one's counts.
    eng::TweenManager tm{clock};
    auto a = rect(), b = rect();
    int completes = 0, cancels = 0;
    auto opts = [&](std::string tag) {
      return TweenOptions{.time = 300, .onComplete = [&] { ++completes; },
                          .onCancel = [&] { ++cancels; }, .tag = tag};
    };
    auto idA = tm.to(a, {{"x", 100}}, opts("red"));
    tm.to(a, {{"y", 100}}, opts("blue"));
    tm.to(b, {{"x", 100}}, opts("red"));
    int n = 0;
    if (how == "handle") n = tm.cancel(idA) ? 1 : 0;
    if (how == "object") n = tm.cancelObject(a.get());
    if (how == "tag") n = tm.cancelTag("red");
    if (how == "all") n = tm.cancelAll();
    // Object a has a red and a blue tween and b has a red one. Cancelling by object takes both of
    // a's, and by tag both red ones, so each gives 2.
    int expected = how == "handle" ? 1 : how == "all" ? 3 : 2;
    EXPECT_EQ(n, expected);
    EXPECT_EQ(cancels, expected);
    // Twenty frames are about 667 ms, well past the 300 ms the surviving tweens need, so exactly
    // those not cancelled complete.
    for (int i = 0; i < 20; ++i) {
      ++frameIndex;
      clock.set(frameIndex * 1000.0 / 30);
      tm.update();
    }
    EXPECT_EQ(completes, 3 - expected);
    EXPECT_FALSE(tm.cancel(idA));  // gone either way
  }
}

// The second object has no tag and its own tween, so only the "all" round may count 2.
TEST_F(TweenFixture, PauseAndResumeByHandleObjectTagAndAll) {
  for (std::string how : {"handle", "object", "tag", "all"}) {
    SCOPED_TRACE(how);
    eng::TweenManager tm{clock};
    auto a = rect(), other = rect();
    auto id = tm.to(a, {{"x", 300}}, {.time = 300, .tag = "walk"});
    tm.to(other, {{"x", 300}}, {.time = 300});
    auto tick = [&](int n) {
      for (int i = 0; i < n; ++i) {
        ++frameIndex;
        clock.set(frameIndex * 1000.0 / 30);
        tm.update();
      }
    };
    tick(3);  // 100 ms in
    EXPECT_NEAR(a->x, 100, 1e-3);
    int paused = how == "handle" ? tm.pause(id) : how == "object" ? tm.pauseObject(a.get())
               : how == "tag" ? tm.pauseTag("walk") : tm.pauseAll();
    EXPECT_EQ(paused, how == "all" ? 2 : 1);
    EXPECT_TRUE(tm.isPaused(id));
    // Thirty frames are far longer than the 300 ms tween, so it would have finished if paused time
    // counted. After resuming, three frames take x from 100 to 200.
    tick(30);  // a paused second
    EXPECT_NEAR(a->x, 100, 1e-3);
    int resumed = how == "handle" ? tm.resume(id) : how == "object" ? tm.resumeObject(a.get())
                : how == "tag" ? tm.resumeTag("walk") : tm.resumeAll();
    EXPECT_EQ(resumed, how == "all" ? 2 : 1);
    tick(3);  // goes on from where it stood
    EXPECT_NEAR(a->x, 200, 1e-3);
    tick(3);
    EXPECT_FLOAT_EQ(a->x, 300);
  }
}

// Covers three endings: a removed target still held by a pointer here, one with no owner left, and
// one whose parent group was removed. None of them may call onComplete, and the first shows that
// onCancel stays silent too.
TEST_F(TweenFixture, RemovedOrDestroyedTargetsEndQuietly) {
  int calls = 0;
  auto removed = rect();
  tweens.to(removed, {{"x", 100}}, {.time = 200, .onComplete = [&] { ++calls; },
                                    .onCancel = [&] { ++calls; }});
  {
    auto destroyed = rect();
    tweens.to(destroyed, {{"x", 100}}, {.time = 200, .onComplete = [&] { ++calls; }});
    destroyed->removeSelf();  // the last owner goes with this scope
  }
  auto inRemovedGroup = eng::newGroup(root.get());
  auto child = eng::newRect(inRemovedGroup.get(), 0, 0, 5, 5);
  tweens.to(child, {{"x", 100}}, {.time = 200, .onComplete = [&] { ++calls; }});
  frame();
  removed->removeSelf();
  inRemovedGroup->removeSelf();
  float xAtRemoval = removed->x;
  frames(20);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(tweens.count(), 0u);
  EXPECT_FLOAT_EQ(removed->x, xAtRemoval);
}

// A value tween has no display object to watch, so the owner passed last decides how long it
// lives.
TEST_F(TweenFixture, ValueTweensFollowTheirOwner) {
  std::vector<float> seen;
  auto owner = std::make_shared<int>(0);
  tweens.value(0, 10, [&](float v) { seen.push_back(v); }, {.time = 100}, owner);
  frames(3);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_FLOAT_EQ(seen.back(), 10);

  int after = 0;
  tweens.value(0, 1, [&](float) { ++after; }, {.time = 1000}, owner);
  frame();
  // Drops the last pointer to the owner held here; the setter ran once before this and must not
  // run again.
  owner.reset();
  frames(5);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(tweens.count(), 0u);
}

// Both tweens are due in the same frame. The first callback cancels the second before its turn and
// then throws, which must neither escape from update nor leave entries behind.
TEST_F(TweenFixture, CallbacksMayCancelEverythingAndThrowingIsAbsorbed) {
  auto r = rect();
  int second = 0;
  tweens.to(r, {{"x", 1}}, {.time = 0, .onComplete = [&] {
    tweens.cancelAll();
    throw std::runtime_error("listener fault");
  }});
  tweens.to(r, {{"y", 1}}, {.time = 0, .onComplete = [&] { ++second; }});
  EXPECT_NO_THROW(frames(3));
  EXPECT_EQ(second, 0);
  EXPECT_EQ(tweens.count(), 0u);
}

// The unknown name must not spoil the rest of the list: radius still reaches 30 after three
// frames.
TEST_F(TweenFixture, UnknownPropertiesAreSkipped) {
  auto c = eng::newCircle(root.get(), 0, 0, 10);
  tweens.to(c, {{"radius", 30}, {"wobble", 3}}, {.time = 100});
  frames(3);
  EXPECT_FLOAT_EQ(c->radius(), 30);
}

}  // namespace
