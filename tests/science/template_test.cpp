// The science-scene template through a small game built on it: quiz taps, the quiz order,
// empty tables, level-ups and lesson plans at a round's end, and the slideshow.
#include <gtest/gtest.h>

#include "ScienceFixture.h"
#include "engine/audio/Audio.h"
#include "games/science/oceans/oceans.h"

namespace lumora {
namespace {

using test::ScienceFixture;

// A game on the template: with a cycle of two, step 1 is a round of its own that the test
// wins by calling award(); every other step is a quiz.
class ProbeScience : public ScienceScene {
 public:
  ProbeScience(App& app, Setup s) : ScienceScene(app, "matter", std::move(s)) {}
  std::vector<int> steps;

 protected:
  bool startRound(int step) override {
    steps.push_back(step);
    if (step == 1 && setup().cycleLength > 1) return true;
    return quizRound();
  }
};

std::vector<QuizQuestion> threeQuestions() {
  return {{"First?", {"right1", "w1a", "w1b", "w1c"}, 1},
          {"Second?", {"right2", "w2a", "w2b", "w2c"}, 2},
          {"Third?", {"right3", "w3a", "w3b", "w3c"}, 3}};
}

struct ProbeFixture : ScienceFixture {
  ProbeScience* g = nullptr;
  bool start(int cycle, std::vector<QuizQuestion> rows = threeQuestions()) {
    ScienceScene::Setup s;
    s.quizRows = std::move(rows);
    s.answerWaits = {3000, 4000, 5000};
    s.cycleLength = cycle;
    s.awardDelayMs = 1000;
    s.clips = {{"1", "voices/matter/a1.mp3"}, {"2", "voices/matter/a2.mp3"}, {"3", "voices/matter/a3.mp3"}};
    s.start = ScienceScene::Start::ExitThenNextGame;
    GameScene::registerGame(*app, "matter", [this, s] { return std::make_shared<ProbeScience>(*app, s); });
    if (!enter("matter")) return false;
    g = game<ProbeScience>("matter");
    return g != nullptr;
  }
  std::shared_ptr<Button> button(int answer) { return g->answerButtons()[static_cast<std::size_t>(answer)]; }
  std::vector<bool> visible() {
    std::vector<bool> v;
    for (const auto& b : g->answerButtons()) v.push_back(b->isVisible);
    return v;
  }
};

TEST(ScienceQuiz, TapSequencesRecordAnswersAndHideButtons) {
  struct Case {
    const char* what;
    std::vector<int> taps;  // answer index, 0 being the right one
    long correct, wrong;
    std::vector<bool> visible;
  };
  const Case cases[] = {
      {"right at once", {0}, 1, 0, {true, false, false, false}},
      {"one wrong, then right", {2, 0}, 1, 1, {true, false, false, false}},
      {"three wrongs", {1, 2, 3}, 0, 3, {true, false, false, false}},
      {"three wrongs, then right", {3, 1, 2, 0}, 1, 3, {true, false, false, false}},
      {"the same wrong twice", {1, 1}, 0, 1, {true, false, true, true}},
      {"right twice", {0, 0}, 1, 0, {true, false, false, false}},
      {"wrong while busy", {0, 1}, 1, 0, {true, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProbeFixture f;
    ASSERT_TRUE(f.start(1));
    f.settle();
    double exp0 = f.exp();
    for (int t : c.taps) {
      // A hidden button takes no touch: the tap at its place lands on nothing.
      f.tapAt(f.button(t));
      f.driver->advance(100);
    }
    EXPECT_EQ(f.result("matter"), (std::pair<long, long>{c.correct, c.wrong}));
    EXPECT_EQ(f.exp(), exp0 + static_cast<double>(c.correct));
    EXPECT_EQ(f.visible(), c.visible);
    EXPECT_EQ(f.g->busy(), c.correct > 0);
    EXPECT_EQ(f.g->quizCursor(), c.correct > 0 ? 2 : 1);
  }
}

TEST(ScienceQuiz, AnswerVoiceFollowsAndTheQuestionAfterTheLastIsTheFirstAgain) {
  ProbeFixture f;
  ASSERT_TRUE(f.start(1));
  f.setExp(0);
  auto table = f.g->quizTable();
  ASSERT_EQ(table.size(), 3u);
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    f.settle();
    const QuizQuestion& q = table[static_cast<std::size_t>(round % 3)];
    ASSERT_EQ(f.question(), q.question);
    f.tapAt(f.button(0));
    auto* audio = f.engine().findService<eng::Audio>();
    // The right button rises to the middle; the answer voice starts 250 ms after the tap.
    f.driver->advance(150);
    EXPECT_EQ(f.g->definitionChannel(), 0);
    f.driver->advance(200);
    ASSERT_NE(f.g->definitionChannel(), 0);
    EXPECT_TRUE(audio->isPlaying(f.g->definitionChannel()));
    f.driver->advance(500);
    EXPECT_NEAR(f.button(0)->x, f.app->screenMiddleX, 0.5);
    // The next round comes the wait of this answer voice after the voice started.
    double wait = q.voice * 1000.0 + 2000;
    f.driver->advance(wait - 900);
    EXPECT_EQ(f.question(), q.question);
    f.driver->advance(400);
    EXPECT_NE(f.question(), q.question);
  }
  EXPECT_EQ(f.result("matter").first, 4);
}

TEST(ScienceQuiz, AnEmptyTablePassesTheQuizStepsOver) {
  ProbeFixture f;
  ASSERT_TRUE(f.start(2, {}));
  f.setExp(0);
  f.settle();
  EXPECT_EQ(f.question(), "");
  for (int i = 0; i < 3; ++i) {
    f.g->award(false);
    f.driver->advance(1100);
  }
  // Every round is step 1: step 2 has nothing to ask and hands over.
  EXPECT_EQ(f.g->steps, (std::vector<int>{1, 2, 1, 2, 1, 2, 1}));
  EXPECT_EQ(f.g->cycleStep(), 2);
}

TEST(ScienceQuiz, ANewVisitAsksInANewOrder) {
  ScienceFixture f;
  std::vector<std::string> orders[2];
  for (auto& order : orders) {
    ASSERT_TRUE(f.enter("oceans"));
    auto* g = f.scene("oceans");
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->quizTable().size(), 16u);
    for (const auto& q : g->quizTable()) order.push_back(q.question);
    ASSERT_TRUE(f.toMenu());
  }
  EXPECT_NE(orders[0], orders[1]);
}

TEST(ScienceRounds, ALevelUpOpensTheRewardAndTheNextStepFollowsItsClose) {
  ProbeFixture f;
  ASSERT_TRUE(f.start(2));
  f.nextRewardIsABackground();
  f.setExp(12);
  // Round 1 (step 1) is won: 13 points, a level-up at its end.
  f.g->award(false);
  EXPECT_EQ(f.exp(), 13);
  f.driver->advance(1100);
  ASSERT_NE(f.rewardScreen(), nullptr);
  EXPECT_EQ(f.g->steps, (std::vector<int>{1}));
  EXPECT_TRUE(f.g->busy());  // the finished round waits under the reward
  EXPECT_EQ(f.g->cycleStep(), 2);
  ASSERT_TRUE(f.runUntil([&] { return f.rewardScreen() == nullptr; }, 6000));
  f.settle();
  EXPECT_EQ(f.g->steps, (std::vector<int>{1, 2}));
  EXPECT_EQ(f.question(), f.g->quizTable()[0].question);
}

TEST(ScienceRounds, APlanEntryOfCountOneGivesOneRound) {
  ProbeFixture f;
  f.lesson().plan = {{"matter", 1, 0}, {"numbers", 1, 0}};
  f.lesson().idx = 1;
  ASSERT_TRUE(f.start(2));
  // The first nextGame (at once: no intro) counted one play and started round 1.
  EXPECT_EQ(f.lesson().plan[0].played, 1);
  EXPECT_EQ(f.g->steps, (std::vector<int>{1}));
  f.g->award(false);
  ASSERT_TRUE(f.runUntil([&] { return f.atRest("numbers"); }, 4000));
  f.driver->advance(1500);
  // The removed scene started nothing more.
  EXPECT_EQ(f.game<ProbeScience>("matter"), nullptr);
}

TEST(ScienceSlideshow, ItShowsItsSlidesForTheirTimesAndHandsOver) {
  ScienceFixture f;
  ASSERT_TRUE(f.enter("oceans"));
  auto* g = f.scene("oceans");
  ASSERT_TRUE(g->slideshowRunning());
  EXPECT_NE(f.driver->findByName("whiteCover"), nullptr);
  EXPECT_NE(g->definitionChannel(), 0);  // the narration
  f.driver->advance(8000 + 18000 + 19500 - 300);
  EXPECT_TRUE(g->slideshowRunning());
  EXPECT_EQ(g->cycleStep(), 1);
  f.driver->advance(400);
  EXPECT_FALSE(g->slideshowRunning());
  EXPECT_EQ(f.driver->findByName("whiteCover"), nullptr);
  EXPECT_EQ(g->cycleStep(), 2);  // the clean-up round started
  EXPECT_NE(f.driver->findByName("boat"), nullptr);
}

TEST(ScienceSlideshow, SkipStopsTheNarrationAndStartsTheFirstRoundAtOnce) {
  ScienceFixture f;
  ASSERT_TRUE(f.enter("oceans"));
  auto* g = f.scene("oceans");
  f.driver->advance(100);
  int channel = g->definitionChannel();
  ASSERT_NE(channel, 0);
  ASSERT_TRUE(f.driver->tapName("skipButton"));
  EXPECT_EQ(g->definitionChannel(), 0);
  EXPECT_FALSE(g->slideshowRunning());
  EXPECT_NE(f.driver->findByName("boat"), nullptr);
  // A second Skip (the button is gone) starts nothing more.
  g->endSlideshow();
  EXPECT_EQ(g->cycleStep(), 2);
}

TEST(ScienceSlideshow, LeavingMidSlideshowStartsNoRoundAndAReshownSceneHasItsClips) {
  ScienceFixture f;
  ASSERT_TRUE(f.enter("oceans"));
  auto* g = f.scene("oceans");
  EXPECT_EQ(g->clips().size(), 27u);
  f.driver->advance(5000);
  // Away to another game (the menu does not show, so the scene is only hidden).
  ASSERT_TRUE(f.enter("numbers"));
  ASSERT_EQ(f.scene("oceans"), g);
  EXPECT_TRUE(g->clips().empty());
  EXPECT_FALSE(g->isActive());
  f.driver->advance(60000);
  EXPECT_EQ(g->cycleStep(), 1);
  EXPECT_TRUE(g->roundObjects().empty());

  // Shown again without being made anew: the clips are back and play.
  ASSERT_TRUE(f.enter("oceans"));
  EXPECT_EQ(g->clips().size(), 27u);
  auto* audio = f.engine().findService<eng::Audio>();
  ASSERT_NE(g->definitionChannel(), 0);
  EXPECT_TRUE(audio->isPlaying(g->definitionChannel()));
  g->playDefinition("shark");
  ASSERT_NE(g->definitionChannel(), 0);
  EXPECT_TRUE(audio->isPlaying(g->definitionChannel()));
  // One exit control and one slideshow, as on the first showing.
  ASSERT_TRUE(f.driver->tapName("skipButton"));
  EXPECT_EQ(f.driver->findByName("skipButton"), nullptr);
  EXPECT_EQ(g->cycleStep(), 2);
}

}  // namespace
}  // namespace lumora
