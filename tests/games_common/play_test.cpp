// The multi-stage play controller with two fake stages, and the scene that runs it: stacking,
// hand-over, one level report however often the last stage reports, stop() in the wait, the
// rebuild, and the scene's experience, celebration and lesson-plan counting.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/display/Display.h"
#include "games/common/GamePlay.h"
#include "games/common/GamePlayScene.h"

namespace lumora {
namespace {

using test::GameFixture;

// A stage that does what the test tells it: it keeps what it was asked and reports on demand.
class FakeStage : public GameStage {
 public:
  FakeStage(App& app, StageParams p) : GameStage(app, std::move(p)) {
    // Added in the constructor, before anything else can join the group, so the background is
    // child 0, the lowest member.
    background = addBackground("images/bg/garden.jpg");
  }
  // Runs when the controller makes this stage the current one. The record is kept so a test can
  // count the starts and read what the previous stage handed over.
  void startPlay(const PhaseEvent& handOver) override {
    starts.push_back(handOver);
    // A step of its own, so stop() has something to cancel.
    after(60000, [this] { ++lateSteps; });
  }
  void onStop() override { ++stops; }
  // Reports to the controller the way a real stage would. With no argument it says the stage is
  // completed; a test passes another phase or extra fields to see how the controller treats them.
  void finish(PhaseEvent e = PhaseEvent{kLevelCompleted}) { report(e); }

  std::shared_ptr<eng::Image> background;
  std::vector<PhaseEvent> starts;
  int stops = 0;
  // Stays 0 as long as stop() cancels the 60-second step that startPlay() sets.
  int lateSteps = 0;
};

// Runs the controller on its own, placed straight on the engine's stage with no game scene around
// it. Call make() first: play is null until then.
struct PlayFixture : GameFixture {
  std::vector<PhaseEvent> reports;
  std::shared_ptr<GamePlay> play;

