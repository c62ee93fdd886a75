// The numbers game from the menu: a whole wave played by taps with screenshots along the way,
// and a hundred visits in one run that leave no objects, timers or tweens behind.
#include <gtest/gtest.h>

#include "NumbersFixture.h"

namespace lumora {
namespace {

using test::NumbersFixture;

TEST(NumbersPlay, AWholeWaveFromTheMenuWithScreenshots) {
  NumbersFixture f;
  f.nextRewardIsABackground();
  std::vector<std::string> taken;
  auto shot = [&](const std::string& name) {
    EXPECT_TRUE(f.shot(name)) << name;
    taken.push_back(name);
  };

  ASSERT_TRUE(f.driver->tapName("tile_numbers"));
  ASSERT_TRUE(f.runUntil([&] { return f.atRest("numbers"); }, 3000));
  ASSERT_TRUE(f.findGame());
  EXPECT_EQ(f.results("numbers").size(), 1u);
  f.driver->advance(300);
  EXPECT_NE(f.driver->findByText("Pick your spaceship!"), nullptr);
  shot("1_pick_ship");

  ASSERT_TRUE(f.driver->tapName("ship3"));
  f.driver->advance(2200);
  EXPECT_NE(f.driver->findByText("Lives:"), nullptr);
  shot("2_rule");
  ASSERT_TRUE(f.waitFlying());
  f.driver->advance(1500);
  shot("3_flying");

  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    auto fitting = f.lanes(true);
    f.tapUfo(fitting[0]);
    if (round == 1) {
      f.driver->advance(330);
      shot("4_laser");
    }
    ASSERT_TRUE(f.runUntil([&] { return f.shotDown(fitting[0]); }, 3000));
    if (round == 1) {
      f.driver->advance(150);
      shot("5_hit");
    }
    f.tapUfo(fitting[1]);
    ASSERT_TRUE(f.runUntil([&] { return f.shotDown(fitting[1]); }, 3000));
    if (round == 1) {
      f.driver->advance(700);
      shot("6_praise");
    }
    if (round < 3) ASSERT_TRUE(f.waitFlying());
  }
  EXPECT_TRUE(f.g->waveComplete());
  // The wave's end levels the child up (10 + 3): the reward screen, then wave 2.
  ASSERT_TRUE(f.runUntil([&] { return f.rewardScreen() != nullptr; }, 3000));
  f.driver->advance(1000);
  shot("7_reward");
  ASSERT_TRUE(f.runUntil([&] { return f.rewardScreen() == nullptr; }, 5000));
  f.driver->advance(1200);
  EXPECT_NE(f.driver->findByText("Wave 2"), nullptr);
  shot("8_wave2");
  ASSERT_TRUE(f.waitFlying());
  EXPECT_EQ(f.g->wave(), 2);

  // The options panel over the game.
  ASSERT_TRUE(f.driver->tapName(OptionsOverlay::kButtonName));
  f.driver->advance(100);
  shot("9_options");
  ASSERT_TRUE(f.driver->tapName("optionsCancel"));

  // A crash: the UFOs reach the ship.
  ASSERT_TRUE(f.runUntil([&] { return f.g->lives() == 2; }, 12000));
  f.driver->advance(200);
  shot("10_crash");

  // Two taps on the exit control: back to the menu, the results kept.
  ASSERT_TRUE(f.runUntil([&] { return f.flying(); }, 5000));
  auto exit = f.g->exitUI()->contentBounds().center();
  f.driver->tap(exit.x, exit.y);
  f.driver->advance(100);
  f.driver->tap(exit.x, exit.y);
  f.g = nullptr;
  ASSERT_TRUE(f.runUntil([&] { return f.atRest("selectLevel"); }, 2000));
  EXPECT_EQ(f.game<NumbersGame>("numbers"), nullptr);
  EXPECT_EQ(f.results("numbers")[0], (std::pair<long, long>{6, 0}));
  EXPECT_EQ(taken.size(), 10u);
}

TEST(NumbersPlay, AHundredVisitsLeaveNoObjectsTimersOrTweensBehind) {
  NumbersFixture f;
  // Visits that leave at different moments: on the ship choice, while announcing, while the
  // UFOs fly, with a shot in flight, right after a crash, with the options panel open.
  auto visit = [&](int kind) {
    ASSERT_TRUE(f.enter("numbers"));
    ASSERT_TRUE(f.findGame());
    if (kind > 0) {
      ASSERT_TRUE(f.driver->tapName("ship" + std::to_string(kind % 5 + 1)));
      f.driver->advance(kind == 1 ? 1500 : 0);
    }
    if (kind >= 2) ASSERT_TRUE(f.waitFlying());
    if (kind == 3) f.tapUfo(f.lanes(true)[0]);
    if (kind == 4) f.runUntil([&] { return f.g->lives() == 2; }, 12000);
    if (kind == 5) ASSERT_TRUE(f.driver->tapName(OptionsOverlay::kButtonName));
    f.driver->advance(100);
    f.g = nullptr;
    ASSERT_TRUE(f.toMenu());
  };

  auto [before, after] = f.repeatVisits(visit, 6);
  if (HasFatalFailure()) return;
  f.expectSame(before, after);
  EXPECT_EQ(f.scenes().madeScenes().size(), 1u);  // the menu alone
  EXPECT_EQ(f.results("numbers").size(), 106u);
}

}  // namespace
}  // namespace lumora
