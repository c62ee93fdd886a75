/*
 * Turns a child's stored result rows into a graded record and draws it as a full-screen overlay
 * with a page per lesson. Rows come from the local database or a server reply in one shared form,
 * go through buildRecord, which sums them by lesson and applies the grade, status, trend and score
 * rules, and reach the screen through buildContent. loadChild picks the source and runs again when
 * another child is chosen. The overlay's callbacks share one ReportView, which tells them whether
 * the report is still open and which load is the latest. Scores depend on statuses, so lessons
 * must be graded before subjects are scored.
 */
#include "records/report.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <map>

#include "app/App.h"
#include "app/core.h"
#include "app/fileHandler.h"
#include "app/progressRing.h"
#include "app/ui.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Database.h"
#include "engine/data/Json.h"
#include "engine/data/LocalTime.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "engine/native/NativeUi.h"
#include "engine/timer/Timer.h"
#include "engine/tween/Tween.h"
#include "engine/widgets/ScrollView.h"
#include "records/cloud.h"
#include "records/profile.h"
#include "records/stats.h"
#include "records/users.h"
#include "toolkit/qel.h"

namespace lumora::report {

// ---- Subjects ----

const std::array<SubjectInfo, 3>& subjects() {
  // The keys must match those in lessonTable(): subjectScoreOf looks them up in the record, and a
  // key it can't find adds nothing to the score. Eight lessons per subject is also the fixed
  // divisor there.
  static const std::array<SubjectInfo, 3> table = {{
      {"Math",
       {"numbers", "place", "time", "multiplybaseball", "multiply", "money", "missing", "facts"},
       {9, 190, 242}},
      {"Language",
       {"alphaorder", "spelling", "verbs", "punctuation", "synonyms", "suffixes", "reading", "alliteration"},
       {254, 190, 16}},
      {"Science",
       {"body", "directions", "matter", "seasons", "calendar", "oceans", "density", "clockandtime"},
       {166, 206, 57}},
  }};
  return table;
}

// The result points into `lessons`, so it is good only until that vector changes. Null means the
// record has no such lesson.
const LessonEntry* ReportRecord::find(std::string_view key) const {
  for (const auto& l : lessons)
    if (l.name == key) return &l;
  return nullptr;
}

// ---- Rules ----

namespace {

// 100 x right / n; the callers make sure n is above 0.
double percent(std::int64_t right, std::int64_t n) {
  return 100.0 * static_cast<double>(right) / static_cast<double>(n);
}

}  // namespace

std::string gradeFor(std::int64_t right, std::int64_t wrong) {
  right = clampCount(right);
  wrong = clampCount(wrong);
  std::int64_t n = right + wrong;  // no overflow: each is at most kMaxCount
  // Also keeps percent() from dividing by zero.
  if (n < 10) return "--";
  double p = percent(right, n);
  static const std::pair<double, const char*> kGrades[] = {
      {98, "A+"}, {93, "A"}, {90, "A-"}, {88, "B+"}, {83, "B"}, {80, "B-"},
      {78, "C+"}, {73, "C"}, {70, "C-"}, {68, "D+"}, {63, "D"}, {60, "D-"}};
  // The limits run from high to low, so the first one reached is the right grade. Shares are
  // compared unrounded: 179 right of 200 is 89.5, which misses 90 and gives "B+".
  for (const auto& [least, grade] : kGrades)
    if (p >= least) return grade;
  return "F";
}

// A status needs both enough answers and a high enough share, tested from the strictest pair down.
// The counts are strict limits: 120 answers, all right, are still "Satisfactory", and the 121st
// right one makes "Mastered". With 25 answers or fewer even a perfect share gives "Needs
// Practice".
std::string statusFor(std::int64_t right, std::int64_t wrong) {
  right = clampCount(right);
  wrong = clampCount(wrong);
  std::int64_t n = right + wrong;  // no overflow: each is at most kMaxCount
  if (n <= 5) return "Not Started";
  double p = percent(right, n);
  if (n > 120 && p >= 90) return "Mastered";
  if (n > 50 && p >= 80) return "Satisfactory";
  if (n > 25 && p >= 70) return "Needs Improvement";
  return "Needs Practice";
}

// Zero has two meanings here: too few recent answers to judge, or a share from 70 to just under
// 80. The value also picks the trend image in makeLessonRow, so a new value needs an image of that
// number.
int trendFor(std::int64_t rightRecent, std::int64_t wrongRecent) {
  rightRecent = clampCount(rightRecent);
  wrongRecent = clampCount(wrongRecent);
  std::int64_t n = rightRecent + wrongRecent;
  if (n < 10) return 0;
  double p = percent(rightRecent, n);
  if (p >= 90) return 2;
  if (p >= 80) return 1;
  if (p >= 70) return 0;
  if (p >= 60) return -1;
  return -2;
}

std::string timeText(std::int64_t minutes) {
  if (minutes == 0) return "0 minutes";
  // 125 minutes split into 2 and 5, giving "2 hours, 5 minutes"; the minutes are kept even at zero
  // once there is a full hour.
  std::int64_t h = minutes / 60, m = minutes % 60;
  std::string mins = std::to_string(m) + (m == 1 ? " minute" : " minutes");
  if (h > 0) return std::to_string(h) + (h == 1 ? " hour, " : " hours, ") + mins;
  return mins;
}

// Averages eight lesson parts of 0 to 100, so one lesson moves the score by at most 12.5. It reads
// `mastery`, which must be filled in first. The status strings are compared literally and have to
// stay the same as those statusFor returns.
double subjectScoreOf(const ReportRecord& record, Subject subject) {
  double sum = 0;
  for (const char* key : subjects()[static_cast<size_t>(subject)].lessons) {
    const LessonEntry* l = record.find(key);
    // A lesson that is not in the record still counts in the division by 8, as if it had scored 0.
    if (!l) continue;
    double part = 0;
    std::int64_t n = clampCount(l->right) + clampCount(l->wrong);
    if (l->mastery == "Mastered") {
      part = 100;
    } else if (l->mastery == "Satisfactory") {
      part = 75;
    } else if (l->right > 0 && n > 0) {
      // Lessons below "Satisfactory" earn their share of right answers times a weight that grows
      // with practice. 30 right and 10 wrong are 40 answers, which is not above 40, so the weight
      // is 20: 20 x 0.75 = 15, or 1.875 points of the subject score.
      double r = static_cast<double>(l->right) / static_cast<double>(n);
      if (n > 80) part = 50 * r;
      else if (n > 60) part = 40 * r;
      else if (n > 40) part = 30 * r;
      else if (n > 20) part = 20 * r;
      else part = 10 * r;
    }
    sum += part / 8;
  }
  // One decimal, halves up; the small allowance keeps a sum such as 12.45 that the binary
  // form holds as 12.4499... on the side it stands for.
  return std::floor(sum * 10 + 0.5 + 1e-9) / 10;
}

std::string scoreText(double score) {
  // Rounding to whole tenths first makes the test below exact: 12.5 becomes 125, which leaves 5
  // and prints "12.5%", while 40.0 becomes 400, leaves 0 and prints "40%".
  double tenths = std::round(score * 10);
  char buf[32];
  if (std::fmod(tenths, 10) == 0) {
    std::snprintf(buf, sizeof buf, "%.0f%%", tenths / 10);
  } else {
    std::snprintf(buf, sizeof buf, "%.1f%%", tenths / 10);
  }
  return buf;
}

int percentRight(std::int64_t right, std::int64_t wrong) {
  right = clampCount(right);
  wrong = clampCount(wrong);
  std::int64_t n = right + wrong;  // no overflow: each is at most kMaxCount
  if (n <= 0) return 0;
  // Adding a half before floor rounds halves up: 1 right of 8 is 12.5 and gives 13.
  return static_cast<int>(std::floor(percent(right, n) + 0.5));
}

namespace {

// Year, month and day of a "%Y-%m-%d" text; nothing for anything else.
std::optional<std::chrono::year_month_day> parseDate(std::string_view date) {
  int y = 0;
  unsigned m = 0, d = 0;
  // The shape and the digits are checked before any conversion, so std::stoi below never meets
  // text it would throw on.
  if (date.size() != 10 || date[4] != '-' || date[7] != '-') return std::nullopt;
  for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
    if (date[i] < '0' || date[i] > '9') return std::nullopt;
  y = std::stoi(std::string(date.substr(0, 4)));
  m = static_cast<unsigned>(std::stoi(std::string(date.substr(5, 2))));
  d = static_cast<unsigned>(std::stoi(std::string(date.substr(8, 2))));
  std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
  // Digits alone don't make a date: this turns down month 13 or a thirtieth of February.
  if (!ymd.ok()) return std::nullopt;
  return ymd;
}

}  // namespace

bool isRecent(std::string_view date, std::int64_t nowUnix) {
  auto ymd = parseDate(date);
  if (!ymd) return false;
  auto midnight = eng::LocalTime::fromLocal(static_cast<int>(ymd->year()), static_cast<int>(unsigned(ymd->month())),
                                            static_cast<int>(unsigned(ymd->day())));
  if (!midnight) return false;
  // Counts elapsed seconds, not calendar days: with ordinary 24-hour days, a row dated Monday
  // stays recent through Wednesday and stops at Thursday's midnight, when the difference reaches
  // 259200. A date later than now gives a negative difference and counts as recent.
  return nowUnix - *midnight < 3 * 86400;
}

std::string lastPlayedText(std::string_view date) {
  auto ymd = parseDate(date);
  if (!ymd) return std::string(date);
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The weekday follows from the calendar date alone, so the time zone plays no part. c_encoding()
  // counts from Sunday as 0, which is the order of kDays.
  std::chrono::weekday wd{std::chrono::sys_days{*ymd}};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s, %s %02u", kDays[wd.c_encoding()], kMonths[unsigned(ymd->month()) - 1],
                unsigned(ymd->day()));
  return buf;
}

