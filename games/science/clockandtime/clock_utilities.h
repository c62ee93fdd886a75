#pragma once
// The clock game's times: quarter-hour times on a 12-hour dial, their text and spoken forms,
// and the steps between them.
//
// A ClockTime has hours 1 to 12 and minutes 0, 15, 30 or 45 (while a child turns an analog
// dial its minutes may hold any value from 0 up to 60; such times are never stepped). Every
// operation makes a new record and reads only the two fields; a default-made record is 12:00,
// which is what an absent time counts as.
#include <optional>
#include <string>
#include <vector>

namespace eng {
class Random;
}

namespace lumora::clockandtime {

struct ClockTime {
  int hours = 12;
  double minutes = 0;
};

// Same hours and minutes (compared as numbers).
bool sameTime(const ClockTime& a, const ClockTime& b);

// "03:00", "12:45": hours with two digits, a colon, then "00" or the minutes.
std::string timeText(const ClockTime& time);
// The clip keys that speak a time: "numbers/" + hours, then "numbers/" + minutes, or
// "time/oclock" on the hour.
std::vector<std::string> spokenTime(const ClockTime& time);

// The number of distinct quarter-hour times.
inline constexpr int kQuarterTimes = 48;

// A random quarter-hour time equal to none of `excluded`: hours 1 to 12 and one of the four
// quarters, drawn again while the pair is excluded. Nothing (and a log line) when every one of
// the 48 times is excluded.
std::optional<ClockTime> getRandomTime(eng::Random& random, const std::vector<ClockTime>& excluded = {});
// 15 minutes later (12:45 -> 1:00).
ClockTime getForwadedTime(const ClockTime& time = {});
// 15 minutes earlier (1:00 -> 12:45).
ClockTime getPreviousTime(const ClockTime& time = {});
// A random quarter of the hour before the time's hour (1:30 -> 12:00, 12:15, 12:30 or 12:45).
ClockTime getPreviousRandomTime(eng::Random& random, const ClockTime& time = {});

}  // namespace lumora::clockandtime
