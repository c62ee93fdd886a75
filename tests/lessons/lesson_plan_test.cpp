// Lesson plans: counting plays, moving on with the cross-fade and the removal of the scene that
// was left, the banners, the finish, the Builder's file, and a plan played end to end.
#include <gtest/gtest.h>

#include "LessonFixture.h"
#include "engine/display/Image.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsService.h"
#include "engine/scene/Scene.h"
#include "toolkit/qel.h"

namespace lumora::test {
namespace {

std::shared_ptr<eng::Image> banner(LessonFixture& f, const std::string& name) {
  return f.driver->findByImage("images/core/" + name + ".png");
}

// ---- Counting ----

TEST(LessonCounting, AnEntryMovesOnAtTheCallThatBringsPlaysToCountPlusOne) {
  for (int count : {1, 2, 5, 99}) {
    LessonFixture f;
    Lesson& lesson = *f.lesson;
    lesson.plan = {{"numbers", count, 0}, {"time", 1, 0}};
    lesson.idx = 1;
    for (int call = 1; call <= count; ++call) {
      ASSERT_FALSE(lesson.checkLessonPlan("numbers")) << "count " << count << " call " << call;
    }
    EXPECT_EQ(lesson.plan[0].played, count);
    EXPECT_TRUE(lesson.checkLessonPlan("numbers")) << "count " << count;
    EXPECT_EQ(lesson.idx, 2);
    EXPECT_EQ(lesson.plan[0].played, count + 1);
    EXPECT_EQ(lesson.plan[1].played, 0);
  }
}

TEST(LessonCounting, TheCountGoesToTheCurrentEntryWhicheverGameCalls) {
  LessonFixture f;
  Lesson& lesson = *f.lesson;
  lesson.plan = {{"numbers", 2, 0}, {"time", 2, 0}};
  EXPECT_FALSE(lesson.checkLessonPlan("spelling"));
  EXPECT_FALSE(lesson.checkLessonPlan("time"));
  EXPECT_EQ(lesson.plan[0].played, 2);
  EXPECT_EQ(lesson.plan[1].played, 0);
  EXPECT_TRUE(lesson.checkLessonPlan(""));
}

TEST(LessonCounting, WithoutAPlanNothingCountsAndTheExitIsAllowed) {
  LessonFixture f;
  Lesson& lesson = *f.lesson;
  EXPECT_FALSE(lesson.hideExitButton());
  EXPECT_FALSE(lesson.isRunning());
  EXPECT_FALSE(lesson.checkLessonPlan("numbers"));
  EXPECT_EQ(lesson.idx, 1);
  EXPECT_TRUE(lesson.plan.empty());
  // Past the end of a plan nothing counts either.
  lesson.plan = {{"numbers", 1, 2}};
  lesson.idx = 2;
  EXPECT_TRUE(lesson.hideExitButton());
  EXPECT_FALSE(lesson.checkLessonPlan("numbers"));
  EXPECT_EQ(lesson.plan[0].played, 2);
}

TEST(LessonCounting, CountsAreKeptWithinOneTo99WhenAPlanStarts) {
  LessonFixture f;
  Lesson& lesson = *f.lesson;
  lesson.plan = {{"numbers", 250, 0}, {"time", 0, 0}};
  lesson.start();
  EXPECT_EQ(lesson.plan[0].count, 99);
  EXPECT_EQ(lesson.plan[1].count, 1);
}

// The three forms of a game's round function: a plain call counts one play, nextGame(true)
// and a story number do not.
TEST(LessonCounting, OnlyPlainRoundEndsCount) {
  struct Case {
    const char* form;
    NextGameArgs args;
    int playedAfter;
  };
  NextGameArgs noCount;
  noCount.noCount = true;
  NextGameArgs story;
  story.story = 3;
  const Case cases[] = {{"plain", NextGameArgs{}, 1}, {"true", noCount, 0}, {"story", story, 0}};
  for (const Case& c : cases) {
    LessonFixture f;
    Lesson& lesson = *f.lesson;
    lesson.plan = {{"reading", 1, 0}, {"time", 1, 0}};
    EXPECT_FALSE(lesson.roundEnd("reading", c.args)) << c.form;
    EXPECT_EQ(lesson.plan[0].played, c.playedAfter) << c.form;
    // A second call of the same form: only the plain form reaches count + 1 and moves on.
    bool moved = lesson.roundEnd("reading", c.args);
    EXPECT_EQ(moved, c.playedAfter == 1) << c.form;
    EXPECT_EQ(lesson.idx, moved ? 2 : 1) << c.form;
  }
}

// ---- Moving on ----

TEST(LessonMove, GoesToTheNextGameWithA200msCrossFadeAndRemovesTheLeftSceneASecondLater) {
  LessonFixture f;
  Lesson& lesson = *f.lesson;
  lesson.plan = {{"numbers", 1, 0}, {"time", 1, 0}};
  lesson.idx = 1;
  lesson.start();
  f.driver->advance(300);
  ASSERT_EQ(f.driver->currentScene(), "numbers");
  // The first round counted one play when the game showed; this round end moves on.
  EXPECT_EQ(lesson.plan[0].played, 1);
  eng::physicsOf(f.engine()).setGravity(0, 0);

  f.app->callNextGame();
  EXPECT_EQ(lesson.idx, 2);
  EXPECT_EQ(f.scenes().currentName(), "time");
  EXPECT_TRUE(f.scenes().inTransition());
  auto g = eng::physicsOf(f.engine()).gravity();
  EXPECT_FLOAT_EQ(g.first, 0);
  EXPECT_FLOAT_EQ(g.second, 4);

  f.driver->advance(100);  // half-way through the cross-fade
  EXPECT_TRUE(f.scenes().inTransition());
  float inAlpha = f.scenes().getScene("time")->view()->alpha;
  EXPECT_GT(inAlpha, 0.2f);
  EXPECT_LT(inAlpha, 0.8f);
  f.driver->advance(150);  // 250 ms: the cross-fade is over
  EXPECT_FALSE(f.scenes().inTransition());
  EXPECT_EQ(f.scenes().getScene("time")->view()->alpha, 1.f);

  f.driver->advance(600);  // 850 ms after the move: the left game is still made
  EXPECT_TRUE(f.made("numbers"));
  f.driver->advance(250);  // 1100 ms
  EXPECT_FALSE(f.made("numbers"));
  EXPECT_TRUE(f.made("time"));
  EXPECT_TRUE(f.made("selectLevel"));
}

TEST(LessonMove, TheMenuIsNeverRemovedAndTheStartBannerRisesAndGoes) {
  LessonFixture f;
  Lesson& lesson = *f.lesson;
  lesson.plan = {{"numbers", 3, 0}};
  lesson.start();
  auto img = banner(f, "lesson_start");
  ASSERT_TRUE(img);
  EXPECT_FLOAT_EQ(img->width(), 600);
  EXPECT_FLOAT_EQ(img->height(), 140);
  EXPECT_FLOAT_EQ(img->y, static_cast<float>(f.app->screenBottom) + 10 + 70);  // just below the screen
  f.driver->advance(600);
  EXPECT_NEAR(img->y, f.app->screenMiddleY, 1.0);
  EXPECT_EQ(img->alpha, 1.f);
  f.driver->advance(1500);  // 2100 ms: faded and removed
  EXPECT_TRUE(img->isRemoved());
  EXPECT_TRUE(f.made("selectLevel"));
  EXPECT_EQ(f.driver->currentScene(), "numbers");
}

TEST(LessonMove, TwoNeighbouringEntriesOfOneGameGoOnInTheSameScene) {
  LessonFixture f;
  Lesson& lesson = *f.lesson;
  lesson.plan = {{"time", 1, 0}, {"time", 2, 0}, {"numbers", 1, 0}};
  lesson.start();
  f.driver->advance(300);
  ASSERT_EQ(f.driver->currentScene(), "time");
  auto st = f.states["time"].lock();
  ASSERT_TRUE(st);
  int roundsBefore = st->rounds;
  f.app->callNextGame();  // ends entry 1
  EXPECT_EQ(lesson.idx, 2);
  f.driver->advance(100);
  // The game goes on: the next round started, counting the first play of entry 2.
  EXPECT_EQ(f.driver->currentScene(), "time");
  EXPECT_EQ(lesson.plan[1].played, 1);
  EXPECT_EQ(st->rounds, roundsBefore + 1);
  f.driver->advance(1200);
  EXPECT_TRUE(f.made("time"));  // the current scene is not removed
  f.app->callNextGame();
  f.app->callNextGame();  // entry 2 done
  f.driver->advance(300);
  EXPECT_EQ(f.driver->currentScene(), "numbers");
}

TEST(LessonMove, AnEntryWithoutASceneIsSkipped) {
  LessonFixture f;
  Lesson& lesson = *f.lesson;
  lesson.plan = {{"nosuchgame", 1, 0}, {"time", 1, 0}};
  lesson.start();
  EXPECT_EQ(lesson.idx, 2);
  f.driver->advance(300);
  EXPECT_EQ(f.driver->currentScene(), "time");
}

// ---- Finishing ----

TEST(LessonFinish, AfterTheLastEntryTheMenuReturnsAndTheFinishBannerShows500msLater) {
  LessonFixture f;
  Lesson& lesson = *f.lesson;
  lesson.plan = {{"numbers", 1, 0}};
  lesson.start();
  f.driver->advance(2500);  // past the start banner
  ASSERT_EQ(f.driver->currentScene(), "numbers");
  int shows = f.menuShows;

  f.app->callNextGame();  // the last entry is done
  EXPECT_TRUE(lesson.plan.empty());
  EXPECT_EQ(lesson.idx, 1);
  EXPECT_FALSE(lesson.hideExitButton());
  EXPECT_EQ(f.scenes().currentName(), "selectLevel");
  EXPECT_TRUE(f.scenes().inTransition());
  f.driver->advance(300);
  EXPECT_TRUE(f.scenes().inTransition());  // a 500 ms cross-fade
  EXPECT_FALSE(banner(f, "lesson_finish"));
  f.driver->advance(250);  // 550 ms
  EXPECT_FALSE(f.scenes().inTransition());
  EXPECT_EQ(f.menuShows, shows + 1);
  EXPECT_TRUE(banner(f, "lesson_finish"));
  // A round function that fires in the game left behind counts nothing.
  f.app->callNextGame();
  EXPECT_TRUE(lesson.plan.empty());
  f.driver->advance(2500);
  EXPECT_FALSE(banner(f, "lesson_finish"));
  EXPECT_TRUE(f.made("selectLevel"));
}

// ---- The hooks of a lesson activity ----

TEST(LessonActivity, ReportsProgressAndResultAndStaysInTheGameOnScreen) {
  LessonFixture f;
  Lesson& lesson = *f.lesson;
  std::vector<int> progress;
  int results = 0;
  lesson.classKitInUse = true;
  lesson.reportProgress = [&](const LessonPlanEntry& e) { progress.push_back(e.played); };
  lesson.reportResult = [&] {
    ++results;
    EXPECT_TRUE(lesson.plan.empty());  // reported after the plan was emptied
    lesson.fromClasskit = false;
  };
  // The child is already in the activity's game.
  f.scenes().gotoScene("reading");
  f.driver->advance(100);
  size_t visits = f.visits.size();
  lesson.plan = {{"reading", 2, 0}};
  lesson.fromClasskit = true;
  lesson.ckName = "reading";
  lesson.start();
  f.driver->advance(300);
  EXPECT_EQ(f.driver->currentScene(), "reading");
  EXPECT_EQ(f.visits.size(), visits);  // no new visit: the game goes on
  f.app->callNextGame();
  f.app->callNextGame();
  EXPECT_EQ(progress, (std::vector<int>{1, 2}));
  EXPECT_EQ(results, 0);
  f.app->callNextGame();
  EXPECT_EQ(progress, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(results, 1);
  EXPECT_FALSE(lesson.fromClasskit);
  // A plan from the Builder reports nothing.
  lesson.plan = {{"numbers", 1, 0}};
  lesson.start();
  lesson.checkLessonPlan("numbers");
  EXPECT_EQ(progress.size(), 3u);
}

// ---- The games' exit control ----

TEST(LessonExit, TheExitControlRefusesWithAToastWhileAPlanRuns) {
  LessonFixture f;
  Lesson& lesson = *f.lesson;
  lesson.plan = {{"numbers", 5, 0}};
  lesson.start();
  f.driver->advance(2500);
  ASSERT_EQ(f.driver->currentScene(), "numbers");
  f.app->qel.makeExitUI(*f.scenes().currentScene()->view());
  ASSERT_TRUE(f.driver->tapName("exitButton"));  // arms
  ASSERT_TRUE(f.driver->tapName("exitButton"));  // refused
  f.driver->advance(400);
  EXPECT_TRUE(f.driver->findByText(QelLibrary::kExitRefusedText));
  f.driver->advance(1000);
  EXPECT_EQ(f.driver->currentScene(), "numbers");

  // Once the plan is over the same control leaves for the menu.
  lesson.plan.clear();
  f.driver->advance(3000);
  ASSERT_TRUE(f.driver->tapName("exitButton"));
  ASSERT_TRUE(f.driver->tapName("exitButton"));
  f.driver->advance(600);
  EXPECT_EQ(f.driver->currentScene(), "selectLevel");
}

// ---- The Builder's file ----

TEST(LessonFile, RoundTrip) {
  LessonFixture f;
  Lesson& lesson = *f.lesson;
  EXPECT_FALSE(lesson.loadPlanFile().has_value());  // no file yet
  std::vector<LessonPlanLine> lines = {{"numbers", 3}, {"time", 99}, {"numbers", 1}};
  ASSERT_TRUE(lesson.savePlanFile(lines));
  EXPECT_EQ(f.dir.read("lastlessonplan.txt"), "numbers,3\ntime,99\nnumbers,1\n");
  auto back = lesson.loadPlanFile();
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, lines);
  // Written anew each time.
  ASSERT_TRUE(lesson.savePlanFile({{"body", 2}}));
  EXPECT_EQ(f.dir.read("lastlessonplan.txt"), "body,2\n");
}

TEST(LessonFile, UnknownKeysAndGarbageLinesAreSkipped) {
  LessonFixture f;
  f.dir.write("lastlessonplan.txt",
              "numbers,2\r\n"
              "dragons,3\n"
              "garbage\n"
              "\n"
              "time,\n"
              "time,x7\n"
              "place,-1\n"
              "../../etc/passwd,1\n"
              " spelling , 4 \n"
              "facts,123456789012\n"
              "place,1");
  auto lines = f.lesson->loadPlanFile();
  ASSERT_TRUE(lines.has_value());
  std::vector<LessonPlanLine> want = {{"numbers", 2}, {"spelling", 4}, {"facts", 100}, {"place", 1}};
  EXPECT_EQ(*lines, want);
}

// ---- End to end, through the headless driver ----

TEST(LessonEndToEnd, APlanRunsThroughItsGamesAndBackToTheMenu) {
  LessonFixture f(/*autoRounds=*/true);
  Lesson& lesson = *f.lesson;
  lesson.plan = {{"numbers", 2, 0}, {"time", 1, 0}};
  lesson.idx = 1;
  lesson.start();
  // numbers shows at 200 ms (play 1), ends rounds at 1200 (play 2) and 2200 (play 3: moves on);
  // time shows at about 2400 (play 1), ends a round at about 3400 (play 2: the plan is done).
  eng::ScriptResult r = f.driver->runScript(
      "wait 1000\n"
      "expect-scene numbers\n"
      "wait 2000\n"
      "expect-scene time\n"
      "wait 1500\n"
      "expect-scene selectLevel\n");
  ASSERT_TRUE(r.ok) << r.line << ": " << r.message;
  EXPECT_TRUE(banner(f, "lesson_finish"));
  EXPECT_TRUE(lesson.plan.empty());
  EXPECT_EQ(f.visits, (std::vector<std::string>{"numbers", "time"}));
  EXPECT_FALSE(f.made("numbers"));
  // Nothing keeps counting or moving once the menu is back.
  f.driver->advance(5000);
  EXPECT_EQ(f.driver->currentScene(), "selectLevel");
}

}  // namespace
}  // namespace lumora::test