// ---- Building the record ----

ReportRecord buildRecord(const std::vector<ReportRow>& rows, std::int64_t nowUnix, int uid) {
  ReportRecord record;
  record.uid = uid;
  // Maps a lesson key to its position in `lessons`. Positions stay right while the vector grows,
  // where pointers to its elements could be left dangling.
  std::map<std::string, size_t> index;
  for (const auto& info : lessonTable()) {
    LessonEntry e;
    e.name = info.key;
    e.pretty = info.name;
    e.uid = uid;
    // Taken before the push_back below, so the size is the position the new entry is about to get.
    index[e.name] = record.lessons.size();
    record.lessons.push_back(std::move(e));
  }
  // Sums stop at kMaxCount: a damaged row of absurd counts shows as a large number, never as
  // an overflowed (negative) one.
  for (const ReportRow& in : rows) {
    ReportRow row = in;
    row.right = clampCount(row.right);
    row.wrong = clampCount(row.wrong);
    row.minutes = clampCount(row.minutes);
    // The totals are added before the lesson is looked up, so a row with an unknown lesson key
    // still counts in the total time and answers, though it appears in no lesson.
    record.totalTime = addCounts(record.totalTime, row.minutes);
    record.totalAnswered = addCounts(record.totalAnswered, addCounts(row.right, row.wrong));
    auto it = index.find(row.lesson);
    if (it == index.end()) continue;
    LessonEntry& e = record.lessons[it->second];
    e.right = addCounts(e.right, row.right);
    e.wrong = addCounts(e.wrong, row.wrong);
    e.min_played = addCounts(e.min_played, row.minutes);
    e.history.push_back({row.date, row.minutes, row.right, row.wrong});
    // The first row met for a lesson sets its last-played date, and later rows leave it alone.
    // This gives the latest date when the rows come newest first, as localRows delivers them.
    if (!e.lastPlayed) e.lastPlayed = row.date;
    if (isRecent(row.date, nowUnix)) {
      e.rightRecent = addCounts(e.rightRecent, row.right);
      e.wrongRecent = addCounts(e.wrongRecent, row.wrong);
    }
  }
  // Grading waits until the rows are summed, because the rules judge whole counts. A lesson
  // without rows ends up with "--", "Not Started" and a trend of 0.
  for (LessonEntry& e : record.lessons) {
    e.grade = gradeFor(e.right, e.wrong);
    e.mastery = statusFor(e.right, e.wrong);
    e.trend = trendFor(e.rightRecent, e.wrongRecent);
    if (e.mastery == "Mastered") ++record.masteredCount;
  }
  record.mastered = std::to_string(record.masteredCount) + " / 24";
  // Has to follow the loop above, since subjectScoreOf reads each lesson's `mastery`.
  for (int s = 0; s < 3; ++s) record.subjectScore[static_cast<size_t>(s)] = subjectScoreOf(record, Subject(s));
  return record;
}

