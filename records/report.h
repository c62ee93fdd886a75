#pragma once
// The Progress Report: one child's results for the grown-ups. Totals, a score per subject on
// three progress rings, and the 24 lessons with grade, status and trend; a tap on a lesson
// opens its page with the history of its rows. The child chooser under the title shows the
// report of another child.
//
//   report::showParentsView(app);   // the report of the current child, over the current screen
//
// The record is built from the child's local result rows, or, while an account is linked,
// from the rows the account server holds (cloud.getStats); a failed request falls back to the
// local rows. Every opening reads the rows anew; nothing stays after closing.
//
// The record and its texts are plain functions below, so they can be checked without a screen.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumora {

class App;

namespace report {

// One result row as the report reads it (local or from the server).
struct ReportRow {
  std::string lesson;  // lesson key
  std::string date;    // "%Y-%m-%d" for local rows; the server's date text
  std::int64_t right = 0, wrong = 0, minutes = 0;
};

struct HistoryItem {
  std::string date;
  std::int64_t minutes = 0, right = 0, wrong = 0;
};

struct LessonEntry {
  std::string name;    // lesson key
  std::string pretty;  // display name
  std::int64_t right = 0, wrong = 0, min_played = 0;
  std::int64_t rightRecent = 0, wrongRecent = 0;
  std::vector<HistoryItem> history;  // in row order
  std::optional<std::string> lastPlayed;
  std::string grade, mastery;
  int trend = 0;
  int uid = 0;
};

// The three subjects, in ring order.
enum Subject { kMath = 0, kLanguage = 1, kScience = 2 };
struct SubjectInfo {
  const char* name;
  std::array<const char*, 8> lessons;  // the order the score takes them in
  std::array<int, 3> rgb;              // ring colour, 0 to 255
};
const std::array<SubjectInfo, 3>& subjects();

struct ReportRecord {
  int uid = 0;
  std::int64_t totalTime = 0;
  std::int64_t totalAnswered = 0;
  int masteredCount = 0;
  std::string mastered;                 // "<count> / 24"
  std::array<double, 3> subjectScore{}; // 0 to 100, one decimal
  std::vector<LessonEntry> lessons;     // the 24 lessons in report order
  const LessonEntry* find(std::string_view key) const;
};

// ---- Rules ----
// "--" below 10 answers, else by the share of right answers, "A+" (98 %) down to "F".
std::string gradeFor(std::int64_t right, std::int64_t wrong);
// "Not Started", "Mastered", "Satisfactory", "Needs Improvement" or "Needs Practice".
std::string statusFor(std::int64_t right, std::int64_t wrong);
// -2 to 2 from the recent answers; 0 below 10 of them.
int trendFor(std::int64_t rightRecent, std::int64_t wrongRecent);
// "0 minutes", "1 minute", "1 hour, 1 minute", "2 hours, 0 minutes".
std::string timeText(std::int64_t minutes);
// A subject's score from its eight lesson entries (already graded).
double subjectScoreOf(const ReportRecord& record, Subject subject);
// The score in its shortest decimal form with at most one decimal, then "%": "12.5%", "0%".
std::string scoreText(double score);
// Right answers as a whole percentage of all answers, halves up (0 without answers).
int percentRight(std::int64_t right, std::int64_t wrong);
// True when the time from the local midnight that begins `date` ("%Y-%m-%d") to `nowUnix` is
// under three days. A date that does not read as one is never recent.
bool isRecent(std::string_view date, std::int64_t nowUnix);
// "%a, %b %d" of a "%Y-%m-%d" date ("Tue, Mar 05"); a text that is not such a date comes back
// unchanged.
std::string lastPlayedText(std::string_view date);

// ---- Building the record ----
// The record of child `uid` from its rows (newest first for local rows, the server's order
// otherwise); `nowUnix` decides which rows are recent.
ReportRecord buildRecord(const std::vector<ReportRow>& rows, std::int64_t nowUnix, int uid);
// The child's local rows in data.db, newest date first (rows of one date newest first).
// Empty when the file or table cannot be read.
std::vector<ReportRow> localRows(const std::filesystem::path& dataDb, int uid);
// The rows of a server reply (JSON text with a list `report` of rows with `lesson`,
// `minPlayed`, `createdDate`, `right`, `wrong`). The lesson key is the text after the last "_"
// of `lesson`, the date the text of `createdDate` before its last "T". Rows without `lesson`
// or `createdDate` are skipped; a missing or unreadable number counts 0, and so does a
// negative one. Nothing when the reply is not a JSON object.
std::optional<std::vector<ReportRow>> serverRows(std::string_view reply);

// ---- The screens ----
// Display names (for tests and scripts).
inline constexpr const char* kReportName = "progressReport";
inline constexpr const char* kLessonPageName = "lessonPage";
inline constexpr const char* kChooserName = "reportChooser";
inline constexpr const char* kChooserListName = "reportChooserList";
inline constexpr const char* kReportExitName = "reportExit";
inline constexpr const char* kLessonExitName = "lessonPageExit";
// Each lesson row is named "reportRow_<lesson key>"; each chooser entry "chooser_<slot>".

// Opens the report of the current child over everything on screen.
void showParentsView(App& app);
// Opens the lesson page of an entry over everything on screen.
void showLessonPage(App& app, const LessonEntry& entry);
// The slots the chooser lists when `shown` is the child on show: every slot 1 to 30 whose
// name is not empty, "NA_TBD" or "NA", other than `shown`, in slot order.
std::vector<int> chooserSlots(App& app, int shown);

}  // namespace report
}  // namespace lumora
