// The bakery on the virtual clock: the drop on the machine's mouth, the pour, the ride, the
// serving and the four bites in the pie's own order; the hint hand; drops that miss.
#include <gtest/gtest.h>

#include "AlliterationFixture.h"

namespace lumora {
namespace {

const std::string kDir = "voices/alliteration/";

TEST(Bakery, PourRideServeAndFourBitesOnTheClock) {
  AlliterationFixture f;
  auto b = f.bakery();
  PhaseEvent start{kLevelCompleted};
  start.pieName = "plum";
  b->startPlay(start);
  EXPECT_EQ(b->kind(), "plum");
  EXPECT_EQ(b->voices().played().back(), kDir + "pour_the_basket_of_fruit_into_the_pie_machine.mp3");
  EXPECT_TRUE(b->basketDraggable());
  EXPECT_TRUE(b->hintHand()->running());
  auto& basket = *b->basket();
  EXPECT_FLOAT_EQ(basket.xScale, BakeryStage::kBasketScale);

  f.pour(*b);
  EXPECT_FALSE(b->basketDraggable());
  EXPECT_FALSE(b->hintHand()->running());
  // 200 ms to the end point, 200 ms turn, 11 points of 60 ms, 400 ms wait and 100 ms fade.
  f.run(210);
  EXPECT_NEAR(basket.x, BakeryStage::kEndX, 0.5);
  EXPECT_NEAR(basket.y, BakeryStage::kEndY, 0.5);
  f.run(210);
  EXPECT_NEAR(basket.rotation, -60, 0.5);
  f.run(670);
  for (const auto& fr : basket.fruits()) {
    EXPECT_NEAR(fr.image->rotation, -88, 0.5);
    EXPECT_NEAR(fr.image->x, fr.place.x + fr.path.back().x, 0.5);
  }
  f.run(520);
  EXPECT_NEAR(basket.alpha, 0, 1e-3);
  EXPECT_FALSE(b->sidePie()->isVisible);
  // The machine: 1000 ms, its sound; 1500 ms, the 6000 ms ride, filled at 2800 ms.
  f.run(1000);
  ASSERT_TRUE(b->sidePie()->isVisible);
  EXPECT_EQ(b->voices().played().back(), kDir + "pie_machine_effect.mp3");
  float x0 = b->sidePie()->x;
  f.run(1500 + 2700);
  EXPECT_LT(b->sidePie()->filled()->alpha, 0.01f);
  f.run(250);
  EXPECT_GT(b->sidePie()->filled()->alpha, 0.99f);
  f.run(3100);
  EXPECT_NEAR(b->sidePie()->x, x0 + BakeryStage::kRide, 0.5);
  auto heard = b->voices().played();
  ASSERT_GE(heard.size(), 2u);
  EXPECT_EQ(heard[heard.size() - 1], kDir + "you_made_an.mp3") << "the kind's clip follows when it ends";
  ASSERT_TRUE(f.runUntil([&] { return b->voices().played().back() == kDir + "plum.mp3"; }, 3000));
  ASSERT_TRUE(f.runUntil([&] { return b->pie() != nullptr; }, 3000));
  EXPECT_FALSE(b->machine()->isVisible);
  EXPECT_FLOAT_EQ(b->pie()->xScale, BakeryStage::kPieScale);
  EXPECT_EQ(b->voices().played().back(), kDir + "your_pie_is_ready_enjoy.mp3");

  // Taps before the pie may be tapped, and in each pause, eat nothing; every accepted tap eats
  // the piece whose id is next, whichever piece the finger is on.
  f.tapPie(*b, 0);
  f.run(100);
  EXPECT_EQ(b->bites(), 0);
  ASSERT_TRUE(f.runUntil([&] { return b->pieTappable(); }, 2100));
  const auto& ids = b->pie()->ids();
  for (int bite = 1; bite <= 4; ++bite) {
    SCOPED_TRACE(bite);
    std::size_t touched = 3;
    while (b->pie()->pieces()[touched]->alpha < 0.5f) --touched;
    f.tapPie(*b, touched);
    f.run(200);
    EXPECT_EQ(b->bites(), bite);
    for (std::size_t p = 0; p < 4; ++p) EXPECT_EQ(b->pie()->pieces()[p]->alpha < 0.5f, ids[p] <= bite);
    if (bite < 4) {
      f.tapPie(*b, touched == 0 ? 1 : 0);  // a piece still there, in the pause
      f.run(1000);
      EXPECT_EQ(b->bites(), bite);
      ASSERT_TRUE(f.runUntil([&] { return b->pieTappable(); }, 1000));
    }
  }
  f.run(1700);
  EXPECT_TRUE(f.reports.empty());
  f.run(400);
  ASSERT_EQ(f.reports.size(), 1u);
  EXPECT_TRUE(f.reports[0].is(kLevelCompleted));
}

TEST(Bakery, DropsThatMissFlyBackAndOnlyFarOnesRecord) {
  AlliterationFixture f;
  ASSERT_TRUE(f.start());
  // Straight to the bakery of this level.
  auto* b = f.bakeryStage();
  f.g->alliterationPlay()->tree()->isVisible = false;
  b->startPlay({});
  EXPECT_EQ(b->kind(), "apple") << "no kind given: an apple pie";
  auto home = b->localToContent(b->basketHome().x, b->basketHome().y);

  f.dragTo(*b->basket(), {home.x + 70, home.y - 60});
  f.run(300);
  EXPECT_EQ(f.wrong(), 0) << "a short release returns silently";
  EXPECT_FALSE(b->hintHand()->running()) << "the first touch stops the hint for the level";
  EXPECT_NEAR(b->basket()->x, b->basketHome().x, 0.5);
  f.run(3000);
  EXPECT_FLOAT_EQ(b->hintHand()->alpha, 0);

  f.dragTo(*b->basket(), {home.x + 300, home.y - 30});
  f.run(300);
  EXPECT_EQ(f.wrong(), 1);
  EXPECT_EQ(f.right(), 0);
  EXPECT_TRUE(b->basketDraggable());

  f.pour(*b);
  EXPECT_EQ(f.right(), 1);
  f.run(100);
  f.dragTo(*b->basket(), home);
  f.run(300);
  EXPECT_EQ(f.right(), 1) << "the poured basket takes no more touches";
  EXPECT_EQ(f.wrong(), 1);
}

TEST(Bakery, StopEndsTheMachineWhereverItIs) {
  AlliterationFixture f;
  auto b = f.bakery();
  b->startPlay({});
  f.pour(*b);
  f.run(2500);
  b->stop();
  EXPECT_EQ(b->pendingSteps(), 0u);
  EXPECT_FALSE(b->voices().playing());
  float x = b->sidePie()->x;
  f.run(20000);
  EXPECT_FLOAT_EQ(b->sidePie()->x, x);
  EXPECT_EQ(b->pie(), nullptr);
  EXPECT_TRUE(f.reports.empty());
  b->stop();
}

}  // namespace
}  // namespace lumora