// A missing file, a failed open and a failed query give the same empty list as a child without
// rows, so the caller gets a report of zeros in each case.
std::vector<ReportRow> localRows(const std::filesystem::path& dataDb, int uid) {
  std::vector<ReportRow> out;
  // With an error code, exists() reports a file system error as false instead of throwing.
  std::error_code ec;
  // Reading never makes the file: without it there is nothing to report.
  if (!std::filesystem::exists(dataDb, ec)) return out;
  eng::Database db;
  if (!db.open(dataDb)) return out;
  // `right` is quoted because RIGHT is an SQL keyword. Dates in year-month-day form sort correctly
  // as text, and buildRecord relies on the newest-first order for the last-played date.
  auto rows = db.query(
      "SELECT lesson, date, \"right\", wrong, min_played FROM stats WHERE uid = ? ORDER BY date DESC, id DESC",
      {uid});
  if (!rows) return out;
  for (const auto& r : *rows) {
    ReportRow row;
    row.lesson = r.getText("lesson");
    row.date = r.getText("date");
    row.right = clampCount(r.getInt("right"));
    row.wrong = clampCount(r.getInt("wrong"));
    row.minutes = clampCount(r.getInt("min_played"));
    out.push_back(std::move(row));
  }
  return out;
}

namespace {

// A whole number from a reply field: a number, or a text that spells one; 0 otherwise, and 0
// for a negative count (it would make shares of answers meaningless).
std::int64_t countOf(const eng::Json& row, const char* field) {
  auto it = row.find(field);
  if (it == row.end()) return 0;
  double v = 0;
  if (it->is_number()) {
    v = it->get<double>();
  } else if (it->is_string()) {
    auto n = parseNumber(it->get<std::string>());
    if (!n) return 0;
    v = *n;
  } else {
    return 0;
  }
  // Turns away infinities and NaN as well as zero and negative values, before the cast below.
  if (!std::isfinite(v) || v <= 0) return 0;
  // Casting a double too large for the integer type is undefined, so the value is capped first.
  // The cast then drops any fraction: 3.7 counts as 3.
  if (v > 1e12) v = 1e12;
  return static_cast<std::int64_t>(v);
}

}  // namespace

