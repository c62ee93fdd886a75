/*
 * Turns one year of the local calendar and a JSON text into four-choice questions.
 * YearCalendar::build records the weekdays of each month, parseContent keeps the usable holiday
 * rows and names, and makeQuestion draws on both, putting the right answer at index 0. Months,
 * days and weekdays are numbered from 1 while the tables behind them start at 0, hence the many
 * subtractions of one.
 */
#include "games/science/calendar/calendar_data.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/LocalTime.h"
#include "engine/data/Random.h"
#include "toolkit/qel.h"

namespace lumora::calendar {

const std::array<const char*, 7> kWeekdays = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                              "Thursday", "Friday", "Saturday"};
const std::array<const char*, 12> kMonths = {"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};

namespace {

// A holiday text must end with exactly this sentence to pass parseContent, as its answers are
// weekday names.
constexpr const char* kClosing = "What day of the week is that this year?";
const std::array<const char*, 7> kActivities = {"has a soccer game",   "is going to a movie",     "has basketball practice",
                                                "is going to a party", "is leaving for vacation", "is going to a play",
                                                "is volunteering"};
// Five are enough: 31 days hold a weekday at most five times, as on 1, 8, 15, 22 and 29.
const std::array<const char*, 5> kOrdinals = {"first", "second", "third", "fourth", "fifth"};
// Longest each month can be in any year; 29 February is not in every year.
constexpr std::array<int, 12> kEveryYearDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Callers count on both bounds being possible: draw(1, 7) - 1 has to reach each index of a table
// of seven.
int draw(eng::Random& random, int a, int b) { return static_cast<int>(random.random(a, b)); }

// Three weekday names other than `right`: the week from Monday shuffled until none of its
// first three is the right one.
std::array<std::string, 3> otherWeekdays(QelLibrary& qel, const std::string& right) {
  // Only the first three places are used, so the right name has to land in the last four; an order
  // that puts it earlier is thrown away.
  std::vector<std::string> week = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
  do {
    qel.shuffle(week);
  } while (week[0] == right || week[1] == right || week[2] == right);
  return {week[0], week[1], week[2]};
}

}  // namespace

YearCalendar YearCalendar::build(int year) {
  YearCalendar cal;
  cal.year = year;
  // Starting at 01:00 leaves room for a clock change: an hour back shows 00:00 of the same day,
  // where a midnight start would slip to 23:00 of the day before.
  auto start = eng::LocalTime::fromLocal(year, 1, 1, 1, 0, 0);
  // Without a start the months stay empty, length() gives 0 and makeQuestion returns type 0.
  if (!start) return cal;
  for (std::int64_t t = *start;; t += 86400) {
    auto d = eng::LocalTime::at(t);
    if (d.year != year) break;
    // weekday() reads index day - 1, so a day may be added only when exactly day - 1 entries
    // exist. A second visit to 5 March finds 5 entries, not 4, and is dropped.
    auto& month = cal.months[static_cast<std::size_t>(d.month - 1)];
    // A day is recorded once, in order, even if a clock change moved the walk's hour.
    if (static_cast<int>(month.size()) == d.day - 1) month.push_back(d.weekday);
  }
  return cal;
}

int YearCalendar::cardRows(int month) const {
  int rows = 1;
  const auto& days = months[static_cast<std::size_t>(month - 1)];
  // The last day is left out, as a Saturday there needs no row after it: 28 days from a Sunday
  // have Saturdays on 7, 14, 21 and 28 and take 4 rows. Writing i + 1 < size also keeps an empty
  // month from wrapping below zero.
  for (std::size_t i = 0; i + 1 < days.size(); ++i)
    if (days[i] == 7) ++rows;
  return rows;
}

Content parseContent(std::string_view json) {
  Content c;
  // The false argument turns parse exceptions off; a syntax error comes back as a discarded value.
  auto doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    eng::logLine("calendar: the content file cannot be read");
    doc = nlohmann::json::object();
  }
  if (doc.contains("holidays") && doc["holidays"].is_array()) {
    for (const auto& row : doc["holidays"]) {
      if (!row.is_object() || !row.contains("month") || !row["month"].is_number_integer() || !row.contains("day") ||
          !row["day"].is_number_integer() || !row.contains("text") || !row["text"].is_string()) {
        eng::logLine("calendar: a holiday row with a missing field is skipped");
        continue;
      }
      int month = row["month"].get<int>(), day = row["day"].get<int>();
      std::string text = row["text"].get<std::string>();
      // The month is tested first because it indexes kEveryYearDays.
      if (month < 1 || month > 12 || day < 1 || day > kEveryYearDays[static_cast<std::size_t>(month - 1)]) {
        eng::logLine("calendar: a holiday row with a day outside its month is skipped: " + text);
        continue;
      }
      // The length is compared first, as the subtraction would wrap around for a text shorter than
      // the closing sentence.
      if (text.size() < std::string_view(kClosing).size() || text.compare(text.size() - std::string_view(kClosing).size(),
                                                                          std::string::npos, kClosing) != 0) {
        eng::logLine("calendar: a holiday row without the weekday question is skipped: " + text);
        continue;
      }
      c.holidays[static_cast<std::size_t>(month - 1)].push_back({text, day});
    }
  }
  if (doc.contains("names") && doc["names"].is_array())
    for (const auto& n : doc["names"])
      if (n.is_string() && !n.get<std::string>().empty()) c.names.push_back(n.get<std::string>());
  // makeQuestion draws a name from 1 to names.size(), so the list must not be empty.
  if (c.names.empty()) c.names.push_back("Sam");
  return c;
}

