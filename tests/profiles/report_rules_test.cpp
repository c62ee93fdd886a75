// The Progress Report's record: grades, status, trend, time texts, subject scores, recent
// rows, and the reading of local and server rows.
#include <gtest/gtest.h>

#include "tests/common/TempDir.h"
#include "engine/data/Database.h"
#include "engine/data/LocalTime.h"
#include "records/report.h"
#include "records/stats.h"

#include <limits>

namespace lumora::report {
namespace {

// Below ten answers there is no letter, whatever the share: 5 right and 4 wrong stay at "--",
// while 10 right and 0 wrong get "A+". The pairs that add up to 100 read directly as percentages
// and stand on both sides of several steps, such as 90 for "A-" and 89 for "B+". Ten wrong answers
// give "F" and not "--", since the count alone decides whether a grade is given.
TEST(ReportRules, GradeByAnswersAndShare) {
  struct C { std::int64_t right, wrong; const char* grade; };
  const C cases[] = {
      {0, 0, "--"},   {9, 0, "--"},   {5, 4, "--"},   {10, 0, "A+"},  {49, 1, "A+"},  {97, 3, "A"},
      {93, 7, "A"},   {90, 10, "A-"}, {89, 11, "B+"}, {88, 12, "B+"}, {83, 17, "B"},  {80, 20, "B-"},
      {78, 22, "C+"}, {73, 27, "C"},  {70, 30, "C-"}, {68, 32, "D+"}, {63, 37, "D"},  {60, 40, "D-"},
      {59, 41, "F"},  {0, 10, "F"},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(testing::Message() << c.right << "/" << c.wrong);
    EXPECT_EQ(gradeFor(c.right, c.wrong), c.grade);
  }
}

// The first match wins, so Mastered has to be tried before Satisfactory: 109 right of 121 meets
// the terms of both. Count and share must both pass: 120 of 120 misses Mastered by one answer, and
// 200 answers at 50 % fall through to Needs Practice. Up to five answers, right or wrong, stay Not
// Started.
TEST(ReportRules, StatusTakesTheFirstRowThatHolds) {
  struct C { std::int64_t right, wrong; const char* status; };
  const C cases[] = {
      {0, 0, "Not Started"},         {5, 0, "Not Started"},          {3, 2, "Not Started"},
      {6, 0, "Needs Practice"},      {10, 0, "Needs Practice"},      // A+ yet too few answers
      {109, 12, "Mastered"},         // 121 answers, 90.1 %
      {120, 0, "Satisfactory"},      // 120 is not above 120
      {108, 13, "Satisfactory"},     // 121 answers, 89.3 %
      {41, 10, "Satisfactory"},      // 51 answers, 80.4 %
      {40, 10, "Needs Improvement"}, // 50 is not above 50
      {19, 7, "Needs Improvement"},  // 26 answers, 73 %
      {18, 7, "Needs Practice"},     // 25 is not above 25
      {100, 100, "Needs Practice"},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(testing::Message() << c.right << "/" << c.wrong);
    EXPECT_EQ(statusFor(c.right, c.wrong), c.status);
  }
}

// Ten answers are needed before the trend leaves 0. From there it moves around 7 right of 10: 8
// gives 1, 9 gives 2, 6 gives -1 and 5 gives -2. It stops at 2 and -2, as 10 of 10 and 0 of 20
// show.
TEST(ReportRules, TrendFromRecentAnswers) {
  struct C { std::int64_t right, wrong; int trend; };
  const C cases[] = {{0, 0, 0},  {9, 0, 0},  {0, 9, 0},  {9, 1, 2},   {10, 0, 2},
                     {8, 2, 1},  {7, 3, 0},  {6, 4, -1}, {5, 5, -2},  {0, 20, -2}};
  for (const C& c : cases) {
    SCOPED_TRACE(testing::Message() << c.right << "/" << c.wrong);
    EXPECT_EQ(trendFor(c.right, c.wrong), c.trend);
  }
}

// The hour part appears from 60 minutes on, and the minutes stay behind it even when they are 0.
// Each number picks its own singular or plural: 121 is 2 x 60 + 1 and reads "2 hours, 1 minute".
TEST(ReportRules, TimeTexts) {
  struct C { std::int64_t minutes; const char* text; };
  const C cases[] = {{0, "0 minutes"},           {1, "1 minute"},           {2, "2 minutes"},
                     {59, "59 minutes"},         {60, "1 hour, 0 minutes"}, {61, "1 hour, 1 minute"},
                     {120, "2 hours, 0 minutes"}, {121, "2 hours, 1 minute"}, {125, "2 hours, 5 minutes"}};
  for (const C& c : cases) EXPECT_EQ(timeText(c.minutes), c.text) << c.minutes;
}

TEST(ReportRules, ScoreAndPercentTexts) {
  EXPECT_EQ(scoreText(0), "0%");
  EXPECT_EQ(scoreText(12.5), "12.5%");
  EXPECT_EQ(scoreText(100), "100%");
  EXPECT_EQ(scoreText(1.3), "1.3%");
  // The arguments are right and wrong, not right and total: 2 and 1 is 66.7 %, rounded to 67. No
  // answers at all give 0 instead of a division by zero.
  EXPECT_EQ(percentRight(0, 0), 0);
  EXPECT_EQ(percentRight(1, 1), 50);
  EXPECT_EQ(percentRight(1, 7), 13);   // 12.5 rounds up
  EXPECT_EQ(percentRight(2, 1), 67);
  EXPECT_EQ(lastPlayedText("2024-03-05"), "Tue, Mar 05");
  EXPECT_EQ(lastPlayedText("2023-12-31"), "Sun, Dec 31");
  // Text that cannot be read as a date is shown unchanged.
  EXPECT_EQ(lastPlayedText("yesterday"), "yesterday");
}

// A moment of local time, as the app's clock would give it.
std::int64_t localMoment(int y, int m, int d, int h) { return *eng::LocalTime::fromLocal(y, m, d, h); }

// The window goes by calendar days of local time, not by hours: with 10 March as today, 8 March is
// in and 7 March is out.
TEST(ReportRules, RecentMeansTodayOrTheTwoDaysBefore) {
  std::int64_t now = localMoment(2024, 3, 10, 15);
  EXPECT_TRUE(isRecent("2024-03-10", now));
  EXPECT_TRUE(isRecent("2024-03-09", now));
  EXPECT_TRUE(isRecent("2024-03-08", now));
  EXPECT_FALSE(isRecent("2024-03-07", now));
  // Month and day would fit the window; only the year rules this one out.
  EXPECT_FALSE(isRecent("2023-03-09", now));
  EXPECT_FALSE(isRecent("not a date", now));
  // Shaped like a date, but February has no 30th, so it is no more recent than unreadable text.
  EXPECT_FALSE(isRecent("2024-02-30", now));
  // Just before midnight, the day two days back is still recent.
  EXPECT_TRUE(isRecent("2024-03-08", localMoment(2024, 3, 10, 23)));
}

// The three counts share one type, so swapping them compiles silently; the order is right, wrong,
// minutes.
ReportRow row(const char* lesson, const char* date, std::int64_t right, std::int64_t wrong, std::int64_t min) {
  return ReportRow{lesson, date, right, wrong, min};
}

TEST(ReportRecord, AChildWithoutRows) {
  // Even without rows the record lists every lesson, and each entry carries the uid passed as the
  // last argument.
  ReportRecord r = buildRecord({}, localMoment(2024, 3, 10, 12), 4);
  EXPECT_EQ(timeText(r.totalTime), "0 minutes");
  EXPECT_EQ(r.mastered, "0 / 24");
  EXPECT_EQ(r.totalAnswered, 0);
  // This has to stop the test on failure, because front() and back() of an empty list are
  // undefined.
  ASSERT_EQ(r.lessons.size(), 24u);
  EXPECT_EQ(r.lessons.front().pretty, "Alliteration");
  EXPECT_EQ(r.lessons.back().pretty, "Verbs, Nouns, & Adjs.");
  for (const auto& l : r.lessons) {
    EXPECT_EQ(l.grade, "--");
    EXPECT_EQ(l.mastery, "Not Started");
    EXPECT_EQ(l.trend, 0);
    EXPECT_FALSE(l.lastPlayed);
    EXPECT_EQ(l.uid, 4);
  }
  for (double s : r.subjectScore) EXPECT_EQ(s, 0);
}

TEST(ReportRecord, SumsHistoryTotalsAndLastPlayed) {
  std::int64_t now = localMoment(2024, 3, 10, 12);
  // Newest first, as the local rows come.
  std::vector<ReportRow> rows = {
      row("numbers", "2024-03-10", 9, 1, 3),  row("mystery", "2024-03-10", 4, 4, 7),
      row("numbers", "2024-03-01", 0, 30, 5), row("spelling", "2024-02-01", 2, 0, 1),
  };
  ReportRecord r = buildRecord(rows, now, 2);
  EXPECT_EQ(r.totalTime, 16);       // the unknown lesson counts in the totals
  // 10 + 8 + 30 + 2, with the 8 answers of the unknown lesson included.
  EXPECT_EQ(r.totalAnswered, 50);
  const LessonEntry* n = r.find("numbers");
  ASSERT_TRUE(n);
  EXPECT_EQ(n->right, 9);
  // Rows of one lesson are added up: 1 + 30 wrong here, and 3 + 5 minutes below.
  EXPECT_EQ(n->wrong, 31);
  EXPECT_EQ(n->min_played, 8);
  ASSERT_EQ(n->history.size(), 2u);
  EXPECT_EQ(n->history[0].date, "2024-03-10");
  EXPECT_EQ(n->history[1].wrong, 30);
  // The date comes from the lesson's first row, so buildRecord relies on its rows arriving newest
  // first.
  EXPECT_EQ(*n->lastPlayed, "2024-03-10");
  // The grade uses all rows: 9 right of 40 is 22.5 %, an "F", although the trend below is at its
  // top.
  EXPECT_EQ(n->grade, "F");
  // Only today's row is recent: 9 of 10 right; the older wrong answers never move it.
  EXPECT_EQ(n->rightRecent, 9);
  EXPECT_EQ(n->wrongRecent, 1);
  EXPECT_EQ(n->trend, 2);
  EXPECT_EQ(*r.find("spelling")->lastPlayed, "2024-02-01");
}

TEST(ReportRecord, SubjectScores) {
  // The rows below are dated months before this moment, so the subject scores do not depend on
  // recent play.
  std::int64_t now = localMoment(2024, 3, 10, 12);
  // One Math lesson mastered, seven never played.
  ReportRecord one = buildRecord({row("numbers", "2024-01-01", 109, 12, 10)}, now, 1);
  // A subject has eight lessons, each worth an eighth of its own score: a mastered one counts 100,
  // and 100 / 8 = 12.5.
  EXPECT_DOUBLE_EQ(one.subjectScore[kMath], 12.5);
  EXPECT_EQ(one.mastered, "1 / 24");
  EXPECT_EQ(one.subjectScore[kLanguage], 0);
  // All eight Language lessons mastered.
  std::vector<ReportRow> all;
  // 130 right answers pass both the count and the share for Mastered, so the eight parts of 12.5
  // add up to 100.
  for (const char* k : subjects()[kLanguage].lessons) all.push_back(row(k, "2024-01-01", 130, 0, 1));
  EXPECT_DOUBLE_EQ(buildRecord(all, now, 1).subjectScore[kLanguage], 100);
  // Satisfactory counts 75; the others by answers: 30 answers half right give 20 x 0.5.
  ReportRecord mixed = buildRecord({row("body", "2024-01-01", 120, 0, 1), row("oceans", "2024-01-01", 15, 15, 1)},
                                   now, 1);
  // Rounding to one decimal happens once, after the parts are added. Rounded one by one they would
  // be 9.4 + 1.3 = 10.7.
  EXPECT_DOUBLE_EQ(mixed.subjectScore[kScience], 10.6);  // 75/8 + 10/8 = 10.625
  // A single part of 1.25 rounds its half up.
  EXPECT_DOUBLE_EQ(buildRecord({row("body", "2024-01-01", 15, 15, 1)}, now, 1).subjectScore[kScience], 1.3);
  // Each step of the answer count.
  struct C { std::int64_t right, wrong; double score; };
  // (Below 80 % right, so none of them is Satisfactory.)
  const C steps[] = {{60, 21, 4.6}, {30, 31, 2.5}, {41, 0, 3.8}, {21, 0, 2.5}, {20, 0, 1.3}, {0, 20, 0}};
  for (const C& c : steps) {
    SCOPED_TRACE(c.right + c.wrong);
    EXPECT_DOUBLE_EQ(buildRecord({row("facts", "2024-01-01", c.right, c.wrong, 1)}, now, 1).subjectScore[kMath],
                     c.score);
  }
}

TEST(ReportRecord, ServerRows) {
  // The lesson is what follows the last underscore, so "a_b_spelling" becomes "spelling" and a
  // plain "numbers" stays whole. The date loses its time part, and a count sent as text, like "3",
  // is still read.
  auto rows = serverRows(R"({"report": [
      {"lesson": "lumora_numbers", "minPlayed": 4, "createdDate": "2024-03-05T10:11:12.000Z", "right": 7, "wrong": 2},
      {"lesson": "a_b_spelling", "createdDate": "2024-03-04", "right": "3"},
      {"lesson": "numbers", "minPlayed": 1, "createdDate": "2024-03-01T08:00:00"},
      {"lesson": "x_unknown", "minPlayed": 9, "createdDate": "2024-03-01T08:00:00", "right": 1, "wrong": 1},
      {"minPlayed": 5, "createdDate": "2024-03-01T08:00:00", "right": 1},
      {"lesson": "x_numbers", "minPlayed": 5, "right": 1},
      {"lesson": "x_facts", "createdDate": "2024-03-01", "right": -4, "wrong": 2, "minPlayed": "abc"}
  ]})");
  ASSERT_TRUE(rows);
  // Seven rows come in; the one without a lesson and the one without a date are dropped. The
  // unknown lesson stays, since it counts in the totals.
  ASSERT_EQ(rows->size(), 5u);
  EXPECT_EQ((*rows)[0].lesson, "numbers");
  EXPECT_EQ((*rows)[0].date, "2024-03-05");
  EXPECT_EQ((*rows)[0].minutes, 4);
  EXPECT_EQ((*rows)[1].lesson, "spelling");
  EXPECT_EQ((*rows)[1].date, "2024-03-04");
  EXPECT_EQ((*rows)[1].right, 3);
  EXPECT_EQ((*rows)[1].minutes, 0);
  EXPECT_EQ((*rows)[4].right, 0);  // a negative count reads 0
  // Minutes that are not a number read 0, just as missing ones do, and the row is kept.
  EXPECT_EQ((*rows)[4].minutes, 0);
  ReportRecord r = buildRecord(*rows, localMoment(2024, 3, 10, 12), 1);
  // 4 + 0 + 1 + 9 + 0 minutes.
  EXPECT_EQ(r.totalTime, 14);
  EXPECT_EQ(r.totalAnswered, 7 + 2 + 3 + 2 + 2);
  // The second "numbers" row has no answers but still makes a history entry.
  EXPECT_EQ(r.find("numbers")->history.size(), 2u);
  EXPECT_EQ(*r.find("numbers")->lastPlayed, "2024-03-05");  // the first row in reply order

