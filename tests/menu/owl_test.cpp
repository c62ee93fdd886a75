// The owl mascot: looking, blinking, and the glances that schedule one another.
#include <gtest/gtest.h>

#include <set>

#include "MenuFixture.h"
#include "app/owl.h"
#include "engine/display/Image.h"
#include "engine/timer/Timer.h"

namespace lumora {
namespace {

using test::MenuFixture;

TEST(Owl, LookMovesTheEyesFiveUnitsInThreeHundredMsAndNineSendsThemBack) {
  MenuFixture f;
  auto owl = Owl::create(f.engine());
  f.engine().timers().cancel(owl->nextLookTimer());  // no glances of its own meanwhile
  const float rx = Owl::eyesRestX(), ry = Owl::eyesRestY();
  EXPECT_FLOAT_EQ(owl->eyes()->x, rx);
  EXPECT_FLOAT_EQ(owl->eyes()->y, ry);
  EXPECT_FLOAT_EQ(owl->body()->y, -Owl::kBodySize / 2);  // the group's origin is the owl's foot

  struct C {
    int direction;
    float dx, dy;
  };
  // Offsets count from the rest position, not from the previous glance: 2 then 3 ends at (+5, 0).
  // The second 4 moves the eyes away again, so that 1 also has something to undo.
  for (const C& c : {C{2, 5, -5}, C{3, 5, 0}, C{4, 5, 5}, C{9, 0, 0}, C{4, 5, 5}, C{1, 0, 0}}) {
    owl->look(c.direction);
    // Leaves 50 ms beyond the 300 ms movement, so the eyes have settled before they are measured.
    f.engine().advance(350);
    EXPECT_NEAR(owl->eyes()->x, rx + c.dx, 1e-3) << c.direction;
    EXPECT_NEAR(owl->eyes()->y, ry + c.dy, 1e-3) << c.direction;
  }
}

TEST(Owl, BlinkCoversTheEyesForTwoHundredMs) {
  MenuFixture f;
  auto owl = Owl::create(f.engine());
  EXPECT_FALSE(owl->blinkImage()->isVisible);
  owl->blink();
  EXPECT_TRUE(owl->blinkImage()->isVisible);
  // The blink lies above the eyes.
  EXPECT_GT(owl->indexOf(owl->blinkImage().get()), owl->indexOf(owl->eyes().get()));
  f.engine().advance(150);
  EXPECT_TRUE(owl->blinkImage()->isVisible);
  // Now 250 ms after the blink began, past its 200 ms; the check before stood at 150 ms.
  f.engine().advance(100);
  EXPECT_FALSE(owl->blinkImage()->isVisible);
}

TEST(Owl, GlancesStartAfter1650MsAndEachSchedulesExactlyOneSuccessor) {
  MenuFixture f;
  auto owl = Owl::create(f.engine());
  auto& timers = f.engine().timers();
  eng::TimerId first = owl->nextLookTimer();
  ASSERT_TRUE(timers.isActive(first));
  EXPECT_NEAR(timers.remaining(first), 1650, 1);
  // Stops 50 ms short of the first glance; a last direction of 0 means none has happened yet.
  f.engine().advance(1600);
  EXPECT_EQ(owl->lastDirection(), 0);
  f.engine().advance(100);
  EXPECT_NE(owl->lastDirection(), 0);

  // Over a minute: every glance leaves one pending glance 1.5 to 3.5 s away, never two.
  int glances = 0;
  eng::TimerId seen = owl->nextLookTimer();
  std::set<int> directions;
  for (int frame = 0; frame < 60 * 30; ++frame) {
    f.engine().step();
    eng::TimerId next = owl->nextLookTimer();
    // A changed timer id is how a glance is noticed, so the loop looks after every single step.
    if (next != seen) {
      ++glances;
      EXPECT_FALSE(timers.isActive(seen));
      double left = timers.remaining(next);
      // Up to one frame may already have run off the new timer when it is read.
      EXPECT_GE(left, 1500 - eng::Engine::kFrameMs);
      EXPECT_LE(left, 3500);
      seen = next;
      directions.insert(owl->lastDirection());
    }
    EXPECT_TRUE(timers.isActive(owl->nextLookTimer()));
  }
  // The bounds are about 16.1 and 41, so 17 to 41 glances pass.
  EXPECT_GE(glances, 60 / 3.5 - 1);
  EXPECT_LE(glances, 60 / 1.5 + 1);
  for (int d : directions) EXPECT_TRUE(d == 2 || d == 3 || d == 4 || d == 9) << d;
  // Three of the four directions suffice, so one may fail to turn up within the minute.
  EXPECT_GE(directions.size(), 3u);
}

}  // namespace
}  // namespace lumora