  void make(double levelEndMs = 1000, bool centre = false) {
    GamePlaySetup s;
    s.callback = [this](const PhaseEvent& e) { reports.push_back(e); };
    // Both stages have the same type, so only their number, counted from 1, tells them apart.
    s.stages = {stageOf<FakeStage>(*app), stageOf<FakeStage>(*app)};
    s.levelEndMs = levelEndMs;
    s.stagesAtScreenCentre = centre;
    play = GamePlay::init(*app, std::move(s));
    engine().stage().insert(play);
  }
  // Looks the stage up at each call, so after continuePlay() it gives the stage of the new build,
  // while a reference taken earlier still means the old one.
  FakeStage& stage(std::size_t k) { return *dynamic_cast<FakeStage*>(play->stage(k)); }
  void run(double ms) {
    // Steps whole frames, so the time run is rounded up to the next frame. The tests therefore
    // keep a margin on both sides of a wait, such as 900 and 1100 ms around 1000.
    for (double t = 0; t < ms; t += eng::Engine::kFrameMs) driver->step();
  }
};

TEST(GamePlay, BuildsTheLastStageFirstSoStageOneLiesOnTop) {
  PlayFixture f;
  f.make();
  ASSERT_EQ(f.play->stageCount(), 2u);
  // A higher child index lies further in front, so stage 1 covers stage 2 until it is finished and
  // hidden.
  EXPECT_GT(f.play->indexOf(f.play->stage(1)), f.play->indexOf(f.play->stage(2)));
  // Each stage's own background is its lowest member, at the game background size.
  for (std::size_t k : {1u, 2u}) {
    EXPECT_EQ(f.stage(k).child(0), f.stage(k).background);
    EXPECT_FLOAT_EQ(f.stage(k).background->width(), static_cast<float>(f.app->bg_sizes.w / 1.25));
    EXPECT_TRUE(f.stage(k).starts.empty()) << "nothing plays before start()";
    EXPECT_EQ(f.stage(k).x, 0);
  }
  // 0 means that no stage is playing.
  EXPECT_EQ(f.play->stageNumber(), 0u);

  PlayFixture centred;
  centred.make(1000, true);
  EXPECT_FLOAT_EQ(centred.stage(2).x, static_cast<float>(centred.app->screenMiddleX));
  EXPECT_FLOAT_EQ(centred.stage(2).y, static_cast<float>(centred.app->screenMiddleY));
}

TEST(GamePlay, HandsOverAtOnceWithTheReportedRecord) {
  PlayFixture f;
  f.make();
  f.play->start();
  // No frame is stepped after start(), so this also shows that stage 1 starts inside the call.
  ASSERT_EQ(f.stage(1).starts.size(), 1u);
  EXPECT_EQ(f.play->stageNumber(), 1u);

  // Records of other phases, and a report of the stage that is not playing, change nothing.
  f.stage(1).finish(PhaseEvent{"basket_moved"});
  f.stage(2).finish();
  EXPECT_TRUE(f.stage(1).isVisible);
  EXPECT_TRUE(f.stage(2).starts.empty());

  PhaseEvent done{kLevelCompleted};
  // An extra field, to show that stage 2 receives the reported record itself and not just the
  // phase.
  done.pieName = "plum";
  f.stage(1).finish(done);
  EXPECT_FALSE(f.stage(1).isVisible);
  EXPECT_TRUE(f.stage(2).isVisible);
  ASSERT_EQ(f.stage(2).starts.size(), 1u);
  EXPECT_EQ(f.stage(2).starts[0].pieName.value_or(""), "plum");
  EXPECT_EQ(f.play->stageNumber(), 2u);
  // A second report of the finished stage starts nothing again.
  f.stage(1).finish(done);
  EXPECT_EQ(f.stage(2).starts.size(), 1u);
  // The hand-over stays inside the controller; the callback hears only of the end of the last
  // stage.
  EXPECT_TRUE(f.reports.empty());
}

TEST(GamePlay, TwoReportsOfTheLastStageWithinTheWaitGiveOneLevelReport) {
  PlayFixture f;
  f.make();
  f.play->start();
  f.stage(1).finish();
  f.stage(2).finish();
  f.run(500);
  f.stage(2).finish();  // the wait starts again from here
  // Counted from the first report, the wait would end at 1000 ms, but the repeat at 500 moves the
  // end to 1500. At 1400 nothing is reported yet; at 1600 there is one report.
  f.run(900);
  EXPECT_TRUE(f.reports.empty());
  EXPECT_TRUE(f.play->levelEndPending());
  f.run(200);
  ASSERT_EQ(f.reports.size(), 1u);
  EXPECT_TRUE(f.reports[0].is(kLevelCompleted));
  EXPECT_EQ(f.play->stageNumber(), 0u);
  // Once reported, a late repeat of the stage is ignored.
  f.stage(2).finish();
  // Twice the length of the wait, so a second report would have shown up by now.
  f.run(2000);
  EXPECT_EQ(f.reports.size(), 1u);
}

TEST(GamePlay, StopIsHarmlessBeforeAStartAndTwiceAndCancelsTheReportInTheWait) {
  PlayFixture f;
  f.make();
  f.play->stop();
  f.play->stop();
  // stop() reaches the stages even when none has started, once per call.
  EXPECT_EQ(f.stage(1).stops, 2);
  EXPECT_EQ(f.stage(2).stops, 2);

  f.play->start();
  // The one pending step is the 60-second step from startPlay().
  EXPECT_EQ(f.stage(1).pendingSteps(), 1u);
  f.stage(1).finish();
  f.stage(2).finish();
  f.run(500);
  f.play->stop();
  EXPECT_FALSE(f.play->levelEndPending());
  EXPECT_EQ(f.stage(1).pendingSteps(), 0u) << "stop() ends every stage's steps";
  EXPECT_EQ(f.stage(2).pendingSteps(), 0u);
  // Long enough for both the level-end wait and the 60-second steps to have run out, had they not
  // been cancelled.
  f.run(65000);
  EXPECT_TRUE(f.reports.empty());
  EXPECT_EQ(f.stage(1).lateSteps + f.stage(2).lateSteps, 0);
  f.play->stop();
}

TEST(GamePlay, ContinuePlayRebuildsEveryStageAndStartsStageOne) {
  PlayFixture f;
  f.make();
  f.play->start();
  f.stage(1).finish();
  f.stage(2).finish();
  f.run(1100);
  ASSERT_EQ(f.reports.size(), 1u);
  // Holding the old stages keeps them alive after the rebuild, so they can still be asked and can
  // still report. It also keeps their addresses from being reused, which the pointer comparison
  // below depends on.
  std::shared_ptr<GameStage> old1 = f.play->stagePtr(1), old2 = f.play->stagePtr(2);

  f.play->continuePlay();
  EXPECT_EQ(f.play->builds(), 2u);
  EXPECT_TRUE(old1->isRemoved());
  EXPECT_TRUE(old2->isRemoved());
  EXPECT_EQ(f.play->numChildren(), 2u);
  EXPECT_NE(f.play->stage(1), old1.get());
  EXPECT_TRUE(f.stage(1).isVisible);
  EXPECT_GT(f.play->indexOf(f.play->stage(1)), f.play->indexOf(f.play->stage(2)));
  EXPECT_EQ(f.stage(1).starts.size(), 1u) << "stage 1 of the new build starts in the same step";
  EXPECT_EQ(f.play->stageNumber(), 1u);
  // A stage of the old build reporting now moves nothing.
  dynamic_cast<FakeStage&>(*old1).finish();
  // Stage 1 of the new build is playing, so if the old stage's report were accepted, stage 2 would
  // have started.
  EXPECT_TRUE(f.stage(2).starts.empty());
}

TEST(GamePlay, PauseHoldsTheLevelEndWait) {
  PlayFixture f;
  f.make();
  f.play->start();
  f.stage(1).finish();
  f.stage(2).finish();
  // Paused before any frame has run, so the whole 1000 ms is still to come after resume().
  f.play->pause();
  f.run(3000);
  EXPECT_TRUE(f.reports.empty());
  f.play->resume();
  f.run(1100);
  EXPECT_EQ(f.reports.size(), 1u);
}

TEST(VoiceQueue, PlaysItsClipsOneAfterAnotherAndStopEndsTheList) {
  GameFixture f;
  VoiceQueue q(*f.app);
  q.play({"voices/alliteration/you_made_an.mp3", "voices/alliteration/plum.mp3"});
  EXPECT_GE(q.channel(), 4);
  // The first clip starts inside play(); the second has to wait until the first ends.
  ASSERT_EQ(q.played().size(), 1u);
  ASSERT_TRUE(f.runUntil([&] { return q.played().size() == 2; }, 10000));
  EXPECT_EQ(q.played()[1], "voices/alliteration/plum.mp3");
  ASSERT_TRUE(f.runUntil([&] { return !q.playing(); }, 10000));

  q.play({"voices/alliteration/eating.mp3", "voices/alliteration/plum.mp3"});
  // Read before stop(), which sets the channel back to 0.
  int channel = q.channel();
  q.stop();
  EXPECT_EQ(q.channel(), 0);
  EXPECT_FALSE(f.engine().service<eng::Audio>().isPlaying(channel));
  f.runUntil([] { return false; }, 5000);
  // played() runs on across lists: two clips from the first and one from the second. A fourth
  // would mean that stopping a clip had started the next.
  EXPECT_EQ(q.played().size(), 3u) << "a stopped clip ends its list";
}

// ---- The scene side ----

// A game of two fake stages under the key of a game that has no scene of its own yet.
class ProbePlayScene : public GamePlayScene {
 public:
  explicit ProbePlayScene(App& app) : GamePlayScene(app, "money", 3) {}
  FakeStage& stage(std::size_t k) { return *dynamic_cast<FakeStage*>(play()->stage(k)); }
  // The order matters: stage 2 becomes current only through stage 1's report, and a report from it
  // before that is ignored. The scene hears of the level's end only after the controller's wait.
  void finishLevel() {
    stage(1).finish();
    stage(2).finish();
  }
  int celebrations = 0;