  EXPECT_TRUE(serverRows(R"({"ok": true})")->empty());   // a missing list counts as empty
  // A reply that is not JSON, or is not an object at the top, gives no value at all, so a caller
  // can tell a bad reply from an empty report.
  EXPECT_FALSE(serverRows("<html>"));
  EXPECT_FALSE(serverRows("[1, 2]"));
}

TEST(ReportRecord, LocalRowsNewestFirstForOneChild) {
  test::TempDir dir;
  auto file = dir.path() / "data.db";
  EXPECT_TRUE(localRows(file, 1).empty());
  EXPECT_FALSE(std::filesystem::exists(file));  // reading never makes the file
  {
    // The inner block ends the life of this Database before localRows reads the same file.
    eng::Database db;
    ASSERT_TRUE(db.open(file));
    // RIGHT is an SQL keyword, so the column name is quoted.
    ASSERT_TRUE(db.exec("CREATE TABLE stats (id INTEGER PRIMARY KEY, uid INTEGER, lesson TEXT, date TEXT, "
                        "\"right\" INTEGER, wrong INTEGER, min_played INTEGER)"));
    const char* ins = "INSERT INTO stats (uid, lesson, date, \"right\", wrong, min_played) VALUES (?, ?, ?, ?, ?, ?)";
    ASSERT_TRUE(db.exec(ins, {1, "numbers", "2024-03-01", 1, 0, 1}));
    ASSERT_TRUE(db.exec(ins, {1, "numbers", "2024-03-05", 2, 0, 1}));
    // The newest date belongs to the other child; without the filter on uid this row would come
    // first.
    ASSERT_TRUE(db.exec(ins, {2, "numbers", "2024-03-09", 9, 9, 9}));
    ASSERT_TRUE(db.exec(ins, {1, "numbers", "2024-03-05", 3, nullptr, 2}));
  }
  auto rows = localRows(file, 1);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].right, 3);  // same date: the newer row first
  EXPECT_EQ(rows[0].wrong, 0);  // NULL reads 0
  EXPECT_EQ(rows[1].right, 2);
  EXPECT_EQ(rows[2].date, "2024-03-01");
}

