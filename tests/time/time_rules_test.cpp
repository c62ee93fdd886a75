// The owl clock's rules: the tolerance windows by accuracy, measured around the dial; the
// times drawn in each mode; their text in digits and words; where the hands point.
#include <gtest/gtest.h>

#include <set>

#include "engine/data/Random.h"
#include "games/math/time/time_rules.h"

namespace lumora::telltime {
namespace {

TEST(TimeWindows, EachAccuracyAcceptsBothBoundsAndWrapsAroundTwelve) {
  struct Case {
    const char* accuracy;
    ClockTime t;
    float hour, minute;  // rotations in degrees
    bool shows;
  };
  const Case cases[] = {
      // Normal: 0.5 h = 15 degrees, 3 minutes = 18 degrees.
      {"Normal", {3, 0}, 75, 0, true},
      {"Normal", {3, 0}, 105, 0, true},
      {"Normal", {3, 0}, 74.8f, 0, false},
      {"Normal", {3, 0}, 90, 18, true},
      {"Normal", {3, 0}, 90, 18.2f, false},
      {"Normal", {3, 0}, 90, 342, true},      // a minute hand just left of 12
      {"Normal", {3, 0}, 90, 341.8f, false},
      {"Normal", {3, 30}, 105, 180, true},
      {"Normal", {3, 30}, 105, 162, true},
      {"Normal", {3, 30}, 105, 161.8f, false},
      {"warp", {3, 0}, 105, 18, true},        // any other value is Normal
      {"warp", {3, 0}, 106, 0, false},
      // Easy: 0.6 h = 18 degrees, 4 minutes = 24 degrees.
      {"Easy", {6, 15}, 187.5f + 18, 90 - 24, true},
      {"Easy", {6, 15}, 187.5f - 18.2f, 90, false},
      {"Easy", {6, 15}, 187.5f, 90 + 24.2f, false},
      // Hard: 0.35 h = 10.5 degrees, 2 minutes = 12 degrees.
      {"Hard", {9, 45}, 292.5f + 10.5f, 270 + 12, true},
      {"Hard", {9, 45}, 292.5f + 10.7f, 270, false},
      {"Hard", {9, 45}, 292.5f, 270 - 12.2f, false},
      // Around 12: the hour hand of 12:30 counts from 12 up to 1; of 1:00 from just before 1
      // back past 12 too; of 12:45 on both sides of its mark.
      {"Normal", {12, 30}, 0, 180, true},
      {"Normal", {12, 30}, 30, 180, true},
      {"Normal", {12, 30}, 359, 180, false},
      {"Easy", {12, 45}, 4.5f, 270, true},
      {"Easy", {1, 0}, 30, 350, true},
      {"Easy", {1, 0}, 12, 356, true},
      {"Easy", {1, 0}, 11.8f, 0, false},
      {"Easy", {11, 0}, 348, 3, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(handsShow(c.hour, c.minute, c.t, toleranceFor(c.accuracy)), c.shows)
        << c.accuracy << " " << c.t.hour << ":" << c.t.minute << " at " << c.hour << ", " << c.minute;
  }
}

TEST(TimeDraws, SetModeNeverAsksTwelveOClockOrTwelveFifteenAndTellModeAsksAllFortyEight) {
  eng::Random random(11);
  std::set<std::pair<int, int>> set, tell;
  for (int i = 0; i < 4000; ++i) {
    ClockTime s = drawSetTime(random), t = drawTellTime(random);
    set.insert({s.hour, s.minute});
    tell.insert({t.hour, t.minute});
  }
  EXPECT_EQ(set.size(), 46u);
  EXPECT_FALSE(set.count({12, 0}));
  EXPECT_FALSE(set.count({12, 15}));
  EXPECT_TRUE(set.count({12, 30}) && set.count({12, 45}));
  EXPECT_EQ(tell.size(), 48u);
  for (const auto& [h, m] : tell) {
    EXPECT_TRUE(h >= 1 && h <= 12 && m % 15 == 0 && m < 60) << h << ":" << m;
  }
}

TEST(TimeText, DigitsAndWordsForAnswersPromptsAndVoices) {
  struct Case {
    ClockTime t;
    const char *digits, *words, *promptDigits, *promptWords;
  };
  const Case cases[] = {
      {{3, 0}, "3:00", "three o'clock", "to 3 o'clock", "to three o'clock"},
      {{3, 15}, "3:15", "three fifteen", "to 3:15", "to three fifteen"},
      {{11, 30}, "11:30", "eleven thirty", "to 11:30", "to eleven thirty"},
      {{12, 45}, "12:45", "twelve forty five", "to 12:45", "to twelve forty five"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(timeText(c.t, false), c.digits);
    EXPECT_EQ(timeText(c.t, true), c.words);
    EXPECT_EQ(setPromptLine(c.t, false), c.promptDigits);
    EXPECT_EQ(setPromptLine(c.t, true), c.promptWords);
  }
  EXPECT_EQ(setPromptVoices({7, 0}), (std::vector<std::string>{"time/settheclock", "numbers/7", "time/oclock"}));
  EXPECT_EQ(setPromptVoices({7, 45}), (std::vector<std::string>{"time/settheclock", "numbers/7", "numbers/45"}));
}

TEST(TimeHands, RotationsOfATimeAndOfADrag) {
  EXPECT_FLOAT_EQ(hourRotation({12, 0}), 360);
  EXPECT_FLOAT_EQ(hourRotation({3, 15}), 97.5f);
  EXPECT_FLOAT_EQ(hourRotation({9, 45}), 292.5f);
  EXPECT_FLOAT_EQ(minuteRotation({9, 45}), 270);
  const struct {
    float dx, dy, angle;
  } drags[] = {{0, -10, 0}, {10, 0, 90}, {0, 10, 180}, {-10, 0, 270}, {-10, -10, 315}, {10, -10, 45}};
  for (const auto& d : drags) EXPECT_NEAR(dragAngle(100, 100, 100 + d.dx, 100 + d.dy), d.angle, 1e-3) << d.angle;
}

}  // namespace
}  // namespace lumora::telltime
