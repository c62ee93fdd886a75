// The reading scene played through taps: the two screens, answers and praise, the story
// picker, lesson-plan counting and level-ups, and what a visit leaves behind.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/ui.h"
#include "engine/display/Text.h"
#include "games/language/reading/reading.h"
#include "tests/games_common/GameFixture.h"

namespace lumora {
namespace {

struct ReadingFixture : test::GameFixture {
  ReadingGame* g = nullptr;

  // Into the game, with no level-up due unless a test asks for one.
  bool start(double exp = 0) {
    settings().setValue("exp_1", exp);
    if (!enter("reading")) return false;
    g = game<ReadingGame>("reading");
    return g && g->currentStory().has_value();
  }
  double exp() { return std::stod(settings().getValue("exp_1", 10).text()); }
  void toQuestions() {
    driver->tapName("readingNext");
    driver->advance(400);
  }
  bool visible(const std::shared_ptr<eng::DisplayObject>& o) { return o && o->isVisible && o->alpha > 0; }
  // Taps the right answer and waits until the next question (or story) is up.
  void answerRight() {
    ASSERT_TRUE(driver->tapName("readingAnswer1"));
    driver->advance(1500);
  }
  void finishStory() {
    toQuestions();
    for (int i = 0; i < 5; ++i) answerRight();
  }
};

TEST(ReadingScene, ThreeWrongTapsLeaveTheRightAnswerAndPraiseLocksTheQuestion) {
  ReadingFixture f;
  ASSERT_TRUE(f.start());
  EXPECT_EQ(f.g->questionNumber(), 1);
  EXPECT_FALSE(f.g->onQuestions());
  EXPECT_FALSE(f.g->titleText()->text().empty());
  EXPECT_GE(f.g->paragraphTexts().size(), 4u);
  f.toQuestions();
  ASSERT_TRUE(f.g->onQuestions());

  for (int wrong = 2; wrong <= 4; ++wrong) {
    ASSERT_TRUE(f.driver->tapName("readingAnswer" + std::to_string(wrong)));
    f.driver->advance(100);
    EXPECT_FALSE(f.visible(f.g->answers()[static_cast<std::size_t>(wrong - 1)]));
    // A gone answer takes no more taps.
    EXPECT_FALSE(f.driver->tapName("readingAnswer" + std::to_string(wrong)));
  }
  EXPECT_TRUE(f.visible(f.g->answers()[0]));
  EXPECT_EQ(f.results("reading")[0], (std::pair<long, long>{0, 3}));
  EXPECT_DOUBLE_EQ(f.exp(), 0);

  ASSERT_TRUE(f.driver->tapName("readingAnswer1"));
  EXPECT_EQ(f.results("reading")[0], (std::pair<long, long>{1, 3}));
  EXPECT_DOUBLE_EQ(f.exp(), 0.5);
  f.driver->advance(300);
  EXPECT_NE(f.driver->findByName("readingPraise"), nullptr);
  // While the praise shows, nothing takes a tap: no answer, no Article.
  EXPECT_FALSE(f.driver->tapName("readingAnswer1"));
  EXPECT_FALSE(f.driver->tapName("readingArticle"));
  for (const auto& a : f.g->answers()) f.driver->tap(a->x, a->y);
  EXPECT_EQ(f.results("reading")[0], (std::pair<long, long>{1, 3}));
  EXPECT_EQ(f.g->questionNumber(), 2);
  f.driver->advance(1200);
  EXPECT_TRUE(f.visible(f.g->answers()[0]));
  EXPECT_TRUE(f.driver->findByName("readingArticle") != nullptr);

  // The other four, then the next story follows on its story screen.
  int story = *f.g->currentStory();
  for (int i = 0; i < 4; ++i) f.answerRight();
  EXPECT_EQ(f.results("reading")[0], (std::pair<long, long>{5, 3}));
  EXPECT_DOUBLE_EQ(f.exp(), 2.5);
  EXPECT_NE(*f.g->currentStory(), story);
  EXPECT_EQ(f.g->questionNumber(), 1);
  EXPECT_FALSE(f.g->onQuestions());
}

TEST(ReadingScene, TheRightAnswerLandsInEveryCellAndTheArticleFlipsBack) {
  ReadingFixture f;
  ASSERT_TRUE(f.start());
  std::set<std::pair<int, int>> cells;
  for (int story = 0; story < 4; ++story) {
    f.toQuestions();
    for (int q = 0; q < 5; ++q) {
      const auto& right = f.g->answers()[0];
      cells.insert({static_cast<int>(right->x), static_cast<int>(right->y)});
      // Flip back to the story and again to the question, which is unchanged.
      if (q == 2) {
        ASSERT_TRUE(f.driver->tapName("readingArticle"));
        f.driver->advance(400);
        EXPECT_FALSE(f.g->onQuestions());
        EXPECT_NE(f.driver->findByName("readingNext"), nullptr);
        EXPECT_EQ(f.g->questionNumber(), 3);
        f.toQuestions();
      }
      f.answerRight();
    }
  }
  EXPECT_EQ(cells.size(), 4u);
}

TEST(ReadingScene, APickStartsThatStoryAndCountsNoPlanPlay) {
  ReadingFixture f;
  f.settings().setValue("exp_1", 0);
  f.lesson().plan = {{"reading", 2, 0}, {"time", 1, 0}};
  f.lesson().idx = 1;
  f.lesson().nextLesson();
  ASSERT_TRUE(f.runUntil([&] { return f.atRest("reading"); }, 3000));
  f.g = f.game<ReadingGame>("reading");
  ASSERT_NE(f.g, nullptr);
  EXPECT_EQ(f.lesson().plan[0].played, 1);  // the first story

  // The picker lies over the exit control; a pick of the story showing starts it again.
  int showing = *f.g->currentStory();
  ASSERT_TRUE(f.driver->tapName("readingHelp"));
  ASSERT_TRUE(f.g->pickerOpen());
  auto exit = f.g->exitUI()->contentBounds().center();
  f.driver->tap(exit.x, exit.y);
  f.driver->advance(100);
  f.driver->tap(exit.x, exit.y);
  f.driver->advance(600);
  EXPECT_EQ(f.scenes().currentName(), "reading");
  f.toQuestions();  // the picker swallows this too
  EXPECT_FALSE(f.g->onQuestions());
  ASSERT_TRUE(f.driver->tapName("readingTitle" + std::to_string(showing)));
  EXPECT_FALSE(f.g->pickerOpen());
  EXPECT_EQ(f.g->currentStory(), showing);
  EXPECT_EQ(f.g->questionNumber(), 1);
  EXPECT_EQ(f.lesson().plan[0].played, 1);

  // A picked story: the finished story counts, the next draw avoids the pick.
  ASSERT_TRUE(f.driver->tapName("readingHelp"));
  ASSERT_TRUE(f.driver->tapName("readingTitle8"));
  EXPECT_EQ(f.g->currentStory(), 8);
  f.finishStory();
  EXPECT_EQ(f.lesson().plan[0].played, 2);
  EXPECT_NE(f.g->currentStory(), 8);
  // The next finished story is the third count, past the entry's 2: the plan moves on.
  f.finishStory();
  ASSERT_TRUE(f.runUntil([&] { return f.atRest("time"); }, 3000));
  EXPECT_EQ(f.lesson().idx, 2);
}

TEST(ReadingScene, APickDuringALevelUpShowsTheRewardThenARandomStoryThatCounts) {
  ReadingFixture f;
  ASSERT_TRUE(f.start());
  f.lesson().plan = {{"reading", 5, 0}, {"time", 1, 0}};
  f.lesson().idx = 1;
  int before = *f.g->currentStory();
  f.settings().setValue("exp_1", 13);  // a level-up is due
  f.nextRewardIsABackground();
  ASSERT_TRUE(f.driver->tapName("readingHelp"));
  ASSERT_TRUE(f.driver->tapName("readingTitle" + std::to_string(before % 8 + 1)));
  ASSERT_TRUE(f.runUntil([&] { return f.rewardScreen() != nullptr; }, 1000));
  EXPECT_EQ(f.g->currentStory(), before);  // nothing started yet
  EXPECT_EQ(f.lesson().plan[0].played, 0);
  ASSERT_TRUE(f.runUntil([&] { return f.rewardScreen() == nullptr; }, 6000));
  EXPECT_NE(f.g->currentStory(), before);
  EXPECT_EQ(f.lesson().plan[0].played, 1);
}

TEST(ReadingScene, AHundredVisitsLeaveNothingBehind) {
  ReadingFixture f;
  f.settings().setValue("exp_1", 0);
  // Leave on the story, mid-slide, on a question, during the praise, with the picker open.
  auto visit = [&](int kind) {
    ASSERT_TRUE(f.enter("reading"));
    f.g = f.game<ReadingGame>("reading");
    ASSERT_NE(f.g, nullptr);
    if (kind == 1) {
      f.driver->tapName("readingNext");
      f.driver->advance(100);
    }
    if (kind >= 2 && kind <= 3) f.toQuestions();
    if (kind == 3) f.driver->tapName("readingAnswer1");
    if (kind == 4) f.driver->tapName("readingHelp");
    f.driver->advance(100);
    f.g = nullptr;
    ASSERT_TRUE(f.toMenu());
    f.settings().setValue("exp_1", 0);
  };
  auto [before, after] = f.repeatVisits(visit, 5);
  f.expectSame(before, after);
  EXPECT_EQ(f.scenes().madeScenes().size(), 1u);
  EXPECT_EQ(f.results("reading").size(), 105u);
}

}  // namespace
}  // namespace lumora
