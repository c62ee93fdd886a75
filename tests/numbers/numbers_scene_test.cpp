// The numbers scene played through taps: answers recorded at the tap, waves and their flight
// times, lives, the settings read at the start, and lesson plans.
#include <gtest/gtest.h>

#include "NumbersFixture.h"
#include "engine/display/Text.h"

namespace lumora {
namespace {

using test::NumbersFixture;

TEST(NumbersShots, AnswersAreRecordedAtTheTapAndCrashesRecordNothing) {
  NumbersFixture f;
  ASSERT_TRUE(f.start());
  ASSERT_EQ(f.results("numbers").size(), 1u);  // the visit's play
  EXPECT_EQ(f.results("numbers")[0], (std::pair<long, long>{0, 0}));

  auto fitting = f.lanes(true);
  f.tapUfo(fitting[0]);
  // The laser has not landed yet, but the answer is in.
  EXPECT_FALSE(f.shotDown(fitting[0]));
  EXPECT_EQ(f.results("numbers")[0], (std::pair<long, long>{1, 0}));
  // Taps while the shot flies do nothing and record nothing.
  f.tapUfo(fitting[1]);
  f.tapUfo(f.lanes(false)[0]);
  EXPECT_EQ(f.results("numbers")[0], (std::pair<long, long>{1, 0}));
  ASSERT_TRUE(f.runUntil([&] { return f.shotDown(fitting[0]); }, 3000));
  EXPECT_FALSE(f.g->inputLocked());
  EXPECT_EQ(f.g->lives(), 3);

  // A wrong shot after one hit: recorded at the tap, costs a life, replays the whole round.
  int round = f.g->round();
  f.tapUfo(f.lanes(false)[0]);
  EXPECT_EQ(f.results("numbers")[0], (std::pair<long, long>{1, 1}));
  ASSERT_TRUE(f.runUntil([&] { return f.g->lives() == 2; }, 3000));
  ASSERT_TRUE(f.waitFlying());
  EXPECT_EQ(f.g->round(), round);
  EXPECT_EQ(f.lanes(true).size(), 2u);
  for (std::size_t i : f.lanes(true)) EXPECT_FALSE(f.shotDown(i));

  // UFOs that reach the ship record nothing, cost a life and replay the round.
  ASSERT_TRUE(f.runUntil([&] { return f.g->lives() == 1; }, 12000));
  EXPECT_TRUE(f.g->paused());
  EXPECT_EQ(f.results("numbers")[0], (std::pair<long, long>{1, 1}));
  ASSERT_TRUE(f.waitFlying());
  EXPECT_EQ(f.g->round(), round);
}

TEST(NumbersShots, AFlightEndingWhileAShotFliesLeavesTheRoundToTheShots) {
  NumbersFixture f;
  ASSERT_TRUE(f.start());
  float target = f.g->playerShip()->x + 190;
  // Fire just before the UFOs arrive: they stop at the ship, and nothing crashes.
  ASSERT_TRUE(f.runUntil([&] { return f.g->ufos()[0].group->x < target + 40; }, 12000));
  auto fitting = f.lanes(true);
  f.tapUfo(fitting[0]);
  ASSERT_TRUE(f.runUntil([&] { return f.shotDown(fitting[0]); }, 3000));
  f.driver->advance(1000);
  EXPECT_EQ(f.g->lives(), 3);
  EXPECT_FALSE(f.g->inputLocked());
  int round = f.g->round();
  f.tapUfo(fitting[1]);
  ASSERT_TRUE(f.runUntil([&] { return f.g->round() == round + 1; }, 3000));
}

TEST(NumbersShots, OptionsOpenedBeforeTheReplayHoldItUntilTheyClose) {
  NumbersFixture f;
  ASSERT_TRUE(f.start());
  f.shootWrong();
  ASSERT_EQ(f.g->lives(), 2);
  // The button is still up in the second before the replay: open the panel then.
  auto button = f.g->options()->button();
  ASSERT_TRUE(button->isVisible);
  auto c = button->contentBounds().center();
  f.driver->tap(c.x, c.y);
  ASSERT_TRUE(f.g->options()->isOpen());
  auto* group = f.g->options()->button()->parent();
  auto panel = f.driver->findByName(OptionsOverlay::kGroupName);
  auto old = f.g->ufos().empty() ? nullptr : f.g->ufos()[0].group;

  f.driver->advance(6000);
  // No new round launched behind the cover, and the panel is still the top of the view.
  EXPECT_EQ(f.g->ufos().empty() ? nullptr : f.g->ufos()[0].group, old);
  EXPECT_EQ(group->children().back(), panel);
  // Two taps where the exit control is, and a tap on the top lane, reach nothing of the game.
  auto exit = f.g->exitUI()->contentBounds().center();
  f.driver->tap(exit.x, exit.y);
  f.driver->advance(100);
  f.driver->tap(exit.x, exit.y);
  f.driver->advance(800);
  EXPECT_EQ(f.scenes().currentName(), "numbers");
  EXPECT_EQ(f.results("numbers")[0], (std::pair<long, long>{0, 1}));

  f.tapButtonNamed("optionsCancel");
  ASSERT_FALSE(f.g->options()->isOpen());
  ASSERT_TRUE(f.waitFlying());
  // The replay came after the close, and its UFOs lie under the rule caption only.
  EXPECT_EQ(f.g->lives(), 2);
  EXPECT_EQ(group->children().back()->name, "ruleCaption");
  EXPECT_LT(group->indexOf(f.g->exitUI().get()), group->indexOf(f.g->ufos()[0].group.get()));
}

TEST(NumbersShips, TheCaptionFitsBetweenTheCornerControlsOnEveryScreen) {
  for (auto [w, h] : {std::pair{1200, 800}, std::pair{1024, 768}, std::pair{2400, 1080}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    NumbersFixture::Options o;
    o.width = w;
    o.height = h;
    NumbersFixture f(o);
    ASSERT_TRUE(f.enter("numbers"));
    f.findGame();
    f.driver->advance(500);
    auto caption = f.driver->findByText("Pick your spaceship!");
    ASSERT_NE(caption, nullptr);
    auto text = caption->contentBounds();
    auto exit = f.g->exitUI()->contentBounds();
    EXPECT_LT(text.xMax, exit.xMin);
    EXPECT_GT(text.xMin, f.app->screenLeft + 110);
    EXPECT_NEAR((text.xMin + text.xMax) / 2, f.app->screenMiddleX, 2);
  }
}

TEST(NumbersWaves, ThreeWonRoundsMakeAWaveAndEachWaveFliesFaster) {
  NumbersFixture f;
  ASSERT_TRUE(f.start(4));
  const double expected[] = {9500, 8500, 7000, 5000, 4750, 4750};
  for (int wave = 1; wave <= 6; ++wave) {
    SCOPED_TRACE(wave);
    int rule = f.g->rule();
    for (int round = 1; round <= 3; ++round) {
      ASSERT_EQ(f.g->wave(), wave);
      ASSERT_EQ(f.g->round(), round);
      EXPECT_DOUBLE_EQ(f.g->flightTime(), expected[wave - 1]);
      EXPECT_EQ(f.g->rule(), rule);  // one rule a wave
      ASSERT_TRUE(f.winRound());
      ASSERT_TRUE(f.waitFlying());
    }
    EXPECT_NE(f.g->rule(), rule);  // a new wave, a new rule
  }
  // Three points a wave: 10 + 3 = 13 levels up at the end of wave 1 (the reward screen comes
  // and goes), and 0 + 5 x 3 = 15 again at the end of wave 6.
  EXPECT_EQ(f.rewardsSeen, 2);
  EXPECT_EQ(f.settings().getValue("exp_1", 10).numberOr(-1), 0);
  EXPECT_EQ(f.results("numbers")[0].first, 36);
  EXPECT_EQ(f.results("numbers")[0].second, 0);
}

TEST(NumbersLives, TheFourthLossEndsTheRunAndPlayStartsAgainAtWaveOne) {
  NumbersFixture f;
  ASSERT_TRUE(f.start(5));
  ASSERT_TRUE(f.winRound());
  ASSERT_TRUE(f.waitFlying());
  ASSERT_EQ(f.g->round(), 2);
  for (int lost = 1; lost <= 3; ++lost) {
    f.shootWrong();
    EXPECT_EQ(f.g->lives(), 3 - lost);
    f.driver->advance(500);
    // The icons go one by one, from the right.
    for (int i = 0; i < 3; ++i) {
      auto icon = f.driver->findByName("lifeIcon" + std::to_string(i + 1), false);
      ASSERT_NE(icon, nullptr);
      EXPECT_EQ(icon->alpha > 0.5f, i < 3 - lost) << "icon " << i + 1;
    }
    ASSERT_TRUE(f.waitFlying());
    EXPECT_EQ(f.g->round(), 2);
  }
  // After three losses no icon is left and play goes on; the fourth ends the run.
  f.shootWrong();
  f.driver->advance(800);
  EXPECT_NE(f.driver->findByText("Out of lives!"), nullptr);
  EXPECT_TRUE(f.g->inputLocked());
  ASSERT_TRUE(f.waitFlying());
  EXPECT_EQ(f.g->lives(), 3);
  EXPECT_EQ(f.g->wave(), 1);
  EXPECT_EQ(f.g->round(), 1);
  EXPECT_EQ(f.g->ship(), 5);
  EXPECT_FLOAT_EQ(f.g->playerShip()->alpha, 1);
  for (int i = 1; i <= 3; ++i) EXPECT_FLOAT_EQ(f.driver->findByName("lifeIcon" + std::to_string(i))->alpha, 1);
}

TEST(NumbersSettings, AnEditedFileWithNoFamilyFallsBackAndAnUnknownSpeedFliesFast) {
  NumbersFixture::Options o;
  o.files = {{"numbers_type11", "false"}, {"numbers_type21", "false"}, {"numbers_type31", "false"},
             {"numbers_speed1", "warp"}};
  NumbersFixture f(o);
  ASSERT_TRUE(f.start());
  EXPECT_DOUBLE_EQ(f.g->baseFlightTime(), 6000);
  EXPECT_EQ(f.readFile("numbers_speed1.txt"), "warp");
  for (const char* k : {"numbers_type11.txt", "numbers_type21.txt", "numbers_type31.txt"})
    EXPECT_EQ(f.readFile(k), "true") << k;
  EXPECT_GE(f.g->rule(), 1);
  EXPECT_LE(f.g->rule(), 6);
}

TEST(NumbersSettings, OnlyOddEvenAlternatesTheRules) {
  NumbersFixture::Options o;
  o.files = {{"numbers_type21", "false"}, {"numbers_type31", "false"}, {"numbers_speed1", "fast"}};
  NumbersFixture f(o);
  ASSERT_TRUE(f.start());
  EXPECT_DOUBLE_EQ(f.g->flightTime(), 6000);
  std::vector<int> rules;
  for (int wave = 1; wave <= 3; ++wave) {
    rules.push_back(f.g->rule());
    for (int round = 1; round <= 3; ++round) {
      ASSERT_TRUE(f.winRound());
      ASSERT_TRUE(f.waitFlying());
    }
  }
  EXPECT_TRUE(rules == (std::vector<int>{1, 2, 1}) || rules == (std::vector<int>{2, 1, 2}));
}

TEST(NumbersLessonPlan, TheShipChoiceAndEachWaveCountAndTheExitRefuses) {
  NumbersFixture f;
  f.settings().setValue("exp_1", 0);  // no level-up on the way
  f.lesson().plan = {{"numbers", 1, 0}, {"time", 1, 0}};
  f.lesson().idx = 1;
  f.lesson().nextLesson();
  ASSERT_TRUE(f.runUntil([&] { return f.atRest("numbers"); }, 3000));
  ASSERT_TRUE(f.findGame());
  ASSERT_TRUE(f.driver->tapName("ship2"));
  ASSERT_TRUE(f.waitFlying());
  EXPECT_EQ(f.lesson().plan[0].played, 1);  // the start after the ship choice

  // The exit control refuses while the plan runs.
  auto exit = f.g->exitUI()->contentBounds().center();
  f.driver->tap(exit.x, exit.y);
  f.driver->advance(100);
  f.driver->tap(exit.x, exit.y);
  f.driver->advance(300);
  EXPECT_NE(f.driver->findByText("Can't exit while following a Lesson Plan"), nullptr);
  f.driver->advance(1000);
  EXPECT_EQ(f.scenes().currentName(), "numbers");

  // Rounds inside the wave do not count; a lost life does not either.
  ASSERT_TRUE(f.waitFlying());
  ASSERT_TRUE(f.winRound());
  ASSERT_TRUE(f.waitFlying());
  f.shootWrong();
  ASSERT_TRUE(f.waitFlying());
  ASSERT_TRUE(f.winRound());
  ASSERT_TRUE(f.waitFlying());
  EXPECT_EQ(f.lesson().plan[0].played, 1);
  // The wave's end counts 2 > 1: the plan moves on to the next game.
  ASSERT_TRUE(f.winRound());
  ASSERT_TRUE(f.runUntil([&] { return f.atRest("time"); }, 8000));
  EXPECT_EQ(f.lesson().idx, 2);
}

}  // namespace
}  // namespace lumora
