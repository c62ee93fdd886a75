#pragma once
// The local calendar and clock (the system's time zone), with a pin for tests and the
// headless driver: pinned, "now" is a fixed moment that moves only with the engine clock.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Clock.h"

namespace eng {

struct LocalDateTime {
  int year = 1970;
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int hour = 0;     // 0..23
  int minute = 0;
  int second = 0;   // 0..60
  int weekday = 5;  // 1 = Sunday .. 7 = Saturday
  std::int64_t unixSeconds = 0;

  // "YYYY-MM-DD".
  std::string dateText() const;
};

class LocalTime {
 public:
  // Whole seconds since 1970-01-01 UTC: the real time, or the pinned one.
  std::int64_t nowUnix() const;
  LocalDateTime now() const { return at(nowUnix()); }

  // The local date and time of any moment.
  static LocalDateTime at(std::int64_t unixSeconds);
  // The moment of a local date and time (daylight saving worked out by the system); nullopt
  // for a date the system cannot represent.
  static std::optional<std::int64_t> fromLocal(int year, int month, int day, int hour = 0, int minute = 0,
                                               int second = 0);

  // Fixes "now" at unixSeconds. With a clock, "now" then advances by the clock's time since
  // this call (in whole seconds), so a virtual clock moves the date too. The clock must
  // outlive the pin.
  void pin(std::int64_t unixSeconds, const Clock* clock = nullptr);
  void unpin();
  bool isPinned() const { return pinned_; }

 private:
  bool pinned_ = false;
  std::int64_t pinnedUnix_ = 0;
  const Clock* clock_ = nullptr;
  double clockAtPinMs_ = 0;
};

}  // namespace eng
