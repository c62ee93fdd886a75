// The car race from the menu: a whole race played by taps with screenshots along the way, and
// a hundred visits in one run that leave no objects, timers or tweens behind.
#include <gtest/gtest.h>

#include "PlaceFixture.h"

namespace lumora {
namespace {

using test::PlaceFixture;

TEST(PlacePlay, ARaceFromTheMenuWithScreenshots) {
  PlaceFixture f;
  f.nextRewardIsABackground();
  int taken = 0;
  auto shot = [&](const std::string& name) {
    EXPECT_TRUE(f.shot("place_" + name)) << name;
    ++taken;
  };

  ASSERT_TRUE(f.driver->tapName("tile_place"));
  ASSERT_TRUE(f.runUntil([&] { return f.atRest("place"); }, 3000));
  ASSERT_TRUE(f.findGame());
  f.driver->advance(300);
  shot("1_pick");
  // Taps on the road, a drag across it and two taps near the exit change nothing.
  f.driver->tap(300, 80);
  f.driver->drag(100, 700, 900, 200, 300);
  ASSERT_TRUE(f.driver->tapName("car3"));
  f.driver->advance(300);
  shot("2_to_lane");
  ASSERT_TRUE(f.waitDriving());
  f.driver->advance(1000);
  shot("3_driving");

  ASSERT_TRUE(f.waitQuestion());
  shot("4_question");
  // The speak button says the question again; the wheels stay.
  ASSERT_TRUE(f.driver->tapName("speakButton"));
  EXPECT_TRUE(f.g->questionUp());
  f.tapObject(f.g->wheels()[f.wheelIndex(false)].button);
  f.driver->advance(700);
  shot("5_wrong");
  ASSERT_TRUE(f.waitDriving(3000));
  f.tapObject(f.g->options()->button());
  f.driver->advance(100);
  shot("6_options");
  ASSERT_TRUE(f.driver->tapName("optionsCancel"));

  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(f.answer(true));
    if (i == 0) {
      f.driver->advance(500);
      shot("7_right");
    }
    f.stepDone();
  }
  ASSERT_TRUE(f.g->raceOver());
  f.driver->advance(700);
  shot("8_won");
  ASSERT_TRUE(f.runUntil([&] { return f.rewardScreen() != nullptr; }, 4000));
  ASSERT_TRUE(f.runUntil([&] { return f.rewardScreen() == nullptr; }, 5000));
  ASSERT_TRUE(f.waitDriving());
  shot("9_next_race");

  // Two taps on the exit control while the cars drive: back to the menu.
  auto exit = f.g->exitUI()->contentBounds().center();
  f.driver->tap(exit.x, exit.y);
  f.driver->advance(100);
  f.driver->tap(exit.x, exit.y);
  f.g = nullptr;
  ASSERT_TRUE(f.runUntil([&] { return f.atRest("selectLevel"); }, 2000));
  EXPECT_EQ(f.game<PlaceGame>("place"), nullptr);
  EXPECT_EQ(f.results("place")[0], (std::pair<long, long>{5, 1}));
  EXPECT_EQ(taken, 9);
}

TEST(PlacePlay, TheHeadlessScriptFromTheMenuTileWinsARace) {
  PlaceFixture f;
  eng::ScriptResult r = f.runScriptFile(std::filesystem::path(LUMORA_TEST_DATA) / "race_from_menu.script");
  ASSERT_TRUE(r.ok) << "line " << r.line << ": " << r.message;
  for (const char* name : {"pick.png", "question.png", "options.png", "won.png"}) {
    EXPECT_TRUE(f.isPng(f.shotsDir() / name)) << name;
  }
  EXPECT_EQ(f.results("place")[0], (std::pair<long, long>{5, 1}));
}

TEST(PlacePlay, AHundredVisitsLeaveNoObjectsTimersOrTweensBehind) {
  PlaceFixture f;
  // Visits that leave at different moments: on the pick screen, while the car moves to its
  // lane, while driving, with a question up, during a step, with the panel open, at a race's end.
  auto visit = [&](int kind) {
    ASSERT_TRUE(f.enter("place"));
    ASSERT_TRUE(f.findGame());
    if (kind > 0) {
      ASSERT_TRUE(f.driver->tapName("car" + std::to_string(kind % 3 + 1)));
      f.driver->advance(kind == 1 ? 300 : 0);
    }
    if (kind >= 2) {
      ASSERT_TRUE(f.waitDriving());
    }
    if (kind == 3) {
      ASSERT_TRUE(f.waitQuestion());
    }
    if (kind == 4) {
      ASSERT_TRUE(f.answer(true));
    }
    if (kind == 5) f.tapObject(f.g->options()->button());
    if (kind == 6) {
      f.settings().setValue("places_difficulty1", "hard");
      f.g->options()->open();
      ASSERT_TRUE(f.g->options()->save());
      f.finishRace(false);
    }
    f.driver->advance(100);
    f.g = nullptr;
    ASSERT_TRUE(f.toMenu());
  };

  auto [before, after] = f.repeatVisits(visit, 7);
  if (HasFatalFailure()) return;
  f.expectSame(before, after);
  EXPECT_EQ(f.scenes().madeScenes().size(), 1u);  // the menu alone
  EXPECT_EQ(f.results("place").size(), 107u);
}

}  // namespace
}  // namespace lumora
