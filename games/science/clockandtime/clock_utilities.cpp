/*
 * These functions draw, step and format clock times without keeping any state. Drawing maps each
 * quarter-hour to a slot from 0 to 47 so that excluded times can be marked, while stepping wraps
 * the hour between 12 and 1.
 */
#include "games/science/clockandtime/clock_utilities.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/data/Random.h"

namespace lumora::clockandtime {

namespace {

// A quarter-hour time as 0..47, or -1 for any other.
int quarterIndex(const ClockTime& t) {
  // 3:15 gives (3 - 1) * 4 + 1 = 9, and 12:45 gives 47.
  if (t.hours < 1 || t.hours > 12) return -1;
  for (int q = 0; q < 4; ++q)
    if (t.minutes == q * 15) return (t.hours - 1) * 4 + q;
  return -1;
}

int randomQuarter(eng::Random& random) { return static_cast<int>(random.random(0, 3)) * 15; }

}  // namespace

bool sameTime(const ClockTime& a, const ClockTime& b) { return a.hours == b.hours && a.minutes == b.minutes; }

std::string timeText(const ClockTime& time) {
  char buf[32];
  // Rounding down keeps 59.9 minutes at 59; rounding to the nearest would show 60.
  int minutes = static_cast<int>(std::floor(time.minutes));
  std::snprintf(buf, sizeof buf, "%02d:%02d", time.hours, minutes);
  return buf;
}

std::vector<std::string> spokenTime(const ClockTime& time) {
  std::vector<std::string> keys{"numbers/" + std::to_string(time.hours)};
  int minutes = static_cast<int>(std::floor(time.minutes));
  keys.push_back(minutes == 0 ? std::string("time/oclock") : "numbers/" + std::to_string(minutes));
  return keys;
}

std::optional<ClockTime> getRandomTime(eng::Random& random, const std::vector<ClockTime>& excluded) {
  bool taken[kQuarterTimes] = {};
  int free = kQuarterTimes;
  for (const auto& t : excluded) {
    int i = quarterIndex(t);
    // Duplicates count once and times off the quarters are skipped, so free stays the true number
    // of open slots.
    if (i >= 0 && !taken[i]) {
      taken[i] = true;
      --free;
    }
  }
  if (free == 0) {
    // Drawing on would never end.
    eng::logLine("clockandtime: every quarter-hour time is excluded; no random time");
    return std::nullopt;
  }
  // At least one slot is open here, so the loop finds it sooner or later, and each drawn time has
  // a valid index.
  for (;;) {
    ClockTime t;
    t.hours = static_cast<int>(random.random(1, 12));
    t.minutes = randomQuarter(random);
    if (!taken[quarterIndex(t)]) return t;
  }
}

ClockTime getForwadedTime(const ClockTime& time) {
  ClockTime t{time.hours, time.minutes + 15};
  if (t.minutes >= 60) {
    // Setting 0 fits quarter-hours, where 45 + 15 is exactly 60; a time such as 3:50 would lose
    // its 5 extra minutes.
    t.minutes = 0;
    t.hours += 1;
  }
  if (t.hours > 12) t.hours = 1;
  return t;
}

ClockTime getPreviousTime(const ClockTime& time) {
  ClockTime t{time.hours, time.minutes - 15};
  if (t.minutes < 0) {
    t.minutes += 60;
    t.hours -= 1;
  }
  if (t.hours == 0) t.hours = 12;
  return t;
}

// The result differs from the given time by 1 to 7 forward steps: 2:45 to 3:00 takes one, 2:00 to
// 3:45 takes seven.
ClockTime getPreviousRandomTime(eng::Random& random, const ClockTime& time) {
  ClockTime t;
  t.hours = time.hours - 1;
  if (t.hours == 0) t.hours = 12;
  t.minutes = randomQuarter(random);
  return t;
}

}  // namespace lumora::clockandtime
