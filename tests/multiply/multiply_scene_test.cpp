// Times tables played through taps: a question's numbers, pictures, dots and buttons; wrong
// and right answers; the example voice; screenshots; lesson plans; a hundred visits.
#include <gtest/gtest.h>

#include "app/ui.h"
#include "engine/display/Display.h"
#include "engine/display/Text.h"
#include "games/math/multiply/multiply_model.h"
#include "games/math/multiply/multiply_scene.h"
#include "tests/games_common/GameFixture.h"
#include "toolkit/qel.h"

namespace lumora {
namespace {

// Plays the game through taps at screen positions. The pointer g is not owned and starts as null;
// the helpers below read it without a check, so a test must enter the game and set it first.
struct MultiplyFixture : test::GameFixture {
  MultiplyGame* g = nullptr;
  bool start() {
    if (!enter("multiply") || !(g = game<MultiplyGame>("multiply"))) return false;
    return waitQuestion();
  }
  // Waits until the buttons of a question have faded in.
  bool waitQuestion(double maxMs = 14000) {
    // The first button stands for all four. An answered question does not count, or the old
    // buttons would end the wait at once, and the size is checked before the first button is read.
    return runUntil([&] { return !g->answered() && g->answers().size() == 4 && g->answers()[0].button->alpha == 1; },
                    maxMs);
  }
  // Index of the first visible button of the wanted kind. Hidden ones are passed over, so repeated
  // wrong taps go through the wrong buttons one after another. It also gives 0 when none is left,
  // so the caller must know that one remains.
  std::size_t answer(bool right) {
    for (std::size_t i = 0; i < g->answers().size(); ++i)
      if (g->answers()[i].right == right && g->answers()[i].button->isVisible) return i;
    return 0;
  }
  void tap(bool right) {
    auto c = g->answers()[answer(right)].button->contentBounds().center();
    driver->tap(c.x, c.y);
  }
  // To be called after a right answer, while the old buttons are still listed. A different first
  // button means a new question has been built; the wait after that lets its buttons fade in.
  bool nextQuestion() {
    nextRewardIsABackground();
    auto old = g->answers()[0].button;
    return runUntil([&] { return !g->answers().empty() && g->answers()[0].button != old; }, 12000) && waitQuestion();
  }
};

TEST(MultiplyQuestion, PicturesAndDotsFlyToTheModelAndOnlyTheProductCounts) {
  MultiplyFixture f;
  f.nextRewardIsABackground();
  ASSERT_TRUE(f.enter("multiply"));
  f.g = f.game<MultiplyGame>("multiply");
  ASSERT_NE(f.g, nullptr);
  // Entering the game opens one results row, before any answer. Its pair holds the right answers
  // first, then the wrong ones.
  EXPECT_EQ(f.results("multiply").size(), 1u);
  f.driver->advance(300);
  EXPECT_TRUE(f.shot("multiply_1_question"));
  ASSERT_TRUE(f.waitQuestion());
  f.driver->advance(2500);  // the dots have landed, the example has been said
  EXPECT_TRUE(f.shot("multiply_2_model"));
  int a = f.g->a(), b = f.g->b();
  ASSERT_EQ(f.g->pictures().size(), static_cast<std::size_t>(a));
  // Each picture carries b dots: 3 x 4 makes three pictures and twelve dots.
  ASSERT_EQ(f.g->dots().size(), static_cast<std::size_t>(a * b));
  auto places = multiply::picturePlaces(a, 550, 500);
  for (std::size_t i = 0; i < places.size(); ++i) {
    // The pictures have flown here, so their places are compared with a small tolerance.
    EXPECT_NEAR(f.g->pictures()[i]->x, places[i].x, 0.01);
    EXPECT_NEAR(f.g->pictures()[i]->xScale, places[i].scale, 0.001);
  }
  // The list of dots begins with those of the first picture, so its first dot is compared with the
  // model's first dot for that picture.
  auto dots = multiply::dotPlaces(b, places[0], f.g->object());
  EXPECT_NEAR(f.g->dots()[0]->x, dots[0].x, 0.01);
  EXPECT_NEAR(f.g->dots()[0]->y, dots[0].y, 0.01);
  EXPECT_FALSE(f.g->examplePending());  // the example has been said
  EXPECT_FALSE(f.g->firstQuestion());

  // Every wrong button hides and records "wrong" once; then the product.
  for (int wrong = 1; wrong <= 3; ++wrong) {
    // The index is taken before the tap: afterwards this button is hidden and the same call would
    // give the next wrong one.
    std::size_t i = f.answer(false);
    f.tap(false);
    EXPECT_FALSE(f.g->answers()[i].button->isVisible);
    EXPECT_EQ(f.results("multiply")[0], (std::pair<long, long>{0, wrong}));
  }
  f.tap(true);
  EXPECT_TRUE(f.g->answered());
  EXPECT_EQ(f.results("multiply")[0], (std::pair<long, long>{1, 3}));
  EXPECT_EQ(f.settings().getValue("exp_1", 10).numberOr(-1), 11);
  f.driver->advance(1500);
  EXPECT_TRUE(f.shot("multiply_3_answered"));
  auto product = std::dynamic_pointer_cast<CustomText>(f.driver->findByName("product"));
  ASSERT_TRUE(product);
  EXPECT_EQ(product->face()->text(), std::to_string(a * b));
  EXPECT_FLOAT_EQ(product->x, 600 + 385);
  EXPECT_NE(f.driver->findByName("praiseCaption"), nullptr);

  // The next questions: no "What is", the pictures sooner.
  for (int q = 0; q < 2; ++q) {
    ASSERT_TRUE(f.nextQuestion());
    f.tap(true);
    EXPECT_TRUE(f.g->answered());
  }
  // One right answer from the first question and two from the loop, all in the same row.
  EXPECT_EQ(f.results("multiply")[0].first, 3);
}

TEST(MultiplyPlay, TheHeadlessScriptFromTheMenuTilePlaysThreeQuestions) {
  MultiplyFixture f;
  eng::ScriptResult r = f.runScriptFile(std::filesystem::path(LUMORA_TEST_DATA) / "multiply_from_menu.script");
  // On failure the message names the line of the script where it stopped.
  ASSERT_TRUE(r.ok) << "line " << r.line << ": " << r.message;
  for (const char* name : {"multiply_question.png", "multiply_right.png"}) {
    EXPECT_TRUE(f.isPng(f.shotsDir() / name)) << name;
  }
  // The script's three right answers and one wrong one end up in a single row.
  EXPECT_EQ(f.results("multiply")[0], (std::pair<long, long>{3, 1}));
}

TEST(MultiplyQuestion, ARightAnswerBeforeTheExampleCancelsIt) {
  MultiplyFixture f;
  ASSERT_TRUE(f.enter("multiply"));
  f.g = f.game<MultiplyGame>("multiply");
  // The wait ends as soon as the buttons are in, while the example is still to come; the next
  // check makes sure of that, since otherwise there would be nothing to cancel.
  ASSERT_TRUE(f.runUntil([&] { return f.g->answers().size() == 4 && f.g->answers()[0].button->alpha == 1; }, 3000));
  ASSERT_TRUE(f.g->examplePending());
  f.tap(true);
  EXPECT_FALSE(f.g->examplePending());
  EXPECT_FALSE(f.g->firstQuestion());
}

TEST(MultiplyLessonPlan, TheFirstQuestionAndEveryAnsweredQuestionCountAPlay) {
  MultiplyFixture f;
  f.settings().setValue("exp_1", 0);
  f.lesson().plan = {{"multiply", 5, 0}, {"numbers", 1, 0}};
  f.lesson().idx = 1;
  // With idx at 1 this opens the multiply row, which is plan[0] in the checks below.
  f.lesson().nextLesson();
  ASSERT_TRUE(f.runUntil([&] { return f.atRest("multiply"); }, 3000));
  f.g = f.game<MultiplyGame>("multiply");
  ASSERT_TRUE(f.waitQuestion());
  EXPECT_EQ(f.lesson().plan[0].played, 1);
  f.tap(true);
  ASSERT_TRUE(f.nextQuestion());
  // Answering and moving on add one play together: the new question does not count a second time.
  EXPECT_EQ(f.lesson().plan[0].played, 2);
}

TEST(MultiplyPlay, AHundredVisitsLeaveNoObjectsTimersOrTweensBehind) {
  MultiplyFixture f;
  // One visit, left at a point chosen by kind: 0 almost at once, 1 after 600 ms while the question
  // builds up, 2 with the buttons in, 3 after a wrong answer, 4 right after a correct one, 5 well
  // into the celebration. Each leaves different timers and tweens running for the scene to clean
  // up.
  auto visit = [&](int kind) {
    // Put back to 0, so that visits start alike however many right answers came before.
    f.settings().setValue("exp_1", 0);
    ASSERT_TRUE(f.enter("multiply"));
    f.g = f.game<MultiplyGame>("multiply");
    ASSERT_NE(f.g, nullptr);
    if (kind >= 1) f.driver->advance(kind == 1 ? 600 : 0);
    if (kind >= 2) {
      ASSERT_TRUE(f.waitQuestion());
    }
    if (kind == 3) f.tap(false);
    if (kind == 4) f.tap(true);
    if (kind == 5) {
      f.tap(true);
      f.driver->advance(1200);
    }
    f.driver->advance(100);
    f.g = nullptr;
    ASSERT_TRUE(f.toMenu());
  };
  // A celebration started at the last answer of a round of visits runs up to 10 s.
  auto [before, after] = f.repeatVisits(visit, 6, 100, 10000);
  // An assertion that fails inside the lambda only leaves the lambda, so the test has to stop here
  // itself.
  if (HasFatalFailure()) return;
  f.expectSame(before, after);
  // The scene is made once and entered again on each visit.
  EXPECT_EQ(f.scenes().madeScenes().size(), 1u);
  // Six visits before the first count and a hundred after it, with one results row each.
  EXPECT_EQ(f.results("multiply").size(), 106u);
}

}  // namespace
}  // namespace lumora
