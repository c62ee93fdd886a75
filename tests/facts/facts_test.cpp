// The timed-facts game: the draws per type, the settings and their fall-backs, answers, the
// timer bar, the streak and the shoot-out, the options panel, and what visits leave behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "app/ui.h"
#include "engine/data/Random.h"
#include "engine/display/Display.h"
#include "engine/display/Shapes.h"
#include "games/common/OptionsOverlay.h"
#include "games/math/facts/facts.h"
#include "games/math/facts/soccer/ball.h"
#include "tests/games_common/GameFixture.h"

namespace lumora {
namespace {

TEST(FactsDraw, RangesPerTypeAndLargestOperand) {
  test::GameFixture f;
  auto& random = f.engine().service<eng::Random>();
  for (int max : {5, 15, 25}) {
    for (int type = 1; type <= 3; ++type) {
      SCOPED_TRACE("max " + std::to_string(max) + " type " + std::to_string(type));
      std::set<int> answers;
      bool minusSeen = false;
      for (int i = 0; i < 2000; ++i) {
        auto q = facts::makeQuestion(f.app->qel, random, type, max);
        ASSERT_EQ(q.type, type);
        ASSERT_NE(q.wrong[0], q.wrong[1]);
        ASSERT_NE(q.wrong[0], q.answer);
        ASSERT_NE(q.wrong[1], q.answer);
        const int wrongTop = type == 1 ? 2 * max : max;
        for (int w : q.wrong) ASSERT_TRUE(w >= 1 && w <= wrongTop) << w;
        answers.insert(q.answer);
        if (type == 1) {
          ASSERT_TRUE(q.x >= 1 && q.x <= max && q.y >= 1 && q.y <= max);
          ASSERT_EQ(q.answer, q.x + q.y);
        } else if (type == 2) {
          ASSERT_TRUE(q.x >= 1 && q.x <= max && q.y >= 1 && q.y < q.x);
          ASSERT_EQ(q.answer, q.x - q.y);
          ASSERT_TRUE(q.answer >= 1 && q.answer <= max - 1);
        } else {
          const int m = std::min(max, 12);
          for (int v : {q.x, q.y, q.z}) ASSERT_TRUE(v >= 1 && v <= m) << v;
          ASSERT_EQ(q.answer, q.op2 == '-' ? q.x + q.y - q.z : q.x + q.y + q.z);
          ASSERT_TRUE(q.answer >= 1 && q.answer <= 50);
          minusSeen = minusSeen || q.op2 == '-';
        }
      }
      // The whole range turns up.
      if (type == 1) EXPECT_EQ(*answers.rbegin(), 2 * max);
      if (type == 2) EXPECT_EQ(*answers.rbegin(), max - 1);
      if (type == 3) EXPECT_TRUE(minusSeen);
    }
  }
}

struct FactsFixture : test::GameFixture {
  FactsGame* g = nullptr;
  using test::GameFixture::GameFixture;

