/*
 * Checks when delayed callbacks fire, using a virtual clock so that no test waits in real time. A
 * frame sets the clock, calls beginFrame and then update, in that order, and callbacks run only
 * inside update. Timers may be created, paused or cancelled between frames or from within a
 * callback, and the tests pin down what each does to the frame in progress. Handles returned at
 * creation control a timer later, and zero stands for no timer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/timer/Timer.h"

namespace {

// Plays frames of 1000/30 ms on a virtual clock, the way the engine does.
struct TimerFixture : ::testing::Test {
  // Declared before the timer service, which is constructed from it, since members are initialized
  // in the order of their declaration.
  eng::VirtualClock clock;
  eng::TimerService timers{clock};
  int frameIndex = 0;
  void frame() {
    ++frameIndex;
    // Computed from the frame number instead of adding 33.3 each time, so rounding errors don't
    // pile up and frame 3 falls on exactly 100 ms.
    clock.set(frameIndex * 1000.0 / 30);
    timers.beginFrame();
    timers.update();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
};

// Due time comes first and creation order breaks the tie, so a50 overtakes b100, which was created
// before it.
TEST_F(TimerFixture, FiresInDueOrderThenCreationOrder) {
  std::vector<std::string> order;
  timers.performWithDelay(100, [&](const eng::TimerEvent&) { order.push_back("b100"); });
  timers.performWithDelay(50, [&](const eng::TimerEvent&) { order.push_back("a50"); });
  timers.performWithDelay(100, [&](const eng::TimerEvent&) { order.push_back("c100"); });
  // All three are due in the same frame when the loop lags (one long frame of 200 ms).
  clock.set(200);
  timers.beginFrame();
  timers.update();
  EXPECT_EQ(order, (std::vector<std::string>{"a50", "b100", "c100"}));
  EXPECT_EQ(timers.count(), 0u);
}

// Two frames reach only 66.7 ms; the third reaches 100, and a delay that is just met counts as
// due.
TEST_F(TimerFixture, DueExactlyOnTheFrameThatReachesTheDelay) {
  int fired = 0;
  timers.performWithDelay(100, [&](const eng::TimerEvent& e) {
    ++fired;
    EXPECT_DOUBLE_EQ(e.time, 100);
  });
  frames(2);
  EXPECT_EQ(fired, 0);
  frame();  // 3 frames = 100 ms
  EXPECT_EQ(fired, 1);
}

TEST_F(TimerFixture, DelayZeroRunsOnTheNextFrameNeverInsideTheCall) {
  int fired = 0;
  timers.performWithDelay(0, [&](const eng::TimerEvent&) { ++fired; });
  EXPECT_EQ(fired, 0);
  frame();
  EXPECT_EQ(fired, 1);

  // Started during a frame (after it began, as from a touch handler): not in that frame.
  int late = 0;
  // The steps of a frame are written out here so that the timer can be created between beginFrame
  // and update.
  ++frameIndex;
  clock.set(frameIndex * 1000.0 / 30);
  timers.beginFrame();
  timers.performWithDelay(0, [&](const eng::TimerEvent&) { ++late; });
  timers.update();
  EXPECT_EQ(late, 0);
  frame();
  EXPECT_EQ(late, 1);

  // Started from a timer callback: also the next frame, not the same update.
  int nested = 0;
  // The first frame runs the outer callback, which creates the inner timer; running that in the
  // same update would let a callback that restarts itself loop without end.
  timers.performWithDelay(0, [&](const eng::TimerEvent&) {
    timers.performWithDelay(0, [&](const eng::TimerEvent&) { ++nested; });
  });
  frame();
  EXPECT_EQ(nested, 0);
  frame();
  EXPECT_EQ(nested, 1);
}

TEST_F(TimerFixture, PauseKeepsTheRemainingTime) {
  int fired = 0;
  auto id = timers.performWithDelay(200, [&](const eng::TimerEvent&) { ++fired; });
  frames(3);  // 100 ms gone, 100 left
  ASSERT_TRUE(timers.pause(id));
  // Pausing twice reports false and must leave the remaining time as it was.
  EXPECT_FALSE(timers.pause(id));
  EXPECT_NEAR(timers.remaining(id), 100, 1e-6);
  frames(30);  // a paused second
  EXPECT_EQ(fired, 0);
  ASSERT_TRUE(timers.resume(id));
  // The clock stood at 1100 ms on resuming, so the timer is now due at 1200: two frames reach
  // 1166.7 and the third fires it.
  frames(2);
  EXPECT_EQ(fired, 0);
  frame();  // 100 ms after resuming
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(timers.isActive(id));
  EXPECT_FALSE(timers.resume(id));
}

TEST_F(TimerFixture, RepeatingTimersCountTheirFiringsAndStop) {
  std::vector<int> counts;
  std::vector<eng::TimerId> sources;
  auto id = timers.performWithDelay(100, [&](const eng::TimerEvent& e) {
    counts.push_back(e.count);
    sources.push_back(e.source);
  }, 3);
  // One second has room for ten firings, so the list of three shows that the iteration limit ended
  // it.
  frames(30);
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(sources, (std::vector<eng::TimerId>{id, id, id}));
  EXPECT_FALSE(timers.isActive(id));
}

TEST_F(TimerFixture, ForeverTimersRunUntilCancelled) {
  // Zero and negative iterations both mean no limit. Each pass takes 330 frames, or 11 seconds, so
  // the second timer also starts on a multiple of 100 ms.
  for (int iterations : {0, -1}) {
    int fired = 0;
    auto id = timers.performWithDelay(100, [&](const eng::TimerEvent&) { ++fired; }, iterations);
    frames(300);  // 10 s
    EXPECT_EQ(fired, 100) << "iterations " << iterations;
    EXPECT_TRUE(timers.cancel(id));
    frames(30);
    EXPECT_EQ(fired, 100);
  }
}

// About 66 periods of 5 ms fit into these ten frames; the missed ones are dropped, not made up in
// a burst.
TEST_F(TimerFixture, FasterThanTheFrameRateFiresOncePerFrame) {
  int fired = 0;
  timers.performWithDelay(5, [&](const eng::TimerEvent&) { ++fired; }, 0);
  frames(10);
  EXPECT_EQ(fired, 10);
}

TEST_F(TimerFixture, CancelFromInsideItsOwnCallback) {
  int fired = 0;
  timers.performWithDelay(50, [&](const eng::TimerEvent& e) {
    ++fired;
    if (e.count == 2) {
      // The event's source is the timer's own handle, and it is still valid while its callback
      // runs.
      EXPECT_TRUE(timers.cancel(e.source));
    }
  }, 0);
  frames(60);
  EXPECT_EQ(fired, 2);
  EXPECT_EQ(timers.count(), 0u);
}

TEST_F(TimerFixture, CancelAnotherDueTimerFromACallback) {
  int second = 0;
  // Captured by reference, because the first callback is created before the second timer's handle
  // exists.
  eng::TimerId b = 0;
  timers.performWithDelay(50, [&](const eng::TimerEvent&) { timers.cancel(b); });
  b = timers.performWithDelay(50, [&](const eng::TimerEvent&) { ++second; });
  // Both fall due in the second frame, so update has to notice a cancellation made after it began.
  frames(5);
  EXPECT_EQ(second, 0);
}

TEST_F(TimerFixture, CancelAllFromACallbackStopsTheRestOfTheFrame) {
  int fired = 0;
  timers.performWithDelay(10, [&](const eng::TimerEvent&) { ++fired; timers.cancelAll(); });
  timers.performWithDelay(10, [&](const eng::TimerEvent&) { ++fired; });
  // Due at 500 ms, well within the second played below, so it would show if cancelAll spared
  // timers not yet due.
  timers.performWithDelay(500, [&](const eng::TimerEvent&) { ++fired; });
  frames(30);
  EXPECT_EQ(fired, 1);
}

TEST_F(TimerFixture, TimersOfAGoneOwnerDoNothing) {
  auto owner = std::make_shared<int>(7);
  int fired = 0;
  timers.performWithDelay(100, [&, raw = owner.get()](const eng::TimerEvent&) { fired += *raw; },
                          0, owner);
  frames(3);
  EXPECT_EQ(fired, 7);
  // The service must not keep the owner alive: this reset destroys the integer, and a further call
  // would read it through a dangling pointer.
  owner.reset();
  frames(30);
  EXPECT_EQ(fired, 7);
  EXPECT_EQ(timers.count(), 0u);
}

// An exception must neither leave update nor keep the other due timer from running.
TEST_F(TimerFixture, AThrowingCallbackIsAbsorbed) {
  int after = 0;
  timers.performWithDelay(10, [&](const eng::TimerEvent&) { throw std::runtime_error("boom"); });
  timers.performWithDelay(10, [&](const eng::TimerEvent&) { ++after; });
  EXPECT_NO_THROW(frames(2));
  EXPECT_EQ(after, 1);
}

TEST_F(TimerFixture, UnknownHandlesAreHarmless) {
  EXPECT_FALSE(timers.cancel(0));
  EXPECT_FALSE(timers.pause(12345));
  EXPECT_FALSE(timers.resume(12345));
  EXPECT_EQ(timers.remaining(12345), -1);
  // A missing callback creates no timer and returns 0, the same value that cancel rejects above.
  EXPECT_EQ(timers.performWithDelay(10, nullptr), 0u);
}

}  // namespace
