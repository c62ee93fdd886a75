// The synonyms scene played through touches: holds against taps, answers recorded at the
// release, the input lock, lives and the best wave, the settings read at the start, the
// options panel's guard, and lesson plans.
#include <gtest/gtest.h>

#include "SynonymsFixture.h"
#include "engine/display/Text.h"

namespace lumora {
namespace {

using test::kFirstSailingMs;
using test::SynonymsFixture;

TEST(SynonymsTouches, AHoldReadsTheWordAndATapFiresAtTheRelease) {
  SynonymsFixture f;
  ASSERT_TRUE(f.start());
  ASSERT_EQ(f.results("synonyms"), (std::vector<std::pair<long, long>>{{0, 0}}));
  auto fitting = f.lanes(true);

  // A finger held a second on a ship: nothing fires or counts, also after the lift.
  f.holdShip(fitting[0], 1100);
  f.driver->advance(600);
  EXPECT_FALSE(f.sunk(fitting[0]));
  EXPECT_FALSE(f.g->inputLocked());
  EXPECT_EQ(f.driver->findByName("cannonball"), nullptr);
  EXPECT_EQ(f.results("synonyms")[0], (std::pair<long, long>{0, 0}));
  EXPECT_FALSE(f.g->holdPending());

  // A shorter touch is a tap: recorded at the release, before the ball lands.
  f.holdShip(fitting[0], 500);
  EXPECT_EQ(f.results("synonyms")[0], (std::pair<long, long>{1, 0}));
  EXPECT_FALSE(f.g->holdPending());
  EXPECT_TRUE(f.g->inputLocked());
  EXPECT_FALSE(f.sunk(fitting[0]));
  // Touches while the ball flies do nothing at all: no shot, no record, no hold.
  f.tapShip(fitting[1]);
  f.holdShip(f.lanes(false)[0], 300);
  EXPECT_FALSE(f.g->holdPending());
  EXPECT_EQ(f.results("synonyms")[0], (std::pair<long, long>{1, 0}));
  ASSERT_TRUE(f.runUntil([&] { return f.sunk(fitting[0]); }, 3000));
  EXPECT_FALSE(f.g->inputLocked());
  EXPECT_FALSE(f.sunk(fitting[1]));

  // A wrong ship: recorded at the release, the boat hit, a life lost, the round replayed.
  f.tapShip(f.lanes(false)[0]);
  EXPECT_EQ(f.results("synonyms")[0], (std::pair<long, long>{1, 1}));
  ASSERT_TRUE(f.runUntil([&] { return f.g->lives() == 2; }, 3000));
  EXPECT_FLOAT_EQ(f.g->boat()->alpha, 0);
  ASSERT_TRUE(f.waitSailing());
  EXPECT_FLOAT_EQ(f.g->boat()->alpha, 1);
  EXPECT_EQ(f.g->wave(), 1);
  EXPECT_EQ(f.lanes(true).size(), 2u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_FALSE(f.sunk(i));
}

TEST(SynonymsTouches, ASailingEndingWhileABallFliesLeavesTheRoundToTheShots) {
  SynonymsFixture f;
  ASSERT_TRUE(f.start());
  // Fire 200 ms before the ships arrive: the ball is still in the air when they do.
  f.driver->advance(f.g->flightTime() - 200);
  ASSERT_EQ(f.g->lives(), 3);
  auto fitting = f.lanes(true);
  f.tapShip(fitting[0]);
  f.driver->advance(250);
  ASSERT_FALSE(f.sunk(fitting[0]));
  float stoppedAt = f.g->ships()[fitting[1]].group->x;
  ASSERT_TRUE(f.runUntil([&] { return f.sunk(fitting[0]); }, 3000));
  f.driver->advance(3000);
  // Nothing crashed: the ships stay where they stopped, and the round waits for the shots.
  EXPECT_EQ(f.g->lives(), 3);
  EXPECT_FALSE(f.g->inputLocked());
  EXPECT_TRUE(f.g->boat()->isVisible);
  EXPECT_FLOAT_EQ(f.g->ships()[fitting[1]].group->x, stoppedAt);
  f.tapShip(fitting[1]);
  ASSERT_TRUE(f.runUntil([&] { return f.sunk(fitting[1]); }, 3000));
  EXPECT_TRUE(f.g->inputLocked());  // the round is won
  EXPECT_EQ(f.g->lives(), 3);
}

TEST(SynonymsTouches, TheOptionsPanelIsRefusedWhileABallFliesAndPausesTheSea) {
  SynonymsFixture f;
  ASSERT_TRUE(f.start());
  f.tapShip(f.lanes(true)[0]);
  ASSERT_TRUE(f.g->inputLocked());
  ASSERT_TRUE(f.driver->tapName(OptionsOverlay::kButtonName));
  EXPECT_FALSE(f.g->options()->isOpen());
  ASSERT_TRUE(f.runUntil([&] { return !f.g->inputLocked(); }, 3000));

  ASSERT_TRUE(f.driver->tapName(OptionsOverlay::kButtonName));
  ASSERT_TRUE(f.g->options()->isOpen());
  EXPECT_EQ(f.g->options()->labels(), (std::vector<std::string>{"On", "On", "Normal"}));
  EXPECT_NE(f.driver->findByText("Changes will be applied on the next wave"), nullptr);
  float shipX = f.g->ships()[0].group->x;
  f.driver->advance(2000);
  EXPECT_TRUE(f.g->paused());
  EXPECT_FLOAT_EQ(f.g->ships()[0].group->x, shipX);

  // Both families off: refused with the toast; antonyms only and a slow speed: stored.
  f.g->options()->advanceRow(0);
  f.g->options()->advanceRow(1);
  EXPECT_FALSE(f.g->options()->save());
  f.driver->advance(200);
  EXPECT_NE(f.driver->findByText("One game must be set to On"), nullptr);
  f.g->options()->advanceRow(1);
  f.g->options()->advanceRow(2);
  EXPECT_TRUE(f.g->options()->save());
  EXPECT_EQ(f.stored("synonyms_type1"), "false");
  EXPECT_EQ(f.stored("synonyms_type2"), "true");
  EXPECT_EQ(f.stored("synonyms_speed"), "fast");
  EXPECT_DOUBLE_EQ(f.g->baseFlightTime(), 12000);
  EXPECT_DOUBLE_EQ(f.g->flightTime(), 20000);  // the running wave keeps its time
  EXPECT_FALSE(f.g->paused());

  // The next prompts are antonyms.
  ASSERT_TRUE(f.winRound());
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(f.waitSailing());
    EXPECT_EQ(f.g->prompt()->mode, synonyms::Mode::Antonyms);
    EXPECT_NE(f.driver->findByText("Shoot the antonyms of " + f.g->prompt()->word), nullptr);
    ASSERT_TRUE(f.winRound());
  }
}

TEST(SynonymsWaves, EveryWonRoundIsAWaveAndSailsFaster) {
  SynonymsFixture f;
  f.settings().setValue("exp_1", 0);  // no level-up on the way
  ASSERT_TRUE(f.start());
  const double expected[] = {20000, 19700, 19250, 18650, 17900};
  for (int wave = 1; wave <= 5; ++wave) {
    SCOPED_TRACE(wave);
    ASSERT_EQ(f.g->wave(), wave);
    EXPECT_DOUBLE_EQ(f.g->flightTime(), expected[wave - 1]);
    auto caption = f.driver->findByName("promptCaption");
    ASSERT_NE(caption, nullptr);
    ASSERT_TRUE(f.winRound());
    ASSERT_TRUE(f.waitSailing());
  }
  EXPECT_EQ(f.settings().getValue("exp_1", 10).numberOr(-1), 5);
  EXPECT_EQ(f.results("synonyms")[0], (std::pair<long, long>{10, 0}));
}

TEST(SynonymsLives, TheFourthLossEndsTheRunAndTheBestWaveIsKeptAsANumber) {
  struct Case {
    const char* stored;  // the best wave on disk before the visit
    int wonRounds;       // the run ends at wave wonRounds + 1
    const char* shown;
    const char* after;   // on disk after the run
  };
  const Case cases[] = {
      {"2", 2, "New High Score! Wave 3!", "3"},
      {"2", 1, "High Score: Wave 2", "2"},
      {"10", 1, "High Score: Wave 10", "10"},
      {"lots", 1, "New High Score! Wave 2!", "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    SynonymsFixture::Options o;
    o.files = {{"synonyms_high1", c.stored}};
    SynonymsFixture f(o);
    f.settings().setValue("exp_1", 0);
    ASSERT_TRUE(f.start());
    for (int i = 0; i < c.wonRounds; ++i) {
      ASSERT_TRUE(f.winRound());
      ASSERT_TRUE(f.waitSailing());
    }
    int wave = f.g->wave();
    for (int lost = 1; lost <= 3; ++lost) {
      f.shootWrong();
      f.driver->advance(500);
      for (int i = 0; i < 3; ++i) {
        auto icon = f.driver->findByName("lifeIcon" + std::to_string(i + 1), false);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->alpha > 0.5f, i < 3 - lost) << "icon " << i + 1;
      }
      ASSERT_TRUE(f.waitSailing());
      EXPECT_EQ(f.g->wave(), wave);  // a lost life replays the wave
    }
    f.shootWrong();
    f.driver->advance(800);
    f.shot(std::string("out_of_lives_") + c.after);
    EXPECT_NE(f.driver->findByText("Out of lives!"), nullptr);
    EXPECT_NE(f.driver->findByText(c.shown), nullptr);
    bool newBest = std::string(c.shown).starts_with("New");
    EXPECT_EQ(f.driver->findByText("You got to Wave " + std::to_string(wave)) != nullptr, !newBest);
    EXPECT_EQ(f.readFile("synonyms_high1.txt"), c.after);
    EXPECT_TRUE(f.g->inputLocked());
    EXPECT_FALSE(f.g->options()->button()->isVisible);

    // 4500 ms later a new run at wave 1, without the intro or the instructions.
    ASSERT_TRUE(f.waitSailing(4500 + 250 + 2500 + 200));
    EXPECT_FALSE(f.g->introShowing());
    EXPECT_EQ(f.g->lives(), 3);
    EXPECT_EQ(f.g->wave(), 1);
    EXPECT_DOUBLE_EQ(f.g->flightTime(), 20000);
    EXPECT_FLOAT_EQ(f.g->boat()->alpha, 1);
    for (int i = 1; i <= 3; ++i) EXPECT_FLOAT_EQ(f.driver->findByName("lifeIcon" + std::to_string(i))->alpha, 1);
  }
}

TEST(SynonymsLives, ShipsReachingTheBoatCostALifeAndRecordNothing) {
  SynonymsFixture::Options o;
  o.files = {{"synonyms_speed1", "fast"}};
  SynonymsFixture f(o);
  ASSERT_TRUE(f.start());
  EXPECT_DOUBLE_EQ(f.g->flightTime(), 12000);
  ASSERT_TRUE(f.runUntil([&] { return f.g->lives() == 2; }, 12500));
  EXPECT_TRUE(f.g->paused());
  EXPECT_TRUE(f.g->inputLocked());
  EXPECT_FALSE(f.g->boat()->isVisible);
  for (const auto& ship : f.g->ships()) EXPECT_TRUE(ship.group->isVisible);  // the ships stay
  EXPECT_EQ(f.results("synonyms")[0], (std::pair<long, long>{0, 0}));
  ASSERT_TRUE(f.waitSailing(2500 + 250 + 2500 + 200));
  EXPECT_TRUE(f.g->boat()->isVisible);
}

TEST(SynonymsSettings, TheKeysAreReadWhenTheVisitStartsAndEditedFilesFallBack) {
  {
    SynonymsFixture f;
    ASSERT_TRUE(f.enter("synonyms"));
    EXPECT_EQ(f.stored("synonyms_high"), "1");
    EXPECT_EQ(f.stored("synonyms_type1"), "true");
    EXPECT_EQ(f.stored("synonyms_type2"), "true");
    EXPECT_EQ(f.stored("synonyms_speed"), "normal");
  }
  SynonymsFixture::Options o;
  o.files = {{"synonyms_type11", "false"}, {"synonyms_type21", "false"}, {"synonyms_speed1", "slow"}};
  SynonymsFixture f(o);
  ASSERT_TRUE(f.start());
  EXPECT_DOUBLE_EQ(f.g->baseFlightTime(), 60000);
  EXPECT_EQ(f.readFile("synonyms_type11.txt"), "true");
  EXPECT_EQ(f.readFile("synonyms_type21.txt"), "true");
}

TEST(SynonymsLessonPlan, TheIntroAndCrashesCountAndWrongShotsDoNot) {
  SynonymsFixture f;
  f.settings().setValue("exp_1", 0);  // no level-up on the way
  f.lesson().plan = {{"synonyms", 3, 0}, {"time", 1, 0}};
  f.lesson().idx = 1;
  f.lesson().nextLesson();
  ASSERT_TRUE(f.runUntil([&] { return f.atRest("synonyms"); }, 3000));
  ASSERT_TRUE(f.findGame());
  ASSERT_TRUE(f.runUntil([&] { return f.g->introShowing(); }, 1000));
  EXPECT_EQ(f.lesson().plan[0].played, 0);
  ASSERT_TRUE(f.driver->tapName("introCover"));
  EXPECT_FALSE(f.g->introShowing());
  ASSERT_TRUE(f.waitSailing(kFirstSailingMs));
  EXPECT_EQ(f.lesson().plan[0].played, 1);  // the start after the intro

  f.shootWrong();
  ASSERT_TRUE(f.waitSailing());
  EXPECT_EQ(f.lesson().plan[0].played, 1);
  ASSERT_TRUE(f.runUntil([&] { return f.g->lives() == 1; }, 25000));  // a crash
  ASSERT_TRUE(f.waitSailing());
  EXPECT_EQ(f.lesson().plan[0].played, 2);
  ASSERT_TRUE(f.winRound());
  ASSERT_TRUE(f.waitSailing());
  EXPECT_EQ(f.lesson().plan[0].played, 3);
  // The fourth counted end moves the plan on.
  ASSERT_TRUE(f.winRound());
  ASSERT_TRUE(f.runUntil([&] { return f.atRest("time"); }, 8000));
  EXPECT_EQ(f.lesson().idx, 2);
}

TEST(SynonymsIntro, TheCardAndTheInstructionsComeOncePerVisit) {
  SynonymsFixture f;
  for (int visit = 1; visit <= 2; ++visit) {
    SCOPED_TRACE(visit);
    ASSERT_TRUE(f.enter("synonyms"));
    ASSERT_TRUE(f.findGame());
    f.driver->advance(300);
    EXPECT_FALSE(f.g->introShowing());  // the veil first
    f.driver->advance(200);
    ASSERT_TRUE(f.g->introShowing());
    EXPECT_NE(f.driver->findByText("Tap anywhere to play!"), nullptr);
    EXPECT_NE(f.driver->findByText("For example, happy is an antonym of sad."), nullptr);
    // Taps elsewhere than the card do nothing beneath it.
    f.driver->advance(2000);
    EXPECT_TRUE(f.g->ships().empty());
    ASSERT_TRUE(f.driver->tapName("introCover"));
    // The instructions, then the first prompt 9000 ms later.
    f.driver->advance(350 + 8800);
    EXPECT_EQ(f.driver->findByName("promptCaption"), nullptr);
    ASSERT_TRUE(f.runUntil([&] { return f.driver->findByName("promptCaption") != nullptr; }, 800));
    ASSERT_TRUE(f.waitSailing());
    f.g = nullptr;
    ASSERT_TRUE(f.toMenu());
  }
  EXPECT_EQ(f.results("synonyms").size(), 2u);
}

}  // namespace
}  // namespace lumora
