// The runner of the parts-of-speech train: reached by playing three wagons, it stands for two
// seconds, then scrolls ever faster; swipes change lanes; only the locomotive collects coins
// and hits barriers; a hit costs a life and a grace time; the third hit flashes back to a new
// train of wagons. Also the headless script from the menu tile through a train and a runner.
#include <gtest/gtest.h>

#include <filesystem>

#include "VerbsFixture.h"
#include "engine/input/Input.h"
#include "toolkit/qel.h"

namespace lumora {
namespace {

using test::VerbsFixture;

struct RunnerFixture : VerbsFixture {
  RunnerFixture() {
    settings().setValue("exp_1", 0);  // no level-up on the way
    EXPECT_TRUE(start());
  }
  // Where x on the screen is in the world's layers one frame from now.
  float worldX(float screenX) { return screenX - r().tracks->x + r().speed + VerbsGame::kSpeedStep; }
};

TEST(VerbsRunner, StandsForTwoSecondsThenScrollsFasterWhileTheScoreGrows) {
  RunnerFixture f;
  for (int wagon = 0; wagon < 3; ++wagon) ASSERT_TRUE(f.finishWagon());
  ASSERT_TRUE(f.runUntil([&] { return f.g->runner() != nullptr; }, 15000));
  EXPECT_EQ(f.g->mode(), VerbsGame::Mode::Play);
  EXPECT_EQ(f.g->iconCounter(), 4);
  for (const auto& icon : f.g->icons()) EXPECT_FLOAT_EQ(icon->alpha, 1);
  EXPECT_EQ(f.r().lane, 2);
  EXPECT_FLOAT_EQ(f.r().train->x, 200);
  EXPECT_FLOAT_EQ(f.r().train->y, 400);
  for (const auto& lane : f.r().pieces) EXPECT_EQ(lane.size(), 4u);
  EXPECT_EQ(f.r().trees[0].size(), 11u);
  EXPECT_EQ(f.r().trees[1].size(), 11u);

  // Standing: nothing moves and a swipe does nothing.
  double score = f.g->score();
  f.driver->advance(1000);
  f.swipe(-120);
  f.driver->advance(700);
  EXPECT_FALSE(f.r().running);
  EXPECT_EQ(f.r().lane, 2);
  EXPECT_FLOAT_EQ(f.r().tracks->x, 0);
  EXPECT_DOUBLE_EQ(f.g->score(), score);
  EXPECT_EQ(f.driver->findByName("introText", false), nullptr);

  ASSERT_TRUE(f.runUntil([&] { return f.r().running; }, 1000));
  auto intro = std::dynamic_pointer_cast<CustomText>(f.driver->findByName("introText", false));
  ASSERT_NE(intro, nullptr);
  EXPECT_EQ(intro->face()->text(), VerbsGame::kIntroText);
  f.driver->advance(600);
  EXPECT_FLOAT_EQ(intro->x, 600);

  // Every frame the world moves by the speed, which grows by a hundredth; the score by a
  // hundredth of the speed.
  float speed = f.r().speed, x = f.r().tracks->x;
  score = f.g->score();
  f.driver->step();
  EXPECT_NEAR(f.r().speed, speed + 0.01f, 1e-4);
  EXPECT_NEAR(f.r().tracks->x, x - f.r().speed, 1e-3);
  EXPECT_NEAR(f.g->score(), score + f.r().speed * 0.01, 1e-4);
  // Some 33 s later the speed has grown to just above 25, and there it stays.
  f.runSafely(36000);
  ASSERT_NE(f.g->runner(), nullptr);
  EXPECT_EQ(f.g->iconCounter(), 4);  // no barrier was hit
  EXPECT_GT(f.r().speed, 25);
  EXPECT_LT(f.r().speed, 25.011);
  EXPECT_EQ(f.driver->findByName("introText", false), nullptr);  // slid away
}

TEST(VerbsRunner, SwipesMoveOneLaneAFrameAndNotOffTheTracks) {
  RunnerFixture f;
  ASSERT_TRUE(f.toRunner());
  struct Row {
    const char* what;
    float dy;
    int lane;     // after
    int swishes;  // more than before
  };
  const Row rows[] = {
      {"a swipe of exactly 20 units", -20, 2, 0}, {"up", -80, 1, 1}, {"up on the top lane", -80, 1, 1},
      {"down", 30, 2, 1},                         {"down", 200, 3, 1}, {"down on the bottom lane", 60, 3, 1},
      {"sideways", 5, 3, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    int swishes = f.heard("swish");
    f.swipe(row.dy, 600, 300);
    f.driver->advance(400);
    EXPECT_EQ(f.r().lane, row.lane);
    EXPECT_FLOAT_EQ(f.r().train->y, verbs::laneY(row.lane, 400));
    EXPECT_EQ(f.heard("swish") - swishes, row.swishes);
  }
  // Two swipes ended within one frame: the later one counts, once.
  f.touch(eng::TouchPhase::Began, 0, 400);
  f.touch(eng::TouchPhase::Ended, 0, 300);
  f.touch(eng::TouchPhase::Began, 0, 300);
  f.touch(eng::TouchPhase::Ended, 0, 200);
  f.driver->step();
  f.driver->advance(400);
  EXPECT_EQ(f.r().lane, 2);
  // A second finger while the first is followed does not count.
  f.touch(eng::TouchPhase::Began, 1, 300);
  f.touch(eng::TouchPhase::Began, 2, 300);
  f.touch(eng::TouchPhase::Ended, 2, 500);
  f.driver->step();
  f.touch(eng::TouchPhase::Ended, 1, 100);
  f.driver->advance(400);
  EXPECT_EQ(f.r().lane, 1);
}

TEST(VerbsRunner, OnlyTheLocomotiveCollectsCoinsAndHitsBarriers) {
  RunnerFixture f;
  ASSERT_TRUE(f.toRunner());
  const float laneY = f.r().train->y;
  // Behind the locomotive, over the wagon alone: nothing happens.
  f.g->placeCoin(1, f.worldX(-60), laneY);
  f.g->placeBarrier(f.r().lane, f.worldX(-200));
  double score = f.g->score();
  std::size_t coins = f.r().coins.size();
  f.driver->step();
  EXPECT_EQ(f.r().coins.size(), coins);
  EXPECT_LT(f.g->score() - score, 1);
  EXPECT_EQ(f.g->iconCounter(), 4);
  EXPECT_EQ(f.heard("crash3"), 0);

  // Under the locomotive: a coin of each type counts at once and leaves.
  struct Row {
    int type;
    double worth;
  };
  for (const Row& row : {Row{1, 100}, Row{2, 50}}) {
    SCOPED_TRACE(row.type);
    coins = f.r().coins.size();
    f.g->placeCoin(row.type, f.worldX(300), laneY);
    score = f.g->score();
    int chimes = f.heard("coin2");
    f.driver->step();
    EXPECT_EQ(f.r().coins.size(), coins);
    EXPECT_NEAR(f.g->score() - score, row.worth, 1);
    EXPECT_EQ(f.heard("coin2"), chimes + 1);
  }
  // A coin on another lane stays.
  f.g->placeCoin(1, f.worldX(300), laneY == 550 ? 400 : laneY + 150);
  auto aside = f.r().coins.back().image;
  f.driver->step();
  EXPECT_FALSE(aside->isRemoved());
}

TEST(VerbsRunner, AHitCostsALifeAndGraceAndTheThirdHitBringsANewTrain) {
  RunnerFixture f;
  ASSERT_TRUE(f.toRunner());
  for (int hit = 1; hit <= 3; ++hit) {
    SCOPED_TRACE(hit);
    // A barrier whose post meets the front of the locomotive on the next frame.
    f.g->placeBarrier(f.r().lane, f.worldX(410));
    std::size_t barriers = f.r().barriers.size();
    f.driver->step();
    EXPECT_EQ(f.heard("crash3"), hit);
    EXPECT_EQ(f.g->iconCounter(), 4 - hit);
    EXPECT_FLOAT_EQ(f.g->icons()[static_cast<std::size_t>(3 - hit)]->alpha, 0.4f);
    EXPECT_EQ(f.r().barriers.size(), barriers);  // the barrier that was hit stays
    if (hit == 3) break;
    EXPECT_TRUE(f.r().recovering);
    EXPECT_FLOAT_EQ(f.r().locomotive->alpha, 0.5f);
    // During the grace another barrier passes harmlessly.
    f.g->placeBarrier(f.r().lane, f.worldX(410));
    f.driver->advance(1000);
    EXPECT_EQ(f.heard("crash3"), hit);
    EXPECT_EQ(f.g->iconCounter(), 4 - hit);
    f.driver->advance(2100);
    EXPECT_FALSE(f.r().recovering);
    EXPECT_FLOAT_EQ(f.r().locomotive->alpha, 1);
  }
  // The third hit: the white flash, and behind it a new train of wagons with every icon dim.
  ASSERT_TRUE(f.runUntil([&] { return f.g->mode() == VerbsGame::Mode::Lesson; }, 1000));
  EXPECT_EQ(f.g->runner(), nullptr);
  EXPECT_FALSE(f.g->runnerListening());
  EXPECT_EQ(f.g->iconCounter(), 1);
  for (const auto& icon : f.g->icons()) EXPECT_FLOAT_EQ(icon->alpha, 0.4f);
  ASSERT_NE(f.g->train(), nullptr);
  EXPECT_NE(f.driver->findByName("flash", false), nullptr);
  f.driver->advance(1600);
  EXPECT_EQ(f.driver->findByName("flash", false), nullptr);
  EXPECT_FLOAT_EQ(f.g->status()->alpha, 1);
  // The runner recorded nothing; the score goes on into the new train.
  EXPECT_EQ(f.results("verbs")[0].second, 0);
  EXPECT_GT(f.g->score(), 150);
  ASSERT_TRUE(f.waitBoard());
}

TEST(VerbsRunner, TheWorldRecyclesItsTracksAndTreesAndLaysBarriersInGaps) {
  RunnerFixture f;
  ASSERT_TRUE(f.toRunner());
  int barriersSeen = 0;
  for (int frame = 0; frame < 30 * 40; ++frame) {
    std::size_t before = f.r().barriers.size();
    f.driver->step();
    if (f.g->mode() != VerbsGame::Mode::Play || !f.g->runner()) break;
    if (f.r().barriers.size() > before) {
      ++barriersSeen;
      // A new barrier stands at the end of a piece of its lane, with a 200 gap after it.
      const auto& b = f.r().barriers.back();
      int lane = static_cast<int>((b->y - 250) / 150) + 1;
      const auto& pieces = f.r().pieces[static_cast<std::size_t>(lane - 1)];
      EXPECT_FLOAT_EQ(pieces.back()->x - 882 / 2.f, b->x + 200);
    }
    for (const auto& lane : f.r().pieces) ASSERT_EQ(lane.size(), 4u);
    ASSERT_LE(f.r().trees[0].size() + f.r().trees[1].size(), 24u);
    ASSERT_LE(f.r().barriers.size(), 8u);
  }
  EXPECT_GE(barriersSeen, 3);
}

TEST(VerbsRunner, LeavingInTheRunnersFirstTwoSecondsStartsNothing) {
  RunnerFixture f;
  for (int wagon = 0; wagon < 3; ++wagon) ASSERT_TRUE(f.finishWagon());
  ASSERT_TRUE(f.runUntil([&] { return f.g->runner() != nullptr; }, 15000));
  f.driver->advance(1600);  // the flash is gone
  ASSERT_TRUE(f.driver->tapName("exitButton"));
  ASSERT_TRUE(f.driver->tapName("exitButton"));
  EXPECT_TRUE(f.runUntil([&] { return f.atRest("selectLevel"); }, 3000));
  int swishes = f.heard("swish");
  f.driver->advance(5000);
  EXPECT_EQ(f.heard("swish"), swishes);
  EXPECT_EQ(f.driver->findByName("introText", false), nullptr);
}

TEST(VerbsRunner, ATrainAndARunnerFromTheMenuTile) {
  VerbsFixture f;
  f.settings().setValue("exp_1", 0);
  auto result = f.runScriptFile(std::filesystem::path(LUMORA_TEST_DATA) / "train_from_menu.script");
  EXPECT_TRUE(result.ok) << "line " << result.line << ": " << result.message;
}

}  // namespace
}  // namespace lumora
