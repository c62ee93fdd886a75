#pragma once
// The calendar game's data and questions: the weekdays of every day of one year, the holiday
// and birthday rows of assets/science/calendar.json, and the four kinds of question.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Random;
}

namespace lumora {

class QelLibrary;

namespace calendar {

extern const std::array<const char*, 7> kWeekdays;  // Sunday first
extern const std::array<const char*, 12> kMonths;

// For each month (index 0 = January), the weekday number (1 = Sunday .. 7 = Saturday) of its
// days in order: built by walking the local calendar from 1 January 01:00 a day (86400 s) at
// a time, so month lengths, leap years and weekdays are the local calendar's.
struct YearCalendar {
  int year = 0;
  std::array<std::vector<int>, 12> months;
  static YearCalendar build(int year);
  int length(int month) const { return static_cast<int>(months[static_cast<std::size_t>(month - 1)].size()); }
  int weekday(int month, int day) const { return months[static_cast<std::size_t>(month - 1)][static_cast<std::size_t>(day - 1)]; }
  // Rows a month's card needs: a new row after every Saturday.
  int cardRows(int month) const;
};

struct HolidayRow {
  std::string text;
  int day = 0;
};

struct Content {
  std::array<std::vector<HolidayRow>, 12> holidays;
  std::vector<std::string> names;
};

// Reads the content. A row with a month outside 1..12, a day outside the month (a 29 February
// is refused too, as it is not in every year), a text that does not end with the weekday
// question, or a missing field is skipped and logged. Without names, one stand-in name is used.
Content parseContent(std::string_view json);

struct Question {
  int type = 0;  // 1 weekday count, 2 weekday of a date, 3 date of the nth weekday, 4 holiday
  std::string text;
  std::array<std::string, 4> answers;  // the right one first
};

// A question of a random type about `month`. A holiday question in a month without rows
// asks for the weekday of a date instead.
Question makeQuestion(QelLibrary& qel, eng::Random& random, const YearCalendar& year, Content& content, int month);

}  // namespace calendar
}  // namespace lumora