Question makeQuestion(QelLibrary& qel, eng::Random& random, const YearCalendar& year, Content& content, int month) {
  Question q;
  const int n = year.length(month);
  const std::string monthName = kMonths[static_cast<std::size_t>(month - 1)];
  q.type = draw(random, 1, 4);
  auto& rows = content.holidays[static_cast<std::size_t>(month - 1)];
  if (q.type == 4 && rows.empty()) q.type = 2;
  // Tested last, so that it overrides both the drawn type and the holiday fallback.
  if (n <= 0) q.type = 0;
  auto weekdayName = [](int w) { return std::string(kWeekdays[static_cast<std::size_t>(w - 1)]); };
  switch (q.type) {
    case 1: {
      int w = draw(random, 1, 7);
      int count = 0;
      for (int d = 1; d <= n; ++d) count += year.weekday(month, d) == w;
      q.text = "How many " + weekdayName(w) + "s are there in " + monthName + "?";
      q.answers[0] = std::to_string(count);
      // A month of 28 to 31 days holds a weekday 4 or 5 times, so taking the count out of 1..5
      // leaves four numbers for three wrong answers. If no numbers come back, those answers stay
      // empty.
      auto wrong = qel.getUniqueNumbers(1, 5, 3, {count});
      for (std::size_t i = 0; wrong && i < 3; ++i) q.answers[i + 1] = std::to_string((*wrong)[i]);
      break;
    }
    case 2: {
      int d = draw(random, 1, n);
      q.text = "What day of the week is " + monthName + " " + std::to_string(d) + "?";
      q.answers[0] = weekdayName(year.weekday(month, d));
      auto other = otherWeekdays(qel, q.answers[0]);
      for (std::size_t i = 0; i < 3; ++i) q.answers[i + 1] = other[i];
      break;
    }
    case 3: {
      const std::string& name = content.names[static_cast<std::size_t>(draw(random, 1, static_cast<int>(content.names.size())) - 1)];
      const char* activity = kActivities[static_cast<std::size_t>(draw(random, 1, 7) - 1)];
      int d = draw(random, 1, n);
      int w = year.weekday(month, d);
      // Counting the same weekday up to and including d gives its place in the month: for the
      // 17th, days 3, 10 and 17 match, so nth is 3 and the text says third.
      int nth = 0;
      for (int k = 1; k <= d; ++k) nth += year.weekday(month, k) == w;
      q.text = name + " " + activity + " on the " + kOrdinals[static_cast<std::size_t>(nth - 1)] + " " + weekdayName(w) +
               " in " + monthName + ". What date is that?";
      q.answers[0] = monthName + " " + std::to_string(d);
      auto wrong = qel.getUniqueNumbers(1, n, 3, {d});
      for (std::size_t i = 0; wrong && i < 3; ++i) q.answers[i + 1] = monthName + " " + std::to_string((*wrong)[i]);
      break;
    }
    case 4: {
      qel.shuffle(rows);
      // rows cannot be empty here, since type 4 was changed to 2 above in that case.
      const HolidayRow& row = rows.front();
      q.text = row.text;
      q.answers[0] = weekdayName(year.weekday(month, std::min(row.day, n)));
      auto other = otherWeekdays(qel, q.answers[0]);
      for (std::size_t i = 0; i < 3; ++i) q.answers[i + 1] = other[i];
      break;
    }
    default:
      break;
  }
  return q;
}

}  // namespace lumora::calendar
