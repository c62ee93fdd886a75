/*
 * Picks quarter-hour times, turns them into text, voice keys and hand angles, and judges hand
 * positions against them. A ClockTime from either draw function feeds the text and rotation
 * functions. For a dragged hand, dragAngle gives a rotation, and handsShow compares both rotations
 * with the time inside the window from toleranceFor. No state is kept between calls; randomness
 * comes from the caller's generator.
 */
#include "games/math/time/time_rules.h"

#include <cmath>

#include "engine/data/Random.h"

namespace lumora::telltime {

namespace {

constexpr int kQuarters[] = {0, 15, 30, 45};

// The distance between two positions on a dial of `span` (12 hours or 60 minutes), the short
// way round.
double aroundTheDial(double a, double b, double span) {
  // Positions 11.9 and 0.1 on a 12-hour dial differ by 11.8, which the next line folds to 0.2. The
  // fmod also absorbs full turns.
  double d = std::fmod(std::fabs(a - b), span);
  return std::min(d, span - d);
}

}  // namespace

ClockTime drawTellTime(eng::Random& random) {
  ClockTime t;
  t.hour = static_cast<int>(random.random(1, 12));
  t.minute = kQuarters[random.random(0, 3)];
  return t;
}

ClockTime drawSetTime(eng::Random& random) {
  ClockTime t;
  t.hour = static_cast<int>(random.random(1, 12));
  // Indexes 2 and 3 are 30 and 45.
  t.minute = t.hour == 12 ? kQuarters[random.random(2, 3)] : kQuarters[random.random(0, 3)];
  return t;
}

std::string_view hourWord(int hour) {
  static const char* const kWords[] = {"one", "two",   "three", "four",   "five",   "six",
                                       "seven", "eight", "nine", "ten", "eleven", "twelve"};
  return hour >= 1 && hour <= 12 ? kWords[hour - 1] : "twelve";
}

std::string_view minuteWord(int minute) {
  switch (minute) {
    case 15: return "fifteen";
    case 30: return "thirty";
    case 45: return "forty five";
    default: return "o'clock";
  }
}

std::string timeText(ClockTime t, bool words) {
  if (words) return std::string(hourWord(t.hour)) + " " + std::string(minuteWord(t.minute));
  // Zero is the only quarter that needs padding to two digits.
  return std::to_string(t.hour) + ":" + (t.minute == 0 ? "00" : std::to_string(t.minute));
}

std::string setPromptLine(ClockTime t, bool words) {
  std::string hour = words ? std::string(hourWord(t.hour)) : std::to_string(t.hour);
  if (t.minute == 0) return "to " + hour + " o'clock";
  return "to " + hour + (words ? " " + std::string(minuteWord(t.minute)) : ":" + std::to_string(t.minute));
}

std::vector<std::string> setPromptVoices(ClockTime t) {
  return {"time/settheclock", "numbers/" + std::to_string(t.hour),
          t.minute == 0 ? "time/oclock" : "numbers/" + std::to_string(t.minute)};
}

// Hour 12 is not wrapped, so 12:30 gives 375 degrees.
float hourRotation(ClockTime t) { return static_cast<float>(t.hour * 30) + static_cast<float>(t.minute) / 2.f; }

float minuteRotation(ClockTime t) { return static_cast<float>(t.minute * 6); }

float dragAngle(float pivotX, float pivotY, float x, float y) {
  // atan2 measures from 3 o'clock towards 6 (y grows downwards); 12 o'clock is 90 before it.
  float a = static_cast<float>(std::atan2(y - pivotY, x - pivotX) * 180.0 / 3.14159265358979323846) + 90.f;
  if (a < 0) a += 360;
  // Adding 360 to a tiny negative float can round to exactly 360, which must become 0.
  if (a >= 360) a -= 360;
  return a;
}

Tolerance toleranceFor(std::string_view accuracy) {
  if (accuracy == "Easy") return {0.6, 4};
  if (accuracy == "Hard") return {0.35, 2};
  return {0.5, 3};
}

bool handsShow(float hourRot, float minuteRot, ClockTime t, Tolerance tolerance) {
  // Hour 12 becomes 0, so 12:45 is 0.75.
  double targetHour = (t.hour % 12) + t.minute / 60.0;
  // A small allowance for the float rotations, so a bound itself counts as inside.
  constexpr double kSlack = 1e-6;
  // At 3:30 an hour hand left on 3 is 0.5 off: accepted on Normal, refused on Hard.
  return aroundTheDial(hourRot / 30.0, targetHour, 12) <= tolerance.hours + kSlack &&
         aroundTheDial(minuteRot / 6.0, t.minute, 60) <= tolerance.minutes + kSlack;
}

}  // namespace lumora::telltime