// No value and an empty list mean different things to loadChild: without a value it falls back to
// the local rows, while an empty list is taken as the server's answer and shows an empty report.
std::optional<std::vector<ReportRow>> serverRows(std::string_view reply) {
  auto json = eng::parseJson(reply, "report reply");
  if (!json || !json->is_object()) return std::nullopt;
  std::vector<ReportRow> out;
  auto list = json->find("report");
  if (list == json->end() || !list->is_array()) return out;  // a missing list counts as empty
  for (const auto& item : *list) {
    if (!item.is_object()) continue;
    auto lesson = item.find("lesson");
    auto created = item.find("createdDate");
    if (lesson == item.end() || created == item.end() || !lesson->is_string() || !created->is_string()) continue;
    ReportRow row;
    std::string l = lesson->get<std::string>();
    // Splits at the last underscore: "a_b_money" gives "money", and a name without one is used
    // whole.
    size_t us = l.rfind('_');
    row.lesson = us == std::string::npos ? l : l.substr(us + 1);
    std::string c = created->get<std::string>();
    // Cutting at the last "T" drops the time of day, leaving the plain date that isRecent and
    // lastPlayedText can read. A text without "T" is kept as it is.
    size_t t = c.rfind('T');
    row.date = t == std::string::npos ? c : c.substr(0, t);
    row.minutes = countOf(item, "minPlayed");
    row.right = countOf(item, "right");
    row.wrong = countOf(item, "wrong");
    out.push_back(std::move(row));
  }
  return out;
}

// ---- The screens ----

