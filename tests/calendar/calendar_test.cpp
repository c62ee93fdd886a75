// The calendar game: the year's calendar in a zone with daylight saving, month cards, the
// content file, the four kinds of question, and the scene played through taps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/data/Random.h"
#include "games/science/calendar/calendar.h"
#include "tests/games_common/GameFixture.h"

namespace lumora {
namespace {

using namespace calendar;

// Runs the body with the local zone set to one that changes its clocks twice a year.
struct NewYorkTime {
  std::string old;
  // Tells an unset TZ apart from one set to an empty string, so the destructor knows whether to
  // restore the variable or remove it.
  bool had;
  NewYorkTime() {
    const char* tz = std::getenv("TZ");
    had = tz != nullptr;
    // The copy has to come before setenv, because the pointer from getenv may no longer be valid
    // once the variable changes.
    if (tz) old = tz;
    setenv("TZ", "America/New_York", 1);
    // The C library keeps its own copy of the zone rules; tzset makes it read TZ again, here and
    // after the restore.
    tzset();
  }
  ~NewYorkTime() {
    if (had) setenv("TZ", old.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
};

// A path that can't be opened gives an empty string rather than an error.
std::string readAsset(const std::string& path) {
  std::ifstream in(std::filesystem::path(LUMORA_ASSETS_DIR) / path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(CalendarYear, EveryDayOnceWithItsWeekdayAcrossClockChanges) {
  NewYorkTime zone;
  struct Case {
    int year, days, firstWeekday;
  };
  // Weekdays run from 1 for Sunday to 7 for Saturday. 2000 is a leap year because 400 divides it;
  // 2100 is not, although 4 does.
  const Case cases[] = {{2000, 366, 7}, {2024, 366, 2}, {2026, 365, 5}, {2100, 365, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year);
    auto cal = YearCalendar::build(c.year);
    int days = 0, expected = c.firstWeekday;
    for (int m = 1; m <= 12; ++m) {
      for (int d = 1; d <= cal.length(m); ++d) {
        ASSERT_EQ(cal.weekday(m, d), expected) << m << "/" << d;
        // Steps to the next weekday and wraps after Saturday: 5 gives 6, and 7 gives 7 % 7 + 1 =
        // 1. A day doubled or skipped at a clock change would put every later day out of step.
        expected = expected % 7 + 1;
        ++days;
      }
    }
    EXPECT_EQ(days, c.days);
    EXPECT_EQ(cal.length(2), c.days == 366 ? 29 : 28);
  }
}

TEST(CalendarYear, MonthCardsNeedFourFiveOrSixRows) {
  NewYorkTime zone;
  auto cal = YearCalendar::build(2026);
  EXPECT_EQ(cal.cardRows(2), 4);  // February 2026 starts on a Sunday
  EXPECT_EQ(cal.cardRows(3), 5);
  // Six empty cells before the 1st plus 31 days make 37, more than the 35 that five rows hold.
  EXPECT_EQ(cal.cardRows(8), 6);  // August 2026 starts on a Saturday
}

TEST(CalendarContent, ShippedRowsAndMalformedRows) {
  auto content = parseContent(readAsset("science/calendar.json"));
  const std::size_t perMonth[12] = {2, 1, 1, 1, 1, 1, 3, 1, 1, 1, 1, 2};
  for (int m = 0; m < 12; ++m) EXPECT_EQ(content.holidays[static_cast<std::size_t>(m)].size(), perMonth[m]) << m + 1;
  EXPECT_EQ(content.names.size(), 9u);

  auto bad = parseContent(R"({"holidays": [
      {"month": 2, "day": 30, "text": "Too late. What day of the week is that this year?"},
      {"month": 2, "day": 29, "text": "Not every year. What day of the week is that this year?"},
      {"month": 4, "day": 31, "text": "April has thirty. What day of the week is that this year?"},
      {"month": 13, "day": 1, "text": "No month. What day of the week is that this year?"},
      {"month": 5, "day": 2, "text": "No closing sentence."},
      {"month": 5, "text": "No day. What day of the week is that this year?"},
      {"month": 6, "day": 30, "text": "Good. What day of the week is that this year?"}],
      "names": []})");
  int rows = 0;
  for (const auto& m : bad.holidays) rows += static_cast<int>(m.size());
  EXPECT_EQ(rows, 1);
  // Index 5 is June, the one valid row. February 29 is refused outright, whatever the year, since
  // the rows carry none.
  EXPECT_EQ(bad.holidays[5].size(), 1u);
  EXPECT_FALSE(bad.names.empty());  // a stand-in name keeps type 3 working
}

TEST(CalendarQuestions, EachTypeIsRightByTheCalendar) {
  NewYorkTime zone;
  test::GameFixture f;
  auto& random = f.engine().service<eng::Random>();
  auto cal = YearCalendar::build(2026);
  auto content = parseContent(readAsset("science/calendar.json"));
  std::set<int> types;
  std::set<std::string> ordinals;
  // Seeding anew each round ties a round's draws to its seed, and seed % 12 + 1 gives each month
  // 50 of the 600 rounds.
  for (std::uint64_t seed = 1; seed <= 600; ++seed) {
    random.seed(seed);
    int month = static_cast<int>(seed % 12) + 1;
    auto q = makeQuestion(f.app->qel, random, cal, content, month);
    types.insert(q.type);
    SCOPED_TRACE(q.text);
    std::set<std::string> answers(q.answers.begin(), q.answers.end());
    // The answers must all differ, and answers[0] is the right one; the cases below work it out
    // again from the calendar.
    ASSERT_EQ(answers.size(), 4u);
    const std::string name = kMonths[static_cast<std::size_t>(month - 1)];
    switch (q.type) {
      case 1: {
        int count = 0;
        // The weekday starts at offset 9 and stops before the plural "s are". With any other
        // wording w matches no weekday, the count stays 0 and the range check or the comparison
        // fails.
        std::string w = q.text.substr(9, q.text.find("s are") - 9);
        for (int d = 1; d <= cal.length(month); ++d) count += kWeekdays[static_cast<std::size_t>(cal.weekday(month, d) - 1)] == w;
        EXPECT_EQ(q.answers[0], std::to_string(count));
        for (const auto& a : q.answers) EXPECT_TRUE(std::stoi(a) >= 1 && std::stoi(a) <= 5);
        break;
      }
      case 2: {
        // The day is the last word of the text; stoi stops at the first character that is not a
        // digit, so closing punctuation does no harm.
        int d = std::stoi(q.text.substr(q.text.rfind(' ') + 1));
        EXPECT_EQ(q.answers[0], kWeekdays[static_cast<std::size_t>(cal.weekday(month, d) - 1)]);
        break;
      }
      case 3: {
        // Skips the month's name and one separator: for "March 15" the number starts at 5 + 1 = 6.
        int d = std::stoi(q.answers[0].substr(name.size() + 1));
        std::string weekday = kWeekdays[static_cast<std::size_t>(cal.weekday(month, d) - 1)];
        EXPECT_NE(q.text.find(" " + weekday + " in " + name + ". What date is that?"), std::string::npos);
        // Days 1 to 7 give 0, 8 to 14 give 1, and 29 to 31 give 4. Day 15 gives 14 / 7 = 2,
        // "third".
        int nth = (d - 1) / 7;
        const char* ord[5] = {"first", "second", "third", "fourth", "fifth"};
        EXPECT_NE(q.text.find(std::string(" on the ") + ord[nth] + " "), std::string::npos);
        ordinals.insert(ord[nth]);
        break;
      }
      case 4: {
        bool found = false;
        for (const auto& row : content.holidays[static_cast<std::size_t>(month - 1)]) {
          if (row.text != q.text) continue;
          found = true;
          EXPECT_EQ(q.answers[0], kWeekdays[static_cast<std::size_t>(cal.weekday(month, row.day) - 1)]);
        }
        EXPECT_TRUE(found);
        break;
      }
      default:
        ADD_FAILURE() << "no type";
    }
  }
  EXPECT_EQ(types.size(), 4u);
  // Only days 29 to 31 can be a fifth weekday, so this shows the rare case did come up.
  EXPECT_TRUE(ordinals.count("fifth"));
  // A month without holiday rows asks a weekday question instead.
  content.holidays[0].clear();
  for (std::uint64_t seed = 1; seed <= 60; ++seed) {
    random.seed(seed);
    EXPECT_NE(makeQuestion(f.app->qel, random, cal, content, 1).type, 4);
  }
}

struct CalendarFixture : test::GameFixture {
  CalendarGame* g = nullptr;
  bool start() {
    settings().setValue("exp_1", 0);
    if (!enter("calendar")) return false;
    g = game<CalendarGame>("calendar");
    return g != nullptr;
  }
  // Waits up to 4000 ms for four answers and the first button, then runs 700 ms more before the
  // caller taps. On a timeout it returns false without the extra wait.
  bool waitQuestion() {
    return runUntil([&] { return g->answers().size() == 4 && driver->findByName("calendarAnswer1") != nullptr; }, 4000) &&
           (driver->advance(700), true);
  }
};

TEST(CalendarScene, SkipEndsTheIntroAndAnswersAreRecorded) {
  CalendarFixture f;
  f.lesson().plan = {{"calendar", 3, 0}, {"time", 1, 0}};
  f.lesson().idx = 1;
  ASSERT_TRUE(f.start());
  EXPECT_TRUE(f.g->introRunning());
  f.driver->advance(2000);  // cards are still flying in
  ASSERT_TRUE(f.driver->tapName("skipButton"));
  EXPECT_FALSE(f.g->introRunning());
  EXPECT_EQ(f.lesson().plan[0].played, 1);
  ASSERT_TRUE(f.waitQuestion());
  int month = *f.g->lastMonth();

  // Button numbers follow the answers' order, so button 1 is right and the others are wrong.
  // Results are pairs of right and wrong counts: this tap gives {0, 1}, the next {1, 1}.
  ASSERT_TRUE(f.driver->tapName("calendarAnswer3"));
  EXPECT_FALSE(f.driver->findByName("calendarAnswer3"));
  EXPECT_EQ(f.results("calendar")[0], (std::pair<long, long>{0, 1}));
  ASSERT_TRUE(f.driver->tapName("calendarAnswer1"));
  EXPECT_TRUE(f.g->busy());
  EXPECT_EQ(f.results("calendar")[0], (std::pair<long, long>{1, 1}));
  EXPECT_FALSE(f.driver->tapName("calendarAnswer2"));  // hidden
  // The fallback of 10 differs from the expected 1, so a missing key fails the check instead of
  // passing.
  EXPECT_EQ(std::stod(f.settings().getValue("exp_1", 10).text()), 1);
  ASSERT_TRUE(f.runUntil([&] { return f.g->lastMonth() != month; }, 3000));
  EXPECT_EQ(f.lesson().plan[0].played, 2);
}

TEST(CalendarScene, TheIntroEndsByItselfAndVisitsLeaveNothingBehind) {
  CalendarFixture f;
  ASSERT_TRUE(f.start());
  // Together the two advances pin the end of the intro between 11400 and 11600 ms.
  f.driver->advance(11400);
  EXPECT_TRUE(f.g->introRunning());
  f.driver->advance(200);
  EXPECT_FALSE(f.g->introRunning());
  ASSERT_TRUE(f.waitQuestion());
  // No month twice running.
  for (int i = 0; i < 12; ++i) {
    int month = *f.g->lastMonth();
    ASSERT_TRUE(f.driver->tapName("calendarAnswer1"));
    // Either sign shows the old question is gone; waitQuestion then insists on four answers, so an
    // emptied list is not taken for a new question.
    ASSERT_TRUE(f.runUntil([&] { return f.g->lastMonth() != month || f.g->answers().empty(); }, 3000));
    ASSERT_TRUE(f.waitQuestion());
    f.settings().setValue("exp_1", 0);
  }
  // Kind 0 leaves during the intro, kind 1 just after skipping it, and kind 2 with a question up.
  // A failed ASSERT returns from this lambda only, not from the test.
  auto visit = [&](int kind) {
    ASSERT_TRUE(f.enter("calendar"));
    f.g = f.game<CalendarGame>("calendar");
    if (kind >= 1) f.driver->tapName("skipButton");
    if (kind == 2) f.waitQuestion();
    f.driver->advance(100);
    // g is a plain pointer that owns nothing, so it is cleared before the scene is left.
    f.g = nullptr;
    ASSERT_TRUE(f.toMenu());
    f.settings().setValue("exp_1", 0);
  };
  // Each visit starts by entering the game and ends at the menu, so the first one must start from
  // the menu too.
  ASSERT_TRUE(f.toMenu());
  auto [before, after] = f.repeatVisits(visit, 3);
  f.expectSame(before, after);
  EXPECT_EQ(f.scenes().madeScenes().size(), 1u);
}

}  // namespace
}  // namespace lumora