 protected:
  std::shared_ptr<GamePlay> makePlay(PhaseCallback callback) override {
    GamePlaySetup s;
    // The scene learns of a finished level only through this callback, so it has to reach the
    // controller.
    s.callback = std::move(callback);
    s.stages = {stageOf<FakeStage>(app()), stageOf<FakeStage>(app())};
    return GamePlay::init(app(), std::move(s));
  }
  void celebrate() override {
    ++celebrations;
    // Puts something on the caption layer, so the test can see that the next level begins with an
    // empty one.
    riseCaption("Well Done!");
    GamePlayScene::celebrate();
  }
};

struct PlaySceneFixture : GameFixture {
  PlaySceneFixture() {
    GameScene::registerGame(*app, "money", [this] { return std::make_shared<ProbePlayScene>(*app); });
    settings().setValue("exp_1", 0);
  }
  ProbePlayScene* g() { return game<ProbePlayScene>("money"); }
  double exp() { return std::stod(settings().getValue("exp_1", 10).text()); }
  // The condition is never true, so this simply lets the time pass.
  void run(double ms) { runUntil([] { return false; }, ms); }
};

TEST(GamePlayScene, ALevelGivesExperienceACelebrationAndThenTheNextLevel) {
  PlaySceneFixture f;
  ASSERT_TRUE(f.enter("money"));
  ProbePlayScene* g = f.g();
  ASSERT_NE(g, nullptr);
  // Layers from bottom to top: background, controller, caption, effects.
  EXPECT_EQ(g->view()->indexOf(g->controllerLayer()) + 1, g->view()->indexOf(g->captionLayer()));
  EXPECT_EQ(g->view()->indexOf(g->captionLayer()) + 1, g->view()->indexOf(g->effectsLayer()));
  EXPECT_FLOAT_EQ(g->play()->x, static_cast<float>(f.app->screenMiddleX));
  EXPECT_EQ(g->stage(1).starts.size(), 1u) << "the first level starts from show, not through nextGame";

  g->finishLevel();
  f.run(900);
  EXPECT_EQ(f.exp(), 0) << "nothing before the controller's report";
  f.run(200);
  EXPECT_EQ(f.exp(), 3);
  EXPECT_EQ(g->celebrations, 1);
  EXPECT_TRUE(g->celebrating());
  EXPECT_GT(g->captionLayer()->numChildren(), 0u);
  unsigned builds = g->play()->builds();
  // The controller reports about 1000 ms after finishLevel() and the next level comes about 5000
  // ms later. So at 5900 ms the old build still stands, and by 6200 it has been replaced.
  f.run(4800);
  EXPECT_EQ(g->play()->builds(), builds);
  f.run(300);
  EXPECT_EQ(g->play()->builds(), builds + 1);
  EXPECT_EQ(g->captionLayer()->numChildren(), 0u) << "a fresh caption layer";
  EXPECT_EQ(g->view()->indexOf(g->captionLayer()) + 1, g->view()->indexOf(g->effectsLayer()));
  EXPECT_EQ(g->stage(1).starts.size(), 1u);
}

TEST(GamePlayScene, LeavingInTheWaitGivesNothingAndInTheCelebrationKeepsTheExperience) {
  {
    PlaySceneFixture f;
    ASSERT_TRUE(f.enter("money"));
    f.g()->finishLevel();
    f.run(500);
    ASSERT_TRUE(f.toMenu());
    // Longer than the wait and the celebration together, so a late reward or level would show.
    f.run(7000);
    EXPECT_EQ(f.exp(), 0);
  }
  {
    PlaySceneFixture f;
    f.lesson().plan = {{"money", 5, 0}};
    f.lesson().idx = 1;
    ASSERT_TRUE(f.enter("money"));
    ProbePlayScene* g = f.g();
    // Keeps the controller alive after the scene is removed, so its builds can still be read at
    // the end.
    std::shared_ptr<GamePlay> play = g->playPtr();
    g->finishLevel();
    // Past the report, so the experience is given, but still within the celebration.
    f.run(2000);
    EXPECT_EQ(f.exp(), 3);
    f.scenes().gotoScene("selectLevel", {"crossFade", 500});
    f.run(7000);
    EXPECT_EQ(f.exp(), 3);
    EXPECT_EQ(play->builds(), 1u) << "no next level on a scene that was left";
    // The play is counted when the celebration ends, and the scene was left before that.
    EXPECT_EQ(f.lesson().plan[0].played, 0);
  }
}

TEST(GamePlayScene, InALessonPlanOfCountOneTheGameMovesOnAfterItsSecondLevel) {
  PlaySceneFixture f;
  f.lesson().plan = {{"money", 1, 0}, {"time", 1, 0}};
  f.lesson().idx = 1;
  ASSERT_TRUE(f.enter("money"));
  EXPECT_EQ(f.lesson().plan[0].played, 0) << "the opening counts no play";
  f.g()->finishLevel();
  // Covers the wait and the celebration, about 6000 ms. The first level's end brings the plays to
  // 1, which is not above the count of 1, so the game stays; the second makes 2 and the plan moves
  // on.
  f.run(6500);
  EXPECT_EQ(f.lesson().plan[0].played, 1);
  EXPECT_EQ(f.scenes().currentName(), "money");
  EXPECT_EQ(f.g()->play()->builds(), 2u);
  f.g()->finishLevel();
  f.run(6500);
  EXPECT_EQ(f.scenes().currentName(), "time");
}

TEST(GamePlayScene, ALevelUpShowsTheRewardBeforeTheNextLevel) {
  PlaySceneFixture f;
  // The level adds 3, which makes 14, enough for a level-up when the scene asks for the next
  // level.
  f.settings().setValue("exp_1", 11);
  f.nextRewardIsABackground();
  ASSERT_TRUE(f.enter("money"));
  ProbePlayScene* g = f.g();
  g->finishLevel();
  ASSERT_TRUE(f.runUntil([&] { return f.rewardScreen() != nullptr; }, 8000));
  // The reward is up and the finished level is still in place; the rebuild follows once the reward
  // closes, with no tap from the test.
  EXPECT_EQ(g->play()->builds(), 1u);
  ASSERT_TRUE(f.runUntil([&] { return g->play()->builds() == 2; }, 8000));
  EXPECT_EQ(f.rewardScreen(), nullptr);
}

}  // namespace
}  // namespace lumora
