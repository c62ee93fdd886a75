#pragma once
// The results module `stats`: every child's results and placed stickers, in the SQLite file
// "data.db" in the documents folder. The hub loads it at start and holds it as core.stats.
//
//   stats.startLesson("numbers");          // a game starts: a new result row, minute counting
//   stats.addStat("numbers", "correct");   // one more right answer on today's newest row
//   stats.getStarsSpecificLesson("numbers")  // 0 to 5 stars in halves (the menu's tiles)
//
// Tables:
//   stats    (id, uid, lesson, date "%Y-%m-%d", right, wrong, min_played, sync)
//   stickers (id, uid, image, x TEXT, y, sprite, ord, page)
// The fish-tank table `fish` lives in the same file; only clearStickers touches it here.
//
// Every value reaches SQL as a bound parameter. Columns added after the first version
// (stats.sync, stickers.page) are added by an ALTER TABLE at every start, whose failure once
// the column exists is ignored. The connection closes on the application-exit event.
//
// While an account is linked, every write of a result row is handed to the upload outbox as
// the same statement with the same values (mirrorWrite). A row counts as synced (sync = 1)
// only once the outbox has taken it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/Database.h"
#include "records/results_import.h"

namespace eng {
class Engine;
}

namespace lumora {

class App;
class FileHandler;
class Profile;

// ---- The lesson table: the 24 lesson keys in report order (alphabetical by display name) ----
struct LessonInfo {
  const char* key;
  const char* name;  // display name
};
const std::vector<LessonInfo>& lessonTable();
// The display name of a lesson key; nothing for an unknown key.
std::optional<std::string> lessonDisplayName(std::string_view key);

// Counts read from the results (answers, minutes) are kept between 0 and kMaxCount and summed
// up to it, far beyond any real play, so that two of them can always be added without
// overflow: a damaged row of absurd counts shows as a large number, never as a negative one.
inline constexpr std::int64_t kMaxCount = 1'000'000'000'000'000;
inline std::int64_t clampCount(std::int64_t v) { return v < 0 ? 0 : v > kMaxCount ? kMaxCount : v; }
inline std::int64_t addCounts(std::int64_t a, std::int64_t b) {
  std::int64_t sum = clampCount(a) + clampCount(b);
  return sum > kMaxCount ? kMaxCount : sum;
}

// One row of table `stats`.
struct ResultRow {
  std::int64_t id = 0;
  int uid = 0;
  std::string lesson;
  std::string date;
  std::int64_t right = 0, wrong = 0, min_played = 0;
  bool sync = false;

  // The row read from a query that selected id, uid, lesson, date, right, wrong, min_played
  // (the results table and the sync outbox share these columns).
  static ResultRow fromColumns(const eng::Row& r);
};

// A write of the results database as it runs on data.db: the statement and its bound values.
// The outbox table has the same name and columns, so the same write applies there.
struct StatsWrite {
  std::string sql;
  eng::SqlValues values;
};

// What the star rule found for one lesson.
struct LessonStars {
  std::int64_t right = 0, wrong = 0;  // the sums the rule used
  double stars = 0;                   // 0 to 5 in halves, after the ratchet
  std::string name;                   // display name
};

// A sticker to place (the sticker reward). `isSprite` is true for an animated sticker.
struct NewSticker {
  std::string imgname;
  double x = 0, y = 0;
  bool isSprite = false;
  int page = 1;
};

// A placed sticker as the sticker book hands it back to updateSticker. Entries without a
// name or a position are skipped.
struct PlacedSticker {
  std::int64_t id = 0;
  std::string name;
  std::optional<double> x, y;
  int page = 1;
};

// One row of table `stickers` as getStickers returns it.
struct StickerRow {
  std::string image;
  std::string x;   // whole number as decimal text
  std::int64_t y = 0;
  int sprite = 0;  // 1 animated, 0 still
  std::int64_t id = 0;
  int page = 1;
};

class Stats : public ResultsImport {
 public:
  // Opens data.db in the documents folder of the app (creating it and its tables when
  // missing). The current child is read from `profile` at every write; the sync link is
  // asked through canSendStats / mirrorWrite, which default to the app's cloud object.
  // It attaches itself to the toolkit (app.qel.statsAdd records here) and installs the
  // menu's star reader app.getStarsSpecificLesson; the destructor undoes both.
  Stats(App& app, Profile& profile);
  ~Stats() override;
  Stats(const Stats&) = delete;
  Stats& operator=(const Stats&) = delete;

  // ---- The account link, asked anew before every write ----
  // True while an account is linked. Default: the app's cloud.canSendStats().
  std::function<bool()> canSendStats;
  // Hands one write to the upload outbox; true once the outbox has taken it. Unset (the
  // default until the outbox exists): nothing is taken, so rows keep sync 0 and reach the
  // outbox later through getStatsToSync.
  std::function<bool(const StatsWrite&)> mirrorWrite;
  // Counts an answer into a running lesson activity ("correct" or "wrong"). Unset, answers
  // go to ckRight / ckWrong of core.lesson while its activity runs; set, it replaces that.
  std::function<void(const std::string& kind)> countActivityAnswer;

  // ---- Results ----
  static constexpr double kMinuteMs = 60000;

