/*
 * Converts between Unix seconds and the local calendar through the C library, and supplies a
 * current time that can be held at a chosen moment. pin() records that moment together with the
 * clock's reading, and nowUnix() works from the two until unpin() returns it to the system clock.
 * The calendar conversions use none of this state.
 */
#include "engine/data/LocalTime.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace eng {

std::string LocalDateTime::dateText() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
  return buf;
}

std::int64_t LocalTime::nowUnix() const {
  if (pinned_) {
    if (!clock_) return pinnedUnix_;
    double elapsed = clock_->nowMs() - clockAtPinMs_;
    // Rounds down to whole seconds: pinned at 1000 with 2500 ms elapsed since the pin, the result
    // is 1002.
    return pinnedUnix_ + static_cast<std::int64_t>(std::floor(elapsed / 1000.0));
  }
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::floor<std::chrono::seconds>(now).count();
}

LocalDateTime LocalTime::at(std::int64_t unixSeconds) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  LocalDateTime out;
  out.unixSeconds = unixSeconds;
  // A moment the system cannot convert keeps the 1970 defaults but still carries the unixSeconds
  // asked for.
  if (!localtime_r(&t, &tm)) return out;
  out.year = tm.tm_year + 1900;
  out.month = tm.tm_mon + 1;
  out.day = tm.tm_mday;
  out.hour = tm.tm_hour;
  out.minute = tm.tm_min;
  out.second = tm.tm_sec;
  out.weekday = tm.tm_wday + 1;
  return out;
}

std::optional<std::int64_t> LocalTime::fromLocal(int year, int month, int day, int hour, int minute,
                                                 int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // A negative value lets mktime decide whether daylight saving applies; 0 would treat summer
  // times as standard time.
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  // mktime gives -1 both for failure and for 23:59:59 on 31 December 1969 (UTC).
  if (t == static_cast<std::time_t>(-1) && !(tm.tm_year == 69 && tm.tm_mon == 11 && tm.tm_mday == 31)) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(t);
}

void LocalTime::pin(std::int64_t unixSeconds, const Clock* clock) {
  pinned_ = true;
  pinnedUnix_ = unixSeconds;
  clock_ = clock;
  clockAtPinMs_ = clock ? clock->nowMs() : 0;
}

void LocalTime::unpin() {
  pinned_ = false;
  clock_ = nullptr;
}

}  // namespace eng
