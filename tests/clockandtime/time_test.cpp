// The clock game's times: the worked steps, the text and spoken forms, and random draws.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/data/Random.h"
#include "games/science/clockandtime/clock_utilities.h"

namespace lumora::clockandtime {
namespace {

// Minutes are cut to a whole number and not padded, so 4:00 reads "4:0" and 12:57.5 reads "12:57".
// Quarter times lose nothing by this, so comparing them as text is exact.
std::string str(const ClockTime& t) { return std::to_string(t.hours) + ":" + std::to_string(static_cast<int>(t.minutes)); }

// The order matters to the tests that pick by index: a time sits at (hour - 1) * 4 + minutes / 15,
// so 0 is 1:00, 8 is 3:00 and 47 is 12:45.
std::vector<ClockTime> allTimes() {
  std::vector<ClockTime> out;
  for (int h = 1; h <= 12; ++h)
    for (int m = 0; m < 60; m += 15) out.push_back({h, static_cast<double>(m)});
  return out;
}

TEST(ClockTimeTest, WorkedSteps) {
  // The hour turns over in two separate places: 11:45 goes on to 12:00, while 12:45 goes on to
  // 1:00, as there is no hour 0 or 13.
  struct Case {
    bool forward;
    ClockTime from, to;
  } cases[] = {
      {true, {3, 45}, {4, 0}},   {true, {11, 45}, {12, 0}}, {true, {12, 45}, {1, 0}},
      {true, {12, 30}, {12, 45}}, {false, {4, 0}, {3, 45}}, {false, {1, 0}, {12, 45}},
      {false, {12, 0}, {11, 45}},
  };
  for (const auto& c : cases) {
    ClockTime got = c.forward ? getForwadedTime(c.from) : getPreviousTime(c.from);
    EXPECT_EQ(str(got), str(c.to)) << (c.forward ? "forward from " : "back from ") << str(c.from);
  }
  // An absent time is 12:00.
  EXPECT_EQ(str(getForwadedTime()), "12:15");
  EXPECT_EQ(str(getPreviousTime()), "11:45");
}

TEST(ClockTimeTest, FortyEightStepsComeBackAndStayOnTheDial) {
  for (const auto& start : allTimes()) {
    ClockTime f = start, b = start;
    for (int i = 0; i < kQuarterTimes; ++i) {
      f = getForwadedTime(f);
      b = getPreviousTime(b);
      ASSERT_TRUE(f.hours >= 1 && f.hours <= 12 && f.minutes >= 0 && f.minutes < 60) << str(f);
      ASSERT_TRUE(b.hours >= 1 && b.hours <= 12 && b.minutes >= 0 && b.minutes < 60) << str(b);
      // The last step is left out because it is the one that must land on the start again.
      if (i < kQuarterTimes - 1) {
        ASSERT_FALSE(sameTime(f, start)) << "forward from " << str(start) << " came back early";
      }
    }
    EXPECT_TRUE(sameTime(f, start)) << str(start);
    EXPECT_TRUE(sameTime(b, start)) << str(start);
  }
}

// The text pads the hour to two digits, the spoken form does not, and a full hour is spoken with
// "time/oclock" in place of a minute number.
TEST(ClockTimeTest, TextAndSpokenForms) {
  struct Case {
    ClockTime t;
    const char* text;
    std::vector<std::string> spoken;
  } cases[] = {
      {{3, 0}, "03:00", {"numbers/3", "time/oclock"}},  {{12, 45}, "12:45", {"numbers/12", "numbers/45"}},
      {{9, 30}, "09:30", {"numbers/9", "numbers/30"}},  {{10, 0}, "10:00", {"numbers/10", "time/oclock"}},
      {{1, 15}, "01:15", {"numbers/1", "numbers/15"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(timeText(c.t), c.text);
    EXPECT_EQ(spokenTime(c.t), c.spoken) << c.text;
  }
}

TEST(ClockTimeTest, RandomTimesAvoidTheExcludedOnes) {
  eng::Random random(11);
  auto all = allTimes();
  std::vector<ClockTime> excluded{all[0], all[8], all[47]};
  for (int i = 0; i < 10000; ++i) {
    auto t = getRandomTime(random, excluded);
    // The draw may hold no time, so this must pass before the loop below reads through it.
    ASSERT_TRUE(t);
    for (const auto& e : excluded) ASSERT_FALSE(sameTime(*t, e)) << str(*t);
  }
  // With nothing excluded every one of the 48 comes up.
  std::set<std::string> seen;
  // 5000 draws give each time about 104 turns on average, and the fixed seed makes every run draw
  // alike.
  for (int i = 0; i < 5000; ++i) seen.insert(str(*getRandomTime(random)));
  EXPECT_EQ(seen.size(), 48u);
  // With one left, that one; with none left, no time rather than a draw that never ends.
  std::vector<ClockTime> allButOne(all.begin(), all.end() - 1);
  EXPECT_EQ(str(*getRandomTime(random, allButOne)), str(all.back()));
  EXPECT_FALSE(getRandomTime(random, all));
}

// Only the hour of the start counts, not its minutes: 12:45 may give anything from 11:00 to 11:45,
// so the step back can be as long as 105 minutes.
TEST(ClockTimeTest, PreviousRandomTimeIsInTheHourBefore) {
  eng::Random random(3);
  struct Case {
    ClockTime from;
    int hour;
  } cases[] = {{{1, 30}, 12}, {{7, 0}, 6}, {{12, 45}, 11}};
  for (const auto& c : cases) {
    std::set<int> quarters;
    for (int i = 0; i < 200; ++i) {
      ClockTime t = getPreviousRandomTime(random, c.from);
      ASSERT_EQ(t.hours, c.hour) << "from " << str(c.from);
      quarters.insert(static_cast<int>(t.minutes));
    }
    // Equal sets mean that each quarter came up and that no other minute did.
    EXPECT_EQ(quarters, (std::set<int>{0, 15, 30, 45})) << "from " << str(c.from);
  }
}

}  // namespace
}  // namespace lumora::clockandtime