  bool start() {
    if (!enter("facts")) return false;
    g = game<FactsGame>("facts");
    return g != nullptr && runUntil([&] { return g->answerButton(0) != nullptr; }, 1000);
  }
  // A right or wrong answer; a right one then waits for the next question (or shoot-out).
  void answer(bool right) {
    const std::size_t r = g->rightIndex();
    g->pickAnswer(right ? r : (r + 1) % 3);
  }
  void answerRightAndWait() {
    answer(true);
    driver->advance(FactsGame::kAnswerNextMs + 50);
  }
  double exp() { return settings().getValue("exp_1", 0).numberOr(0); }
  void swipe(float dx, double ms) {
    auto* ball = g->ball();
    const double now = engine().nowMs();
    ball->swipeBegan(600, 700, now);
    ball->swipeMoved(600 + dx, 599, now + ms);
    ball->swipeEnded();
  }
  bool toShootout() {
    for (int i = 0; i < FactsGame::kBalls; ++i) answerRightAndWait();
    return g->inShootout();
  }
};

TEST(FactsGame, FirstVisitStoresDefaultsAndEditedOnesFallBack) {
  {
    FactsFixture f;
    ASSERT_TRUE(f.start());
    EXPECT_EQ(f.stored("fact_max"), "15");
    EXPECT_EQ(f.stored("fact_timer"), "15");
    for (const char* t : {"fact_type1", "fact_type2", "fact_type3"}) EXPECT_EQ(f.stored(t), "true");
    EXPECT_EQ(f.g->currentMax(), 15);
    ASSERT_TRUE(f.g->timerBar());
    f.g->options()->open();
    EXPECT_EQ(f.g->options()->labels(), (std::vector<std::string>{"On", "On", "On", "15", "15"}));
  }
  // Values the panel could never store would loop the draws or stop the bar; they fall back.
  FactsFixture f;
  f.setChild("fact_max", "1");
  f.setChild("fact_timer", "7");
  for (const char* t : {"fact_type1", "fact_type2", "fact_type3"}) f.setChild(t, false);
  ASSERT_TRUE(f.start());
  EXPECT_EQ(f.g->currentMax(), 15);
  EXPECT_EQ(f.g->currentTimer(), "15");
  EXPECT_EQ(f.stored("fact_max"), "15");
  EXPECT_EQ(f.stored("fact_timer"), "15");
  EXPECT_EQ(f.stored("fact_type2"), "true");
}

TEST(FactsGame, AnswersAndTheBar) {
  FactsFixture f;
  ASSERT_TRUE(f.start());
  auto first = f.g->question();
  // Two wrong taps leave the right button only; the question and its bar stay.
  f.answer(true);
  f.driver->advance(FactsGame::kAnswerNextMs + 50);
  EXPECT_EQ(f.g->balls(), 1);
  EXPECT_EQ(f.g->score(), 10);
  const std::size_t r = f.g->rightIndex();
  f.g->pickAnswer((r + 1) % 3);
  f.g->pickAnswer((r + 2) % 3);
  EXPECT_EQ(f.g->balls(), 0);
  EXPECT_FALSE(f.g->answerButton((r + 1) % 3)->isVisible);
  EXPECT_TRUE(f.g->answerButton(r)->isVisible);
  const float barNow = f.g->timerBar()->xScale;
  f.driver->advance(500);
  EXPECT_LT(f.g->timerBar()->xScale, barNow);
  f.g->pickAnswer(r);
  EXPECT_EQ(f.g->balls(), 1);
  EXPECT_TRUE(f.g->inputLocked());
  // The bar stops where it is; taps do nothing until the next question.
  const float stopped = f.g->timerBar()->xScale;
  f.driver->advance(500);
  EXPECT_EQ(f.g->timerBar()->xScale, stopped);
  f.g->pickAnswer(r);
  EXPECT_EQ(f.g->score(), 20);
  f.driver->advance(FactsGame::kAnswerNextMs);
  EXPECT_FALSE(f.g->inputLocked());

  // The empty bar: the streak goes out, a "wrong" is recorded and the next question follows.
  const auto before = f.results("facts");
  f.driver->advance(15000 + 100);
  EXPECT_TRUE(f.g->inputLocked());
  EXPECT_EQ(f.g->balls(), 0);
  EXPECT_EQ(f.g->score(), 20);
  f.driver->advance(FactsGame::kAnswerNextMs);
  EXPECT_FALSE(f.g->inputLocked());
  auto after = f.results("facts");
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.back().second, (before.empty() ? 0 : before.back().second) + 1);
  (void)first;
}

TEST(FactsGame, TimerOffWaitsForEver) {
  FactsFixture f;
  f.setChild("fact_timer", "Off");
  ASSERT_TRUE(f.start());
  EXPECT_FALSE(f.g->timerBar());
  f.driver->advance(120000);
  EXPECT_FALSE(f.g->inputLocked());
}

TEST(FactsGame, StreakOfFiveStartsTheShootout) {
  FactsFixture f;
  ASSERT_TRUE(f.start());
  const double exp0 = f.exp();
  // Four right, one wrong, four right: eight in total but no streak of five.
  for (int i = 0; i < 4; ++i) f.answerRightAndWait();
  f.answer(false);
  for (int i = 0; i < 4; ++i) f.answerRightAndWait();
  EXPECT_FALSE(f.g->inShootout());
  EXPECT_EQ(f.g->balls(), 4);
  f.answerRightAndWait();
  ASSERT_TRUE(f.g->inShootout());
  EXPECT_EQ(f.exp(), exp0 + 2);
  EXPECT_EQ(f.g->balls(), 5);
  EXPECT_FALSE(f.g->answerButton(0));
  // The options button does nothing during the shoot-out.
  f.g->options()->open();
  EXPECT_FALSE(f.g->options()->isOpen());
}

TEST(FactsGame, EachKickUsesABallAfterFourSeconds) {
  FactsFixture f;
  ASSERT_TRUE(f.start());
  ASSERT_TRUE(f.toShootout());
  // A swipe too far to the side uses no kick.
  f.swipe(400, 100);
  EXPECT_TRUE(f.g->ball()->idle());
  f.driver->advance(FactsGame::kKickMs + 100);
  EXPECT_EQ(f.g->balls(), 5);

  for (int kick = 0; kick < FactsGame::kBalls; ++kick) {
    SCOPED_TRACE(kick);
    const int score = f.g->score();
    f.swipe(kick % 2 ? 40.f : -40.f, 200);  // low and to a side: the keeper sometimes misses
    ASSERT_FALSE(f.g->ball()->idle());
    const bool caught = f.g->caughtBall();
    f.driver->advance(FactsGame::kKickMs - 100);
    EXPECT_EQ(f.g->balls(), FactsGame::kBalls - kick);
    // A held ball scores nothing; one that goes past him scores 10.
    EXPECT_EQ(f.g->score(), score + (caught || !f.g->ball()->scored() ? 0 : 10));
    f.driver->advance(200);
    if (kick + 1 < FactsGame::kBalls) {
      EXPECT_EQ(f.g->balls(), FactsGame::kBalls - kick - 1);
      EXPECT_TRUE(f.g->ball()->idle());
      EXPECT_EQ(f.g->field()->xScale, 1);
    }
  }
  // After the fifth the questions go on with no ball lit.
  EXPECT_FALSE(f.g->inShootout());
  EXPECT_EQ(f.g->balls(), 0);
  EXPECT_TRUE(f.runUntil([&] { return f.g->answerButton(0) != nullptr; }, 1000));
  EXPECT_FALSE(f.g->inputLocked());
}

TEST(FactsGame, EndOfAKickLeavesTheRestOfTheAppMoving) {
  FactsFixture f;
  ASSERT_TRUE(f.start());
  ASSERT_TRUE(f.toShootout());
  auto outside = eng::newRect(&f.engine().stage(), 0, 0, 10, 10);
  auto id = f.engine().tweens().to(outside, {{"x", 500}}, {.time = 20000});
  f.swipe(0, 100);
  f.driver->advance(FactsGame::kKickMs + 100);
  EXPECT_EQ(f.g->balls(), 4);
  EXPECT_TRUE(f.engine().tweens().isActive(id));
  f.engine().tweens().cancel(id);
  outside->removeSelf();
}

TEST(FactsGame, OptionsCancelStoresNothingSaveAppliesNext) {
  FactsFixture f;
  ASSERT_TRUE(f.start());
  auto* o = f.g->options();
  o->open();
  ASSERT_TRUE(o->isOpen());
  // The bar stops while the panel is open.
  const float bar = f.g->timerBar()->xScale;
  f.driver->advance(1000);
  EXPECT_EQ(f.g->timerBar()->xScale, bar);
  o->advanceRow(0);
  o->advanceRow(3);
  o->advanceRow(4);
  o->cancel();
  EXPECT_EQ(f.stored("fact_type1"), "true");
  EXPECT_EQ(f.stored("fact_max"), "15");
  EXPECT_EQ(f.stored("fact_timer"), "15");
  f.driver->advance(100);
  EXPECT_LT(f.g->timerBar()->xScale, bar);

  // All off is refused; nothing stored, the panel stays.
  o->open();
  for (std::size_t row : {0u, 1u, 2u}) o->advanceRow(row);
  EXPECT_FALSE(o->save());
  EXPECT_TRUE(o->isOpen());
  EXPECT_EQ(f.stored("fact_type1"), "true");
  o->cancel();

  // Save mid-question: the question stays, the next one uses the new values.
  const auto q = f.g->question();
  o->open();
  o->advanceRow(0);  // Add off
  o->advanceRow(2);  // 3 Number off
  for (int i = 0; i < 11; ++i) o->advanceRow(3);  // 15 -> 25 -> 5
  o->advanceRow(4);  // 15 -> 20
  EXPECT_EQ(o->labels(), (std::vector<std::string>{"Off", "On", "Off", "5", "20"}));
  EXPECT_TRUE(o->save());
  EXPECT_EQ(f.stored("fact_max"), "5");
  EXPECT_EQ(f.stored("fact_timer"), "20");
  EXPECT_EQ(f.stored("fact_type1"), "false");
  EXPECT_EQ(f.g->question().x, q.x);
  EXPECT_EQ(f.g->question().answer, q.answer);
  for (int i = 0; i < 6; ++i) {
    f.answerRightAndWait();
    EXPECT_EQ(f.g->question().type, 2);
    EXPECT_LE(f.g->question().x, 5);
  }
}

TEST(FactsGame, HundredVisitsLeaveNothingBehind) {
  FactsFixture f;
  f.nextRewardIsABackground();
  auto visit = [&](int kind) {
    f.settings().setValue("exp_1", 0);  // no level-up screens between the visits
    ASSERT_TRUE(f.start());
    if (kind == 1) {
      f.answer(false);
      f.driver->advance(700);  // mid-bar
    } else if (kind == 2) {
      ASSERT_TRUE(f.toShootout());
      f.swipe(0, 100);
      f.driver->advance(300);  // mid-kick
    } else if (kind == 3) {
      f.answer(true);  // a pending next question
      f.driver->advance(200);
    }
    ASSERT_TRUE(f.toMenu());
    f.driver->advance(FactsGame::kKickMs + 200);
  };
  f.settings().setValue("exp_1", 0);
  auto [before, after] = f.repeatVisits(visit, 4, 100);
  f.expectSame(before, after);
}

}  // namespace
}  // namespace lumora