// Rows of absurd counts (a damaged file, a hostile server) never overflow a sum: the totals stop
// at the largest count, and what is shown stays positive.
TEST(ReportRecord, AbsurdCountsStopAtTheLargestCount) {
  const std::int64_t huge = std::numeric_limits<std::int64_t>::max();
  std::int64_t now = localMoment(2024, 3, 10, 12);
  std::vector<ReportRow> rows = {row("numbers", "2024-03-10", huge, huge, huge),
                                 row("numbers", "2024-03-09", huge, 1, huge), row("time", "2024-03-09", 5, 5, 5)};
  // Adding even 1 to the largest int64 is undefined behaviour in C++, so each sum has to be capped
  // before or while it is made. Both "numbers" rows fall in the recent window, so the recent
  // counts meet the cap too.
  ReportRecord r = buildRecord(rows, now, 1);
  EXPECT_EQ(r.totalTime, kMaxCount);
  EXPECT_EQ(r.totalAnswered, kMaxCount);
  const LessonEntry* n = r.find("numbers");
  ASSERT_TRUE(n);
  EXPECT_EQ(n->right, kMaxCount);
  EXPECT_EQ(n->rightRecent, kMaxCount);
  // A lesson with ordinary counts keeps its exact sum beside the capped ones.
  EXPECT_EQ(r.find("time")->right, 5);
  EXPECT_EQ(timeText(r.totalTime).find('-'), std::string::npos);
  // These two calls get the raw counts, not capped sums, so each function must itself cope with
  // right + wrong exceeding the range.
  EXPECT_EQ(gradeFor(huge, huge), "F");  // half right
  EXPECT_GE(Stats::starsFor(huge, huge), 0);
}

}  // namespace
}  // namespace lumora::report
