// The game scene frame: which nextGame calls count a lesson-plan play, the level-up before the
// plan, the plan moving on, and delayed steps after the scene was left.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "app/ui.h"
#include "engine/display/Display.h"

namespace lumora {
namespace {

using test::GameFixture;

// A small game on the frame: it counts the rounds it starts and can start its first round
// directly, as the direct games do.
class ProbeGame : public GameScene {
 public:
  ProbeGame(App& app, NextGameForm form, bool direct) : GameScene(app, "time", form), direct_(direct) {}

  int rounds = 0;
  std::vector<NextGameArgs> roundArgs;
  // Shared with the test, so it can be read after the game was removed.
  std::shared_ptr<int> frames = std::make_shared<int>(0);

  void onShowWill() override { layBackground(); }
  void onShowDid() override {
    addEnterFrame([f = frames](double) { ++*f; });
    makeExitUI();
    if (direct_) nextGame();
  }
  void startNextRound(const NextGameArgs& args) override {
    ++rounds;
    roundArgs.push_back(args);
  }

 private:
  bool direct_;
};

struct FrameFixture : GameFixture {
  void useProbe(NextGameForm form, bool direct) {
    GameScene::registerGame(*app, "time", [this, form, direct] {
      return std::make_shared<ProbeGame>(*app, form, direct);
    });
  }
  ProbeGame* probe() { return game<ProbeGame>("time"); }
  void setPlan(std::vector<LessonPlanEntry> plan) {
    lesson().plan = std::move(plan);
    lesson().idx = 1;
  }
  int played() { return lesson().plan.empty() ? -1 : lesson().plan[0].played; }
};

TEST(NextGameCounting, EachFormCountsTheCallsOfItsTable) {
  struct Case {
    NextGameForm form;
    NextGameArgs args;
    bool counts;
  };
  const NextGameArgs plain{}, flag = noCount(), story{false, 3};
  const Case cases[] = {
      {NextGameForm::None, plain, true},   {NextGameForm::None, flag, true},   {NextGameForm::None, story, true},
      {NextGameForm::Flag, plain, true},   {NextGameForm::Flag, flag, false},  {NextGameForm::Flag, story, true},
      {NextGameForm::Value, plain, true},  {NextGameForm::Value, flag, false}, {NextGameForm::Value, story, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "form " << static_cast<int>(c.form) << " noCount " << c.args.noCount
                                    << " story " << c.args.story.value_or(0));
    EXPECT_EQ(nextGameCounts(c.form, c.args), c.counts);

    // The same through a running game and a running plan: a counted call adds one play, and
    // every call that meets no level-up starts the next round.
    FrameFixture f;
    f.useProbe(c.form, false);
    f.setPlan({{"time", 5, 0}});
    ASSERT_TRUE(f.enter("time"));
    ProbeGame* g = f.probe();
    ASSERT_NE(g, nullptr);
    f.app->nextGame(c.args);
    EXPECT_EQ(f.played(), c.counts ? 1 : 0);
    EXPECT_EQ(g->rounds, 1);
    ASSERT_EQ(g->roundArgs.size(), 1u);
    EXPECT_EQ(g->roundArgs[0].story, c.args.story);  // the value reaches the round start
  }
}

TEST(NextGameFrame, APlanOfOneEntryCountOneEndsAtTheFirstCountedRoundEnd) {
  FrameFixture f;
  f.useProbe(NextGameForm::Flag, true);
  f.setPlan({{"time", 1, 0}});
  ASSERT_TRUE(f.enter("time"));
  ProbeGame* g = f.probe();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(f.played(), 1);  // the direct start
  EXPECT_EQ(g->rounds, 1);
  f.app->nextGame(noCount());  // a round inside a wave: not counted
  EXPECT_EQ(f.played(), 1);
  EXPECT_EQ(g->rounds, 2);
  f.app->callNextGame();  // counted: 2 > 1, the plan moves on (past its end: the menu)
  EXPECT_EQ(g->rounds, 2);
  EXPECT_TRUE(f.lesson().plan.empty());
  EXPECT_TRUE(f.runUntil([&] { return f.atRest("selectLevel"); }, 2000));
}

TEST(NextGameFrame, ALevelUpOpensTheRewardFirstAndItsCloseCountsThePlay) {
  FrameFixture f;
  f.useProbe(NextGameForm::Flag, false);
  f.setPlan({{"time", 5, 0}});
  ASSERT_TRUE(f.enter("time"));
  ProbeGame* g = f.probe();
  f.settings().setValue("exp_1", 13);
  f.nextRewardIsABackground();
  f.app->nextGame(noCount());
  // The reward screen is up; no play counted, no round started.
  EXPECT_NE(f.rewardScreen(), nullptr);
  EXPECT_EQ(f.played(), 0);
  EXPECT_EQ(g->rounds, 0);
  EXPECT_EQ(f.settings().getValue("exp_1", 10).numberOr(-1), 0);
  // Closing the reward calls nextGame() with no argument: that counts, and the round starts.
  f.runUntil([&] { return g->rounds > 0; }, 5000);
  EXPECT_EQ(f.rewardScreen(), nullptr);
  EXPECT_EQ(g->rounds, 1);
  EXPECT_EQ(f.played(), 1);
}

TEST(NextGameFrame, ExperienceEarnedBeforeLeavingIsRewardedAtTheNextGamesFirstCall) {
  FrameFixture f;
  f.useProbe(NextGameForm::None, true);
  f.settings().setValue("exp_1", 14);
  f.nextRewardIsABackground();
  ASSERT_TRUE(f.enter("time"));
  EXPECT_NE(f.rewardScreen(), nullptr);
  EXPECT_EQ(f.probe()->rounds, 0);  // the first round waits for the reward
}

TEST(NextGameFrame, DelayedStepsAfterLeavingDoNothing) {
  FrameFixture f;
  f.useProbe(NextGameForm::Flag, true);
  ASSERT_TRUE(f.enter("time"));
  ProbeGame* g = f.probe();
  ASSERT_EQ(g->rounds, 1);
  auto steps = std::make_shared<int>(0), tweenEnds = std::make_shared<int>(0);
  auto frames = g->frames;
  g->nextGameAfter(1500);
  g->after(1500, [steps] { ++*steps; });
  auto box = eng::newRect(g->view(), 100, 100, 50, 50);
  g->tweenTo(box, {{"x", 900}}, {.time = 1500, .onComplete = [tweenEnds] { ++*tweenEnds; }});
  f.driver->advance(200);
  EXPECT_GT(*frames, 0);

  // Leave with the exit control's two taps.
  auto exit = g->exitUI();
  ASSERT_NE(exit, nullptr);
  auto b = exit->contentBounds().center();
  f.driver->tap(b.x, b.y);
  f.driver->advance(100);
  f.driver->tap(b.x, b.y);
  exit.reset();
  g = nullptr;  // the menu removes the game when it shows
  ASSERT_TRUE(f.runUntil([&] { return f.atRest("selectLevel"); }, 2000));
  EXPECT_EQ(f.game<ProbeGame>("time"), nullptr);
  int framesAtMenu = *frames;
  f.driver->advance(2000);
  EXPECT_EQ(*steps, 0);
  EXPECT_EQ(*tweenEnds, 0);
  EXPECT_EQ(*frames, framesAtMenu);
  f.app->callNextGame();  // the global still points at the removed game: nothing happens
  f.driver->advance(500);
  EXPECT_EQ(f.scenes().currentName(), "selectLevel");
}

TEST(NextGameFrame, TwoVisitsStartFromTheInitialStateAndEachRecordsOnePlay) {
  FrameFixture f;
  f.useProbe(NextGameForm::None, true);
  ASSERT_TRUE(f.enter("time"));
  f.app->callNextGame();
  EXPECT_EQ(f.probe()->rounds, 2);
  ASSERT_TRUE(f.toMenu());
  ASSERT_TRUE(f.enter("time"));
  EXPECT_EQ(f.probe()->rounds, 1);
  EXPECT_EQ(f.results("time").size(), 2u);
}

}  // namespace
}  // namespace lumora