  // A new row for the current child, `lesson`, today: 0 right, 0 wrong, 1 minute. Then one
  // minute more every 60 s while the scene named `lesson` stays current; the first time
  // another scene is current the count of this play ends. A new start ends the previous
  // count.
  void startLesson(const std::string& lesson);
  // "correct" / "wrong": one more right / wrong answer on the current child's newest row of
  // `lesson` dated today (none: nothing changes). Any other kind changes nothing.
  void addStat(const std::string& lesson, const std::string& kind);
  // The rows not yet in the outbox, oldest first. Each is handed to `copyToOutbox`; a row is
  // marked synced only when that returns true. Returns the rows that were taken.
  std::vector<ResultRow> getStatsToSync(const std::function<bool(const ResultRow&)>& copyToOutbox);
  // Deletes every result row of the child and sets its 24 best-star settings to 0.
  void deleteUser(int uid);
  // True when no child has any result row (false when the table cannot be read).
  bool isFreshStart();
  // One imported row with exactly these values (minutes before right and wrong).
  void init(int uid, const std::string& lesson, const std::string& date, double minutes, double right,
            double wrong) override;
  // The import steps: stored in one transaction with their marks (table `imports`).
  bool importMarked(const std::string& mark) override;
  bool commitImport(const std::vector<std::string>& marks, const ImportBatch& batch) override;
  // Whether a minute count is running (for tests and diagnostics).
  bool minuteCountRunning() const { return minuteTimer_ != 0; }

  // ---- The star rule ----
  // The current child's stars for one lesson key: 0 to 5 in halves, never below the child's
  // best so far (the ratchet may raise the best and mark an earned star). 0 for an unknown
  // key.
  double getStarsSpecificLesson(const std::string& lesson);
  // The same for the child in `slot` (the menu's stars read through app.getStarsSpecificLesson).
  double getStarsSpecificLesson(const std::string& lesson, int slot);
  // The same for all 24 lessons, keyed by lesson key.
  std::map<std::string, LessonStars> getStars();
  // The rule itself, before the ratchet: stars from the summed right and wrong answers.
  static double starsFor(std::int64_t right, std::int64_t wrong);
  // The answers stop being summed once a lesson's total reaches this many.
  static constexpr std::int64_t kStarAnswerWindow = 100;

  // ---- Sticker rows ----
  // Inserts a placed sticker for `uid` at stacking order `ord`; the record's x and y become
  // their rounded values (the caller snaps the sticker to them).
  void newSticker(int uid, NewSticker& sticker, int ord);
  // The sticker of a level-up reward, stored under the reward's id: a second store of the
  // same reward adds nothing. True when the reward's sticker is stored (now or before).
  bool newRewardSticker(int uid, NewSticker& sticker, int ord, const std::string& reward);
  bool hasRewardSticker(int uid, const std::string& reward);
  // Stores positions, order (the entry's position from 1) and page of placed stickers; x and
  // y are rounded (in the entries too). Nothing is written without a child.
  void updateSticker(std::optional<int> uid, std::vector<PlacedSticker>& stickers);
  // Imported stickers of a child, in order, on page 1. Unknown sticker names are skipped.
  void writeSticker(int uid, const std::vector<ImportedSticker>& stickers) override;
  // Deletes the child's stickers and fish-tank items.
  void clearStickers(int uid);
  // The child's stickers by stacking order. Rows missing a value, or whose name is not a known
  // sticker, are left out.
  std::vector<StickerRow> getStickers(int uid);

  // Rounds to the nearest whole number, a half going to the larger one.
  static double roundHalfUp(double v);

  // ---- A damaged file ----
  // A data.db that fails its check at start (not a database, a damaged page, tables of
  // another shape, a folder in its place) is never changed: it is renamed aside, with its
  // -wal and -shm, to "data.db.damaged-<date and time>", and a new data.db is started. The
  // kept file's name waits under this settings key until the grown-ups have been told.
  static constexpr const char* kDamagedNoticeKey = "damaged_data_notice";
  std::optional<std::string> damagedFileNotice();
  void clearDamagedFileNotice();

  // ---- Connection ----
  void close();
  bool isOpen() const { return db_.isOpen(); }
  const std::filesystem::path& file() const { return file_; }
  // The open connection, for benchmarks and tests that look at its settings.
  eng::Database& database() { return db_; }

 private:
  void open();
  // Opens data.db and checks it; the problem found, if any.
  std::optional<std::string> openAndCheck();
  // The check of a data.db already there, before anything writes to it.
  std::optional<std::string> checkExistingFile();
  bool busyAtCheck_ = false;
  std::optional<std::filesystem::path> setAsideDamagedFile();
  bool insertImportedStickers(int uid, const std::vector<ImportedSticker>& stickers);
  std::string today() const;
  int currentChild() const;
  bool linked() const;
  // Hands a write to the outbox while linked; true when the outbox took it.
  bool mirror(const StatsWrite& write);
  // Inserts a result row (uid, lesson, date, right, wrong, min_played) with its sync flag.
  void insertRow(const eng::SqlValues& row);
  void runOnNewestRow(const char* sql, int uid, const std::string& lesson, const std::string& date);
  void scheduleMinute(int uid, std::string lesson, std::string date);
  std::map<std::string, LessonStars> sumAnswers(int uid, std::optional<std::string> onlyLesson);

  App& app_;
  eng::Engine& engine_;
  FileHandler& fileHandler_;
  Profile& profile_;
  std::filesystem::path file_;
  eng::Database db_;
  std::uint64_t minuteTimer_ = 0;
  int exitListener_ = 0;
  // Callbacks of timers and listeners check this before touching the module.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace lumora
