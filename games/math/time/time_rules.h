#pragma once
// The rules of the owl's clock game, apart from its scene: the quarter-hour times it asks,
// their text in digits ("3:00", "to 3 o'clock") or in words ("three o'clock"), where the hands
// point for a time, and whether two dragged hands show a time within the accuracy's tolerance.
//
// A hand's rotation is in degrees clockwise from 12 o'clock, 0 up to 360. The hour hand's
// position in hours is its rotation / 30 (0 up to 12), the minute hand's in minutes its
// rotation / 6 (0 up to 60). Both are measured around the dial, so a hand just left of 12 is as
// close to 12 as one just right of it.
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Random;
}

namespace lumora::telltime {

inline constexpr const char* kDefaultAccuracy = "Normal";

// A quarter-hour time: hour 1 to 12, minute 0, 15, 30 or 45.
struct ClockTime {
  int hour = 12;
  int minute = 0;
  bool operator==(const ClockTime&) const = default;
};

// Any of the 48 quarter hours, each equally likely.
ClockTime drawTellTime(eng::Random& random);
// A time to set: never 12:00 or 12:15 (hour 12 takes 30 or 45 only).
ClockTime drawSetTime(eng::Random& random);

// "one" ... "twelve"; minutes 0 "o'clock", 15 "fifteen", 30 "thirty", 45 "forty five".
std::string_view hourWord(int hour);
std::string_view minuteWord(int minute);
// An answer: "3:00", "12:45"; in words "three o'clock", "twelve forty five".
std::string timeText(ClockTime t, bool words);
// The set prompt's second line: "to 3 o'clock", "to 3:15"; "to three o'clock", "to three fifteen".
std::string setPromptLine(ClockTime t, bool words);
// The voice keys of the set prompt.
std::vector<std::string> setPromptVoices(ClockTime t);

// Where the hands point for a time (degrees): the hour hand hour x 30 plus 7.5 a quarter
// (hour 12 gives 360), the minute hand 90 a quarter.
float hourRotation(ClockTime t);
float minuteRotation(ClockTime t);
// The direction from the pivot to a point, in degrees clockwise from 12 o'clock, 0 up to 360.
float dragAngle(float pivotX, float pivotY, float x, float y);

// The windows of set mode by accuracy: "Easy" 0.6 h / 4 min, "Hard" 0.35 h / 2 min, any other
// value 0.5 h / 3 min.
struct Tolerance {
  double hours = 0.5;
  double minutes = 3;
};
Tolerance toleranceFor(std::string_view accuracy);
// Whether hands at these rotations show the time: each hand within its window, both bounds
// included, measured around the dial.
bool handsShow(float hourRotation, float minuteRotation, ClockTime t, Tolerance tolerance);

}  // namespace lumora::telltime