namespace {

constexpr const char* kDropdown = "images/core/dropdown.png";
constexpr double kExitDelayMs = 250;
constexpr double kTableDelayMs = 250;
constexpr float kHandOver = 8;
constexpr float kRingRadius = 120;
constexpr double kRingFillMs = 1200;
// The step is 5 less than the height, so each row overlaps the one above it slightly.
constexpr float kRowHeight = 140, kRowStep = kRowHeight - 5;

// Layout, from the top of the screen.
constexpr float kTitleY = 55, kChooserY = 135, kContentTop = 190;
// Layout inside the content list.
constexpr float kSummaryY = 30, kRingsY = 215, kRingNameY = 375, kHeadsY = 445, kFirstRowY = 530;

// Prefers the clock registered with the engine and makes its own when there is none.
std::int64_t nowUnix(App& app) {
  if (auto* t = app.engine.findService<eng::LocalTime>()) return t->nowUnix();
  return eng::LocalTime{}.nowUnix();
}

// The fallback depends on the use: "Child" where a name is shown on the chooser,
// Profile::kEmptyName where chooserSlots has to recognise an unused slot.
std::string childName(App& app, int slot, const char* fallback) {
  return app.fileHandler.getValue(Profile::slotKey("profile_name_", slot), fallback).text();
}

// A dropdown-image button bearing a name, for the chooser and its list.
std::shared_ptr<Button> dropdownButton(App& app, const std::string& text, std::function<void()> onTap) {
  ButtonOptions o;
  o.defaultSrc = kDropdown;
  o.defaultX = 310;
  o.defaultY = 88;
  o.overSrc = kDropdown;
  o.overX = 308;
  o.overY = 86;
  o.text = text;
  o.font = kAppFont;
  o.size = 48;
  o.emboss = true;
  o.onRelease = [onTap = std::move(onTap)](eng::TouchEvent&) {
    if (onTap) onTap();
  };
  auto b = app.ui.newButton(o);
  b->alpha = 0.9f;
  return b;
}

eng::Color colourOf(const std::array<int, 3>& rgb, float opacity) {
  return eng::Color(rgb[0] / 255.f, rgb[1] / 255.f, rgb[2] / 255.f, opacity);
}

// The report overlay: its group, the child on show and the parts that are replaced.
struct ReportView {
  // A plain reference, so the app must outlive the view.
  App& app;
  // Held weakly: the overlay's backdrop holds this record, not the other way round.
  std::weak_ptr<eng::Group> group;
  std::function<void()> close;
  // The profile slot on show, which is also the uid its rows are read by.
  int shown = 0;
  // Set when the overlay closes. The object can outlive that moment, so chooser taps and server
  // replies check this before they act.
  bool closed = false;
  // These parts belong to the display tree. Holding them weakly lets each use find out whether the
  // part still exists.
  std::weak_ptr<Button> chooser;
  std::weak_ptr<eng::ScrollView> content;
  std::weak_ptr<eng::ScrollView> list;
  // Counts the loads; a reply for an earlier load (an earlier child) is dropped.
  int loadNumber = 0;
  explicit ReportView(App& a) : app(a) {}
};

// Declared early because the chooser's buttons in toggleList start a load, while loadChild itself
// needs buildContent.
void loadChild(const std::shared_ptr<ReportView>& view);

// A lesson row of the report's table.
std::shared_ptr<eng::Group> makeLessonRow(App& app, eng::Group& parent, const LessonEntry& entry, float y,
                                          float opacity) {
  const float w = static_cast<float>(app.screenWidth);
  auto row = eng::newGroup(&parent);
  row->name = "reportRow_" + entry.name;
  row->y = y;
  auto image = eng::newImage(row.get(), "images/core/row.png", w + 100, kRowHeight);
  image->x = w / 2;
  image->alpha = opacity;
  screens::addText(app, *row, entry.pretty, 34, 2, w * 0.2f, 0);
  screens::addText(app, *row, entry.grade, 64, 3, w * 0.46f, 0);
  screens::addText(app, *row, entry.mastery, 32, 2, w * 0.67f, 0);
  auto trend = eng::newImage(row.get(), "images/core/trend/" + std::to_string(entry.trend) + ".png", 100, 100);
  trend->x = w * 0.88f;

  eng::Input& input = app.engine.input();
  // The listener is kept by the row, so a shared pointer to the row here would make the row keep
  // itself alive.
  eng::Group* self = row.get();
  std::weak_ptr<eng::Image> weakImage = image;
  // The record the entry belongs to is a temporary that is gone once the content is built, so the
  // listener needs its own copy, history included.
  LessonEntry copy = entry;
  row->addEventListener("touch", [&app, &input, self, weakImage, opacity, copy](eng::TouchEvent& e) {
    if (e.phase == eng::TouchPhase::Began) {
      input.setFocus(self, e.id);
      return true;
    }
    if (e.phase != eng::TouchPhase::Ended && e.phase != eng::TouchPhase::Cancelled) return true;
    // Read before the focus is released on the next line, which would wipe out the answer. If
    // something else took over the touch meanwhile, it no longer counts as a tap on this row.
    bool held = input.focus(e.id) == self;
    input.setFocus(nullptr, e.id);
    if (!held || e.phase != eng::TouchPhase::Ended || !self->contentBounds().contains(e.x, e.y)) return true;
    if (auto img = weakImage.lock()) {
      // A brief flash: the row brightens at once, waits 200 ms and fades back to its own opacity
      // over 400 ms.
      img->alpha = 0.8f;
      app.engine.tweens().to(img, {{"alpha", opacity}}, {.time = 400, .delay = 200});
    }
    screens::click(app);
    showLessonPage(app, copy);
    return true;
  });
  return row;
}

// Builds the content below the chooser from a record.
void buildContent(const std::shared_ptr<ReportView>& view, const ReportRecord& record) {
  App& app = view->app;
  auto group = view->group.lock();
  if (!group) return;
  // Removes the previous child's content first, so a reload replaces it instead of stacking a
  // second list on top.
  if (auto old = view->content.lock()) old->removeSelf();
  const float w = static_cast<float>(app.screenWidth);
  const float top = static_cast<float>(app.screenTop);
  eng::ScrollViewOptions so;
  so.x = static_cast<float>(app.screenMiddleX);
  // The list fills the screen from kContentTop down, and y is its centre. On a screen 768 high it
  // is 578 tall and centred 190 + 289 = 479 below the top.
  so.height = static_cast<float>(app.screenHeight) - kContentTop;
  so.y = top + kContentTop + so.height / 2;
  so.width = w;
  so.axis = eng::ScrollAxis::Vertical;
  so.hideScrollBar = true;
  so.handOverDistance = kHandOver;
  auto content = eng::newScrollView(app.engine, group.get(), so);
  content->name = "reportContent";
  view->content = content;
  // The chooser's list stays above the content.
  if (auto list = view->list.lock()) list->toFront();
  eng::Group& c = content->content();

  screens::addText(app, c, "Topics Mastered: " + record.mastered, 24, 2, w * 0.16f, kSummaryY);
  screens::addText(app, c, "Total Time: " + timeText(record.totalTime), 24, 2, w * 0.5f, kSummaryY);
  screens::addText(app, c, "Questions Answered: " + std::to_string(record.totalAnswered), 24, 2, w * 0.84f,
                   kSummaryY);

  for (int s = 0; s < 3; ++s) {
    const SubjectInfo& info = subjects()[static_cast<size_t>(s)];
    // Places the rings 380 left of the middle, in the middle and 380 right of it.
    float x = w / 2 + (s - 1) * 380.f;
    ProgressRingOptions ro;
    ro.radius = kRingRadius;
    ro.bgColor = colourOf(info.rgb, 0.25f);
    ro.ringColor = colourOf(info.rgb, 1);
    auto ring = progressRing::newRing(app.engine.timers(), ro);
    ring->name = std::string("ring_") + info.name;
    ring->x = x;
    ring->y = kRingsY;
    c.insert(ring);
    double score = record.subjectScore[static_cast<size_t>(s)];
    // The ring takes a fraction, so a score of 62.5 fills it to 0.625.
    ring->goTo(score / 100, kRingFillMs);
    auto scoreLabel = screens::addText(app, c, scoreText(score), 52, 3, x, kRingsY);
    auto nameLabel = screens::addText(app, c, info.name, 40, 3, x, kRingNameY);
    for (auto* t : {scoreLabel.get(), nameLabel.get()}) {
      t->alpha = 0;
      app.engine.tweens().to(t->shared_from_this(), {{"alpha", 1}}, {.time = 400, .delay = 200});
    }
  }

  // The heads and rows, shown 250 ms after they are built.
  auto table = eng::newGroup(&c);
  table->name = "reportTable";
  table->isVisible = false;
  const char* heads[] = {"LESSON", "GRADE", "STATUS", "TREND"};
  const float headX[] = {0.2f, 0.46f, 0.67f, 0.88f};
  for (int i = 0; i < 4; ++i) screens::addText(app, *table, heads[i], 30, 2, w * headX[i], kHeadsY);
  float y = kFirstRowY;
  for (size_t i = 0; i < record.lessons.size(); ++i) {
    // Alternating opacity stripes the table, and it is also the value a row fades back to after a
    // tap.
    makeLessonRow(app, *table, record.lessons[i], y, i % 2 == 0 ? 0.5f : 0.4f);
    y += kRowStep;
  }
  // Leaves room to scroll past the last row. With 24 rows y ends at 530 + 24 x 135 = 3770, which
  // puts the spacer at 3870.
  auto spacer = eng::newRect(table.get(), w / 2, y + 100, 10, 10);
  spacer->isVisible = false;
  // Within the delay another child may be chosen or the report closed, so the timer must not keep
  // the table alive or assume that it is still on screen.
  std::weak_ptr<eng::Group> weakTable = table;
  app.engine.timers().performWithDelay(kTableDelayMs, [weakTable](const eng::TimerEvent&) {
    if (auto t = weakTable.lock(); t && !t->isRemoved()) t->isVisible = true;
  });
}

void closeList(const std::shared_ptr<ReportView>& view) {
  if (auto list = view->list.lock()) list->removeSelf();
  // Cleared explicitly, since the removed list may live on while something else still holds it,
  // and toggleList would then take it for an open one.
  view->list.reset();
}

void toggleList(const std::shared_ptr<ReportView>& view) {
  App& app = view->app;
  screens::click(app);
  if (view->list.lock()) {
    closeList(view);
    return;
  }
  auto group = view->group.lock();
  if (!group) return;
  std::vector<int> slots = chooserSlots(app, view->shown);
  const float top = static_cast<float>(app.screenTop);
  eng::ScrollViewOptions so;
  so.x = static_cast<float>(app.screenMiddleX);
  so.width = 320;
  // One 88-high place per name plus a blank one, capped to fit the screen. On a screen 768 high
  // the cap is 573: three names need 352 and fit, while six need 616 and have to scroll.
  float wanted = 88.f * static_cast<float>(slots.size() + 1);
  so.height = std::min(wanted, static_cast<float>(app.screenHeight) - kChooserY - 60);
  // The list's top edge is 44 below the chooser's centre, half a button's height, so it hangs from
  // the button's lower edge.
  so.y = top + kChooserY + 44 + so.height / 2;
  so.axis = eng::ScrollAxis::Vertical;
  so.hideScrollBar = true;
  so.handOverDistance = kHandOver;
  auto list = eng::newScrollView(app.engine, group.get(), so);
  list->name = kChooserListName;
  view->list = list;
  std::weak_ptr<ReportView> weak = view;
  float y = 44;
  for (int slot : slots) {
    auto b = dropdownButton(app, childName(app, slot, "Child"), [weak, slot] {
      auto v = weak.lock();
      if (!v || v->closed) return;
      screens::click(v->app);
      // Set before loadChild, which reads it to know whose rows to fetch.
      v->shown = slot;
      if (auto c = v->chooser.lock()) c->setText(childName(v->app, slot, "Child"));
      // This removes the list holding the very button whose callback is running, so from here on
      // the code uses the local `v` and none of the captured values.
      closeList(v);
      loadChild(v);
    });
    b->name = "chooser_" + std::to_string(slot);
    b->x = 160;
    b->y = y;
    list->insert(b);
    y += 88;
  }
  // Blank room after the last name.
  auto spacer = eng::newRect(&list->content(), 160, y + 44, 10, 10);
  spacer->isVisible = false;
}

void loadChild(const std::shared_ptr<ReportView>& view) {
  App& app = view->app;
  int uid = view->shown;
  // Counted before the source is chosen, so a load from local rows also outdates a server reply
  // that is still on its way.
  int load = ++view->loadNumber;
  auto local = [&app, uid] {
    return buildRecord(localRows(app.fileHandler.documentsDir() / "data.db", uid), nowUnix(app), uid);
  };
  if (!app.cloud.canSendStats()) {
    buildContent(view, local());
    return;
  }
  eng::NativeUi* ui = &eng::NativeUi::of(app.engine);
  ui->setActivityIndicator(true);
  std::weak_ptr<ReportView> weak = view;
  // The server path: the same record from the rows the server holds, or the local rows when
  // the request fails.
  app.cloud.getStats(uid, [weak, load, uid](const std::string* reply) {
    auto v = weak.lock();
    if (!v) return;
    if (auto* n = v->app.engine.findService<eng::NativeUi>()) n->setActivityIndicator(false);
    if (v->closed || load != v->loadNumber) return;
    // Stays empty both when the request failed and when the reply was not a JSON object; either
    // way the local rows are used below.
    std::optional<std::vector<ReportRow>> rows;
    if (reply) rows = serverRows(*reply);
    if (rows) {
      buildContent(v, buildRecord(*rows, nowUnix(v->app), uid));
    } else {
      buildContent(v, buildRecord(localRows(v->app.fileHandler.documentsDir() / "data.db", uid),
                                  nowUnix(v->app), uid));
    }
  });
}

}  // namespace

