// The star rule over the result rows, and the ratchet that keeps stars from going down.
#include <gtest/gtest.h>

#include "ResultsFixture.h"

namespace lumora::test {
namespace {

TEST(StarRule, StarsFromRightAndWrongAnswers) {
  struct Case {
    int right, wrong;
    double stars;
  };
  // Up to 100 answers, their number limits the stars even when all are right: 75 give 2, 76 give 4
  // and 100 give 4.5. Beyond 100 the share of right answers decides: 96 of 101 is about 0.95 and
  // gives 5, 91 of 101 is about 0.90 and gives 4.5. So 95 right and 5 wrong stay at 4.5, because
  // that is exactly 100 answers.
  const Case cases[] = {
      {0, 0, 0},     {25, 0, 0.5},  {26, 0, 1},    {45, 0, 1},    {46, 0, 1.5},  {65, 0, 1.5},
      {66, 0, 2},    {75, 0, 2},    {76, 0, 4},    {80, 0, 4},    {81, 0, 4.5},  {100, 0, 4.5},
      {101, 0, 5},   {0, 30, 0},    {95, 5, 4.5},  {96, 5, 5},    {91, 10, 4.5}, {83, 18, 4},
      {79, 22, 3.5}, {73, 28, 3},   {69, 32, 2.5}, {63, 38, 2},   {51, 50, 1.5}, {41, 60, 1},
      {31, 70, 0.5}, {30, 71, 0},   {7, 3, 0.5},   {200, 20, 4.5},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Stats::starsFor(c.right, c.wrong), c.stars) << c.right << " right, " << c.wrong << " wrong";
}

// Writes a row for child 1 directly, as an earlier run would have left it.
void addRow(ResultsFixture& fx, const std::string& lesson, const std::string& date, int right, int wrong) {
  // The arguments after the date are minutes, right and wrong. The minute value is fixed at 1
  // because the stars do not depend on it.
  fx.stats().init(1, lesson, date, 1, right, wrong);
}

TEST(StarRule, OnlyTheNewestHundredAnswersOrSoCount) {
  {
    ResultsFixture fx;
    // Counting this row would leave 100 right of 600 answers, far below the expected result, so
    // the test notices when the window reaches too far back.
    addRow(fx, "numbers", "2026-01-01", 0, 500);  // old and bad
    addRow(fx, "numbers", "2026-03-10", 50, 0);
    addRow(fx, "numbers", "2026-03-12", 50, 0);
    // n = 100 exactly: capped at 0.91, the old row is not reached.
    EXPECT_EQ(fx.stats().getStarsSpecificLesson("numbers"), 4.5);
  }
  {
    ResultsFixture fx;
    addRow(fx, "numbers", "2026-01-01", 0, 500);
    addRow(fx, "numbers", "2026-03-10", 50, 0);
    addRow(fx, "numbers", "2026-03-12", 60, 0);
    // The row that crosses 100 counts whole: n = 110, every answer right.
    EXPECT_EQ(fx.stats().getStarsSpecificLesson("numbers"), 5);
  }
}

TEST(StarRule, RowsOfOneDayCountNewestFirst) {
  ResultsFixture fx;
  addRow(fx, "facts", "2026-03-14", 0, 100);  // earlier today
  // Both rows carry the same date, so the one written later has to be read first. Read the other
  // way round, the 100 wrong answers would fill the window and give 0 stars.
  addRow(fx, "facts", "2026-03-14", 101, 0);  // later today: alone it fills the window
  EXPECT_EQ(fx.stats().getStarsSpecificLesson("facts"), 5);
}

TEST(StarRule, GetStarsCoversTheTwentyFourLessonsAndIgnoresOtherRows) {
  ResultsFixture fx;
  addRow(fx, "numbers", "2026-03-12", 26, 0);
  addRow(fx, "notalesson", "2026-03-12", 500, 0);
  fx.stats().init(2, "verbs", "2026-03-12", 1, 500, 0);  // another child
  auto all = fx.stats().getStars();
  ASSERT_EQ(all.size(), 24u);
  // This check and the size check come before the lookups with brackets, which on a standard map
  // would add a missing key.
  EXPECT_EQ(all.count("notalesson"), 0u);
  EXPECT_EQ(all["numbers"].right, 26);
  EXPECT_EQ(all["numbers"].stars, 1);
  EXPECT_EQ(all["numbers"].name, "Numbers");
  EXPECT_EQ(all["verbs"].stars, 0);
  EXPECT_EQ(all["verbs"].name, "Verbs, Nouns, & Adjs.");
  EXPECT_EQ(all["time"].name, "Clocks & Time");
  EXPECT_EQ(fx.stats().getStarsSpecificLesson("notalesson"), 0);
}

TEST(StarRule, StarsNeverGoDownUntilTheChildIsDeleted) {
  ResultsFixture fx;
  addRow(fx, "money", "2026-03-10", 101, 0);
  EXPECT_EQ(fx.stats().getStarsSpecificLesson("money"), 5);
  // This row alone fills the window with wrong answers, so the rule by itself would give 0. The 5
  // comes from the stored best.
  addRow(fx, "money", "2026-03-12", 0, 101);
  EXPECT_EQ(fx.stats().getStarsSpecificLesson("money"), 5);
  EXPECT_EQ(fx.stats().getStars()["money"].stars, 5);

  // Deleting the child removes its rows and its stored best, so the 26 right answers that follow
  // count alone and give 1 star.
  fx.stats().deleteUser(1);
  addRow(fx, "money", "2026-03-13", 26, 0);
  EXPECT_EQ(fx.stats().getStarsSpecificLesson("money"), 1);
}

TEST(StarRule, TheMenuReadsAChildsStarsThroughTheAppHook) {
  ResultsFixture fx;
  fx.stats().init(5, "spelling", "2026-03-12", 1, 81, 0);
  ASSERT_TRUE(fx.app->getStarsSpecificLesson);
  // The hook takes the child as an argument: child 5 is asked for although child 1 is current.
  EXPECT_EQ(fx.app->getStarsSpecificLesson(5, "spelling"), 4.5);
  EXPECT_EQ(fx.app->getStarsSpecificLesson(1, "spelling"), 0);
}

TEST(StarRatchet, KeepsTheBestAndMarksEarnedStars) {
  struct Case {
    double best, given;
    bool viewStars;
    double shown, storedBest;
    bool marked;
  };
  // A star is marked as earned when the best passes a whole number and the child may view stars.
  // From 1.5 to 2.5 passes 2 and is marked, while 2 to 2.5 and 4 to 4.5 pass none. With viewing
  // off, 1.5 to 2 is still stored as the new best but not marked.
  const Case cases[] = {
      {0, 0, true, 0, 0, false},       {4, 3.5, true, 4, 4, false},     {4, 4.5, true, 4.5, 4.5, false},
      {4.5, 5, true, 5, 5, true},      {1.5, 2, true, 2, 2, true},      {1.5, 2.5, true, 2.5, 2.5, true},
      {2, 2.5, true, 2.5, 2.5, false}, {0, 0.5, true, 0.5, 0.5, false}, {1.5, 2, false, 2, 2, false},
      {0, 1, true, 1, 1, true},
  };
  for (const Case& c : cases) {
    ResultsFixture fx;
    fx.settings().setValue("min_stars_1_numbers", c.best);
    fx.settings().setValue("profile_setting2_1", c.viewStars);
    EXPECT_EQ(fx.qel().computeMinimumStars("numbers", c.given), c.shown) << c.best << " -> " << c.given;
    EXPECT_EQ(fx.settings().getValue("min_stars_1_numbers", -1).numberOr(-1), c.storedBest);
    // The mark is absent until a star is earned, so the default of false covers the unmarked
    // cases.
    EXPECT_EQ(fx.settings().getValue("earned_star_1_numbers", false).is(true), c.marked)
        << c.best << " -> " << c.given;
  }
}

TEST(StarRatchet, AStoredBestThatIsNotANumberCountsAsZero) {
  ResultsFixture fx;
  fx.settings().setValue("min_stars_1_place", "lots");
  // The unreadable best gives way to the new value, which is then stored as a proper number.
  EXPECT_EQ(fx.qel().computeMinimumStars("place", 1.5), 1.5);
  EXPECT_EQ(fx.settings().getValue("min_stars_1_place", -1).numberOr(-1), 1.5);
}

}  // namespace
}  // namespace lumora::test
