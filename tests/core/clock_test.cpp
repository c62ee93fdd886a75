/*
 * Checks that virtual time ignores negative steps and that a drain leaves alone the work posted
 * while it runs.
 */
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/MainQueue.h"

TEST(VirtualClock, MovesOnlyWhenAdvanced) {
  eng::VirtualClock clock;
  EXPECT_EQ(clock.nowMs(), 0);
  clock.advance(33.5);
  clock.advance(-10);  // time never runs backwards
  EXPECT_DOUBLE_EQ(clock.nowMs(), 33.5);
}

TEST(MainQueue, WorkPostedWhileDrainingRunsNextTime) {
  eng::MainQueue queue;
  std::vector<int> order;
  // The job for 3 is posted mid-drain, behind 2, yet waits for the second drain.
  queue.post([&] { order.push_back(1); queue.post([&] { order.push_back(3); }); });
  queue.post([&] { order.push_back(2); });
  queue.drain();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  queue.drain();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}