std::vector<int> chooserSlots(App& app, int shown) {
  std::vector<int> out;
  for (int slot = 1; slot <= Profile::kSlotCount; ++slot) {
    if (slot == shown) continue;
    // A slot whose name was never saved comes back as kEmptyName and is skipped like one that
    // holds it.
    std::string name = childName(app, slot, Profile::kEmptyName);
    if (name.empty() || name == Profile::kEmptyName || name == "NA") continue;
    out.push_back(slot);
  }
  return out;
}

void showParentsView(App& app) {
  auto view = std::make_shared<ReportView>(app);
  auto group = screens::newOverlay(app, kReportName, "images/core/bg.jpg");
  view->group = group;
  view->shown = app.core.profile->currentId;
  // The closer is stored in the view, so its callback must not hold the view strongly, or the view
  // would keep itself alive.
  std::weak_ptr<ReportView> weak = view;
  view->close = screens::onceCloser(app, group, "click", [weak] {
    if (auto v = weak.lock()) v->closed = true;
  });
  screens::pushCloser(app, view->close);
  // The overlay's backdrop keeps the view's state for as long as the overlay exists.
  group->child(0)->addEventListener("touch", [view](eng::TouchEvent&) { return true; });

  const float midX = static_cast<float>(app.screenMiddleX);
  const float top = static_cast<float>(app.screenTop);
  screens::addText(app, *group, "Progress Report", 56, 4, midX, top + kTitleY);
  auto chooser = dropdownButton(app, childName(app, view->shown, "Child"), [weak] {
    if (auto v = weak.lock()) toggleList(v);
  });
  chooser->name = kChooserName;
  chooser->x = midX;
  chooser->y = top + kChooserY;
  group->insert(chooser);
  view->chooser = chooser;

  auto exit = screens::addExitButton(app, *group, view->close, kReportExitName);
  exit->isVisible = false;
  std::weak_ptr<eng::Image> weakExit = exit;
  app.engine.timers().performWithDelay(kExitDelayMs, [weakExit](const eng::TimerEvent&) {
    if (auto e = weakExit.lock(); e && !e->isRemoved()) e->isVisible = true;
  });

  // With local rows the content is inserted before this returns, which is why the toFront calls
  // have to come after it.
  loadChild(view);
  // The exit button and the chooser stay above the content.
  chooser->toFront();
  exit->toFront();
}