namespace lumora {
namespace {

TEST(FactsPictures, TheHeadlessScriptFromTheMenuTilePlaysAStreakAndAShootout) {
  FactsFixture f;
  f.settings().setValue("exp_1", 0);
  ASSERT_TRUE(f.playsScript(std::filesystem::path(LUMORA_TEST_DATA) / "facts_from_menu.script",
                            {"facts_question.png", "facts_options.png", "facts_right.png", "facts_field.png",
                             "facts_kick.png", "facts_kick_end.png", "facts_after.png"}));
  // One wrong answer, five right ones in a row and one after the shoot-out; 2 experience.
  auto results = f.results("facts");
  ASSERT_FALSE(results.empty());
  EXPECT_EQ(results.back(), (std::pair<long, long>{6, 1}));
  EXPECT_EQ(f.exp(), 2);
}

TEST(FactsPictures, StreakAndShootout) {
  FactsFixture f;
  ASSERT_TRUE(f.start());
  f.driver->advance(500);
  f.shot("facts_question");
  f.answer(true);
  f.driver->advance(300);
  f.shot("facts_right");
  f.driver->advance(FactsGame::kAnswerNextMs);
  for (int i = 1; i < FactsGame::kBalls; ++i) f.answerRightAndWait();
  ASSERT_TRUE(f.g->inShootout());
  f.driver->advance(500);
  f.shot("facts_field");
  f.swipe(30, 150);
  f.driver->advance(700);
  f.shot("facts_kick");
  f.driver->advance(1500);
  f.shot("facts_kick_end");
}

}  // namespace
}  // namespace lumora