// The entry is read during the call and captured by no callback here, so it need not outlive it.
void showLessonPage(App& app, const LessonEntry& entry) {
  auto page = screens::newOverlay(app, kLessonPageName, "images/core/bg.jpg");
  auto close = screens::onceCloser(app, page, "click");
  screens::pushCloser(app, close);

  const float w = static_cast<float>(app.screenWidth);
  const float midX = static_cast<float>(app.screenMiddleX);
  const float left = static_cast<float>(app.screenLeft);
  const float top = static_cast<float>(app.screenTop);
  // Looked up by the entry's uid rather than the current profile, because the report may be
  // showing another child.
  std::string name = childName(app, entry.uid, Profile::kEmptyName);
  screens::addText(app, *page, name + " - " + entry.pretty, 50, 4, midX, top + 60);

  std::string grade = "Grade: " + entry.grade;
  // Without a right answer the grade stands alone in the middle, so 0 right and 20 wrong show "F"
  // and no percentage.
  if (entry.right > 0) {
    screens::addText(app, *page, grade, 40, 3, midX - 200, top + 140);
    // This figure is rounded while the grade is not, so the two can seem to differ: 179 right of
    // 200 shows "90%" beside "B+".
    screens::addText(app, *page, "Correct: " + std::to_string(percentRight(entry.right, entry.wrong)) + "%  ", 40,
                     3, midX + 200, top + 140);
  } else {
    screens::addText(app, *page, grade, 40, 3, midX, top + 140);
  }
  screens::addText(app, *page, "Time Played: " + timeText(entry.min_played), 36, 3, midX, top + 200);
  if (entry.lastPlayed)
    screens::addText(app, *page, "Last Played: " + lastPlayedText(*entry.lastPlayed), 36, 3, midX, top + 255);

  screens::addText(app, *page, "History", 44, 3, midX, top + 325);
  const char* heads[] = {"DATE", "PLAYED", "RIGHT/WRONG", "GRADE"};
  const float headX[] = {0.18f, 0.42f, 0.65f, 0.85f};
  for (int i = 0; i < 4; ++i) screens::addText(app, *page, heads[i], 28, 2, left + w * headX[i], top + 385);

  eng::ScrollViewOptions so;
  so.x = midX;
  so.height = static_cast<float>(app.screenHeight) - 420;
  so.y = top + 420 + so.height / 2;
  so.width = w;
  so.axis = eng::ScrollAxis::Vertical;
  so.hideScrollBar = true;
  auto list = eng::newScrollView(app.engine, page.get(), so);
  list->name = "lessonHistory";
  float y = 30;
  for (const HistoryItem& h : entry.history) {
    eng::Group& c = list->content();
    screens::addText(app, c, h.date, 28, 2, w * headX[0], y);
    screens::addText(app, c, timeText(h.minutes), 28, 2, w * headX[1], y);
    screens::addText(app, c, std::to_string(h.right) + "/" + std::to_string(h.wrong), 28, 2, w * headX[2], y);
    // Each row is graded by its own answers, so one with fewer than 10 shows "--" even when the
    // lesson as a whole has a grade.
    screens::addText(app, c, gradeFor(h.right, h.wrong), 28, 2, w * headX[3], y);
    y += 50;
  }
  auto spacer = eng::newRect(&list->content(), w / 2, y + 60, 10, 10);
  spacer->isVisible = false;
  auto exit = screens::addExitButton(app, *page, close, kLessonExitName);
  exit->toFront();
}

}  // namespace lumora::report
