#include "records/stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "app/App.h"
#include "app/core.h"
#include "app/lesson.h"
#include "app/fileHandler.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/LocalTime.h"
#include "engine/files/Files.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/timer/Timer.h"
#include "records/cloud.h"
#include "records/profile.h"
#include "rewards/sticker_names.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {

// ---- Schema. "right" is quoted: it is an SQL keyword. ----
constexpr const char* kCreateStats =
    "CREATE TABLE IF NOT EXISTS stats (id INTEGER PRIMARY KEY, uid INTEGER, lesson TEXT, date TEXT, "
    "\"right\" INTEGER, wrong INTEGER, min_played INTEGER)";
constexpr const char* kStatsColumns = "PRAGMA table_info(stats)";
constexpr const char* kAddStatsSync = "ALTER TABLE stats ADD COLUMN sync BOOLEAN NOT NULL DEFAULT 0";
// Every answer and minute looks up the newest row of a child, lesson and day.
constexpr const char* kIndexStats =
    "CREATE INDEX IF NOT EXISTS stats_child_lesson_date ON stats (uid, lesson, date)";
constexpr const char* kCreateStickers =
    "CREATE TABLE IF NOT EXISTS stickers (id INTEGER PRIMARY KEY, uid INTEGER, image TEXT, x TEXT, "
    "y INTEGER, sprite INTEGER, ord INTEGER)";
constexpr const char* kStickersColumns = "PRAGMA table_info(stickers)";
constexpr const char* kAddStickersPage = "ALTER TABLE stickers ADD COLUMN page INTEGER NOT NULL DEFAULT 1";
// The level-up a sticker was the reward of (empty for stickers of other origins): a repeated
// store of the same reward finds its sticker there and adds none.
constexpr const char* kAddStickersReward = "ALTER TABLE stickers ADD COLUMN reward TEXT";
// The import steps stored here, each in the same transaction as its rows.
constexpr const char* kCreateImports = "CREATE TABLE IF NOT EXISTS imports (name TEXT PRIMARY KEY)";
// A file whose tables lack these columns is of another shape: nothing could be stored in it.
constexpr const char* kShapeStats =
    "SELECT id, uid, lesson, date, \"right\", wrong, min_played, sync FROM stats LIMIT 0";
constexpr const char* kShapeStickers =
    "SELECT id, uid, image, x, y, sprite, ord, page, reward FROM stickers LIMIT 0";
constexpr const char* kShapeImports = "SELECT name FROM imports LIMIT 0";
constexpr const char* kInsertSticker =
    "INSERT INTO stickers (uid, image, x, y, sprite, ord, page) VALUES (?, ?, ?, ?, ?, ?, ?)";

// Adds a column with `alter` unless the table (listed by `columns`, a PRAGMA table_info)
// already has it, so no start fails a statement it need not run.
void addColumnIfMissing(eng::Database& db, const char* columns, std::string_view column, const char* alter) {
  auto rows = db.query(columns);
  if (!rows) return;
  for (const auto& row : *rows)
    if (row.at("name").asText() == column) return;
  db.exec(alter);
}

// ---- Result rows ----
constexpr const char* kInsertRow =
    "INSERT INTO stats (uid, lesson, date, \"right\", wrong, min_played, sync) VALUES (?, ?, ?, ?, ?, ?, ?)";
// The updates act on the newest row (largest id) of a child, lesson and day; bound values:
// uid, lesson, date. On the outbox the same statement finds the newest outbox row.
constexpr const char* kAddMinute =
    "UPDATE stats SET min_played = min_played + 1 WHERE id = (SELECT id FROM stats WHERE uid = ? AND "
    "lesson = ? AND date = ? ORDER BY id DESC LIMIT 1)";
constexpr const char* kAddRight =
    "UPDATE stats SET \"right\" = \"right\" + 1 WHERE id = (SELECT id FROM stats WHERE uid = ? AND "
    "lesson = ? AND date = ? ORDER BY id DESC LIMIT 1)";
constexpr const char* kAddWrong =
    "UPDATE stats SET wrong = wrong + 1 WHERE id = (SELECT id FROM stats WHERE uid = ? AND "
    "lesson = ? AND date = ? ORDER BY id DESC LIMIT 1)";

std::string starKey(int uid, const std::string& lesson) {
  return "min_stars_" + std::to_string(uid) + "_" + lesson;
}

bool isTableLessonKey(std::string_view key) {
  for (const auto& l : lessonTable())
    if (key == l.key) return true;
  return false;
}

}  // namespace

// ---- The lesson table ----

const std::vector<LessonInfo>& lessonTable() {
  static const std::vector<LessonInfo> table = {
      {"alliteration", "Alliteration"},
      {"alphaorder", "Alphabetical Order"},
      {"calendar", "Calendar"},
      {"directions", "Cardinal Directions"},
      {"time", "Clocks & Time"},
      {"density", "Density"},
      {"clockandtime", "Dr. Clock"},
      {"body", "Human Body"},
      {"missing", "Missing Numbers"},
      {"money", "Money"},
      {"multiplybaseball", "Multiply Baseball"},
      {"multiply", "Multiply Drills"},
      {"numbers", "Numbers"},
      {"oceans", "Oceans"},
      {"place", "Place Values"},
      {"punctuation", "Punctuation"},
      {"reading", "Reading"},
      {"seasons", "Seasons"},
      {"spelling", "Spelling"},
      {"matter", "States of Matter"},
      {"suffixes", "Suffixes"},
      {"synonyms", "Synonyms & Antonyms"},
      {"facts", "Timed Facts"},
      {"verbs", "Verbs, Nouns, & Adjs."},
  };
  return table;
}

std::optional<std::string> lessonDisplayName(std::string_view key) {
  for (const auto& l : lessonTable())
    if (key == l.key) return std::string(l.name);
  return std::nullopt;
}

// ---- Opening and closing ----

Stats::Stats(App& app, Profile& profile)
    : app_(app),
      engine_(app.engine),
      fileHandler_(app.fileHandler),
      profile_(profile),
      file_(app.fileHandler.documentsDir() / "data.db") {
  // The sync object is made after the hub; it is only asked at write time.
  canSendStats = [&app] { return app.cloud.canSendStats(); };
  open();

  app.qel.attachStats(this);
  app.getStarsSpecificLesson = [this](int slot, const std::string& lesson) {
    return getStarsSpecificLesson(lesson, slot);
  };

  std::weak_ptr<int> alive = alive_;
  exitListener_ = engine_.input().addSystemListener([this, alive](const eng::SystemEvent& e) {
    if (alive.expired() || e.type != eng::SystemEventType::ApplicationExit) return;
    close();
  });
}

Stats::~Stats() {
  alive_.reset();
  if (app_.qel.attachedStats() == this) {
    app_.qel.attachStats(nullptr);
    app_.getStarsSpecificLesson = {};
  }
  if (minuteTimer_) engine_.timers().cancel(minuteTimer_);
  if (exitListener_) engine_.input().removeListener(exitListener_);
  close();
}

namespace {

// The columns a table must have to serve; later columns (added at start) may be missing.
struct TableShape {
  const char* table;
  std::vector<const char*> columns;
};
const std::vector<TableShape>& requiredShapes() {
  static const std::vector<TableShape> shapes = {
      {"stats", {"id", "uid", "lesson", "date", "right", "wrong", "min_played"}},
      {"stickers", {"id", "uid", "image", "x", "y", "sprite", "ord"}},
      {"imports", {"name"}},
  };
  return shapes;
}

}  // namespace

std::optional<std::string> Stats::checkExistingFile() {
  std::error_code ec;
  auto type = std::filesystem::symlink_status(file_, ec).type();
  if (type == std::filesystem::file_type::not_found) return std::nullopt;
  if (type != std::filesystem::file_type::regular) return std::string("not a file");
  // Read only: nothing in a damaged file, or in its log beside it, may change.
  eng::Database check;
  if (!check.openReadOnly(file_)) {
    busyAtCheck_ = check.lastErrorWasBusy();
    return check.lastError();
  }
  if (auto problem = check.quickCheck()) {
    busyAtCheck_ = check.lastErrorWasBusy();
    return problem;
  }
  for (const auto& shape : requiredShapes()) {
    auto cols = check.query(std::string("PRAGMA table_info(") + shape.table + ")");
    if (!cols) return check.lastError();
    if (cols->empty()) continue;  // made at start
    for (const char* want : shape.columns) {
      bool found = std::any_of(cols->begin(), cols->end(), [&](const eng::Row& r) { return r.getText("name") == want; });
      if (!found) return std::string("table ") + shape.table + " of another shape (no column " + want + ")";
    }
  }
  return std::nullopt;
}

std::optional<std::string> Stats::openAndCheck() {
  if (auto problem = checkExistingFile()) return problem;
  if (!db_.open(file_)) return db_.lastError();
  db_.exec(kCreateStats);
  addColumnIfMissing(db_, kStatsColumns, "sync", kAddStatsSync);
  db_.exec(kIndexStats);
  db_.exec(kCreateStickers);
  addColumnIfMissing(db_, kStickersColumns, "page", kAddStickersPage);
  addColumnIfMissing(db_, kStickersColumns, "reward", kAddStickersReward);
  db_.exec(kCreateImports);
  for (const char* shape : {kShapeStats, kShapeStickers, kShapeImports}) {
    if (!db_.prepare(shape)) return "tables of another shape (" + db_.lastError() + ")";
  }
  return std::nullopt;
}

void Stats::open() {
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  auto problem = openAndCheck();
  if (!problem) return;
  const bool busy = busyAtCheck_ || db_.lastErrorWasBusy();
  db_.close();
  // A file that another program holds locked is not damaged; and without a file there is
  // nothing to keep.
  const bool missing = std::filesystem::symlink_status(file_, ec).type() == std::filesystem::file_type::not_found;
  if (busy || missing) {
    eng::logLine("stats: cannot open data.db: " + *problem);
    return;
  }
  eng::logLine("stats: data.db is damaged (" + *problem + "); it is kept aside and a new one is started");
  auto kept = setAsideDamagedFile();
  if (!kept) {
    // Nothing more can be done: every later statement fails quietly (and is logged).
    eng::logLine("stats: data.db could not be moved aside; results cannot be stored");
    return;
  }
  fileHandler_.setValue(kDamagedNoticeKey, kept->filename().string());
  if (auto again = openAndCheck()) {
    eng::logLine("stats: cannot start a new data.db: " + *again);
    db_.close();
  }
}

std::optional<std::filesystem::path> Stats::setAsideDamagedFile() {
  namespace fs = std::filesystem;
  eng::LocalDateTime t = eng::LocalTime::at(
      engine_.findService<eng::LocalTime>() ? engine_.findService<eng::LocalTime>()->nowUnix()
                                            : eng::LocalTime{}.nowUnix());
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  const fs::path dir = file_.parent_path();
  const std::string base = file_.filename().string() + ".damaged-" + stamp;
  std::error_code ec;
  // Never over an earlier kept file.
  std::string name = base;
  for (int n = 2; fs::exists(fs::symlink_status(dir / name, ec)) ||
                  fs::exists(fs::symlink_status(dir / (name + "-wal"), ec));
       ++n) {
    name = base + "-" + std::to_string(n);
  }
  // The log and the shared-memory index go with the file, so the kept copy opens as it was.
  // They move first: a new data.db must never meet the old log.
  for (const char* suffix : {"-wal", "-shm"}) {
    fs::path from = dir / (file_.filename().string() + suffix);
    if (!fs::exists(fs::symlink_status(from, ec))) continue;
    if (!eng::renamePath(from, dir / (name + suffix))) return std::nullopt;
  }
  if (!eng::renamePath(file_, dir / name)) return std::nullopt;
  eng::syncFolder(dir);
  return dir / name;
}

std::optional<std::string> Stats::damagedFileNotice() {
  std::string kept = fileHandler_.getValue(kDamagedNoticeKey, "").text();
  if (kept.empty()) return std::nullopt;
  return kept;
}

void Stats::clearDamagedFileNotice() { fileHandler_.setValue(kDamagedNoticeKey, ""); }

void Stats::close() {
  if (minuteTimer_) {
    engine_.timers().cancel(minuteTimer_);
    minuteTimer_ = 0;
  }
  if (db_.isOpen()) db_.close();
}

// ---- Shared helpers ----

std::string Stats::today() const {
  if (auto* lt = engine_.findService<eng::LocalTime>()) return lt->now().dateText();
  return eng::LocalTime{}.now().dateText();
}

int Stats::currentChild() const { return profile_.currentId; }

bool Stats::linked() const {
  try {
    return canSendStats && canSendStats();
  } catch (...) {
    return false;
  }
}

bool Stats::mirror(const StatsWrite& write) {
  if (!mirrorWrite) return false;
  try {
    return mirrorWrite(write);
  } catch (const std::exception& e) {
    eng::logLine(std::string("stats: outbox write failed: ") + e.what());
  } catch (...) {
    eng::logLine("stats: outbox write failed");
  }
  return false;
}

void Stats::runOnNewestRow(const char* sql, int uid, const std::string& lesson, const std::string& date) {
  StatsWrite write{sql, {uid, lesson, date}};
  if (!db_.exec(write.sql, write.values)) return;
  // Nothing changed (no row of that child, lesson and day): nothing to hand on either.
  if (db_.changes() == 0) return;
  if (linked() && !mirror(write)) eng::logLine("stats: the outbox did not take an update of " + lesson);
}

void Stats::insertRow(const eng::SqlValues& row) {
  // With an account link the row goes to the outbox first, with sync 1; the local row says
  // synced only when the outbox took it.
  StatsWrite mirrored{kInsertRow, row};
  mirrored.values.emplace_back(1);
  bool inOutbox = linked() && mirror(mirrored);
  eng::SqlValues local = row;
  local.emplace_back(inOutbox ? 1 : 0);
  db_.exec(kInsertRow, local);
}

// ---- Results ----

void Stats::startLesson(const std::string& lesson) {
  if (minuteTimer_) {
    engine_.timers().cancel(minuteTimer_);
    minuteTimer_ = 0;
  }
  int uid = currentChild();
  std::string date = today();

  insertRow({uid, lesson, date, 0, 0, 1});
  scheduleMinute(uid, lesson, date);
}

void Stats::scheduleMinute(int uid, std::string lesson, std::string date) {
  std::weak_ptr<int> alive = alive_;
  minuteTimer_ = engine_.timers().performWithDelay(
      kMinuteMs,
      [this, alive, uid, lesson, date](const eng::TimerEvent&) {
        if (alive.expired()) return;
        minuteTimer_ = 0;
        // Another scene current: this play's minutes have ended for good.
        if (engine_.scenes().currentName() != lesson) return;
        runOnNewestRow(kAddMinute, uid, lesson, date);
        scheduleMinute(uid, lesson, date);
      },
      1, alive);
}

void Stats::addStat(const std::string& lesson, const std::string& kind) {
  const char* sql = kind == "correct" ? kAddRight : kind == "wrong" ? kAddWrong : nullptr;
  if (!sql) return;
  if (countActivityAnswer) {
    try {
      countActivityAnswer(kind);
    } catch (...) {
      eng::logLine("stats: counting a lesson activity answer failed");
    }
  } else if (Lesson* lesson = app_.core.lesson.get(); lesson && lesson->activityRunning()) {
    // A running lesson activity reports its score from these counts when it ends.
    ++(kind == "correct" ? lesson->ckRight : lesson->ckWrong);
  }
  runOnNewestRow(sql, currentChild(), lesson, today());
}

ResultRow ResultRow::fromColumns(const eng::Row& r) {
  ResultRow row;
  row.id = r.getInt("id");
  row.uid = static_cast<int>(r.getInt("uid"));
  row.lesson = r.getText("lesson");
  row.date = r.getText("date");
  row.right = r.getInt("right");
  row.wrong = r.getInt("wrong");
  row.min_played = r.getInt("min_played");
  return row;
}

std::vector<ResultRow> Stats::getStatsToSync(const std::function<bool(const ResultRow&)>& copyToOutbox) {
  std::vector<ResultRow> taken;
  auto rows = db_.query(
      "SELECT id, uid, lesson, date, \"right\", wrong, min_played FROM stats WHERE sync = 0 ORDER BY id");
  if (!rows) return taken;
  for (const auto& r : *rows) {
    ResultRow row = ResultRow::fromColumns(r);
    bool ok = false;
    try {
      ok = copyToOutbox && copyToOutbox(row);
    } catch (...) {
      ok = false;
    }
    if (!ok) continue;  // stays at sync 0 and is offered again next time
    if (db_.exec("UPDATE stats SET sync = 1 WHERE id = ?", {row.id})) {
      row.sync = true;
      taken.push_back(std::move(row));
    }
  }
  return taken;
}

void Stats::deleteUser(int uid) {
  db_.exec("DELETE FROM stats WHERE uid = ?", {uid});
  for (const auto& l : lessonTable()) fileHandler_.setValue(starKey(uid, l.key), 0);
}

bool Stats::isFreshStart() {
  auto row = db_.query("SELECT COUNT(*) AS n FROM stats");
  if (!row || row->empty()) return false;
  return row->front().getInt("n") == 0;
}

void Stats::init(int uid, const std::string& lesson, const std::string& date, double minutes, double right,
                 double wrong) {
  insertRow({uid, lesson, date, right, wrong, minutes});
}

bool Stats::importMarked(const std::string& mark) {
  auto row = db_.queryRow("SELECT name FROM imports WHERE name = ?", {mark});
  return row.has_value();
}

bool Stats::commitImport(const std::vector<std::string>& marks, const ImportBatch& batch) {
  if (!db_.isOpen() || !db_.begin()) return false;
  bool ok = true;
  // Imported rows go in with sync 0, never through the outbox inside this transaction: the
  // outbox is another file, and a stop between the two would leave rows there that the
  // repeated import would send again. The upload at the next menu show takes them.
  for (const auto& r : batch.rows) {
    ok = ok && db_.exec(kInsertRow, {r.uid, r.lesson, r.date, r.right, r.wrong, r.minutes, 0});
  }
  for (const auto& s : batch.stickers) ok = ok && insertImportedStickers(s.uid, s.list);
  for (const auto& mark : marks) ok = ok && db_.exec("INSERT OR IGNORE INTO imports (name) VALUES (?)", {mark});
  if (ok && db_.commit()) return true;
  db_.rollback();
  return false;
}

// ---- The star rule ----

double Stats::starsFor(std::int64_t right, std::int64_t wrong) {
  right = clampCount(right);
  wrong = clampCount(wrong);
  std::int64_t n = right + wrong;
  if (n <= 0) return 0;
  double r = static_cast<double>(right) / static_cast<double>(n);
  // Few answers cap the value: a child needs many answers for many stars.
  double cap = 1;
  if (n > 100) cap = 1;
  else if (n >= 81) cap = 0.91;
  else if (n >= 76) cap = 0.83;
  else if (n >= 66) cap = 0.65;
  else if (n >= 46) cap = 0.5;
  else if (n >= 26) cap = 0.4;
  else cap = 0.3;
  double v = std::min(r, cap);
  struct Step {
    double atLeast, stars;
  };
  static constexpr Step steps[] = {{0.95, 5},   {0.9, 4.5}, {0.82, 4},  {0.78, 3.5}, {0.72, 3},
                                   {0.68, 2.5}, {0.62, 2},  {0.5, 1.5}, {0.4, 1},    {0.3, 0.5}};
  for (const auto& s : steps)
    if (v >= s.atLeast) return s.stars;
  return 0;
}

std::map<std::string, LessonStars> Stats::sumAnswers(int uid, std::optional<std::string> onlyLesson) {
  std::map<std::string, LessonStars> sums;
  // Newest first; rows of one day newest first too, so the latest answers count.
  std::optional<std::vector<eng::Row>> rows;
  if (onlyLesson) {
    rows = db_.query(
        "SELECT lesson, \"right\", wrong FROM stats WHERE uid = ? AND lesson = ? ORDER BY date DESC, id DESC",
        {uid, *onlyLesson});
  } else {
    rows = db_.query("SELECT lesson, \"right\", wrong FROM stats WHERE uid = ? ORDER BY date DESC, id DESC",
                     {uid});
  }
  if (!rows) return sums;
  for (const auto& r : *rows) {
    std::string lesson = r.getText("lesson");
    if (!isTableLessonKey(lesson)) continue;
    LessonStars& s = sums[lesson];
    if (s.right + s.wrong >= kStarAnswerWindow) continue;
    // A missing value counts 0; the row that crosses the window is added whole.
    s.right = addCounts(s.right, r.getInt("right"));
    s.wrong = addCounts(s.wrong, r.getInt("wrong"));
  }
  return sums;
}

double Stats::getStarsSpecificLesson(const std::string& lesson) {
  return getStarsSpecificLesson(lesson, currentChild());
}

double Stats::getStarsSpecificLesson(const std::string& lesson, int slot) {
  if (!isTableLessonKey(lesson)) return 0;
  auto sums = sumAnswers(slot, lesson);
  const LessonStars& s = sums[lesson];
  return QelLibrary::computeMinimumStars(fileHandler_, slot, lesson, starsFor(s.right, s.wrong));
}

std::map<std::string, LessonStars> Stats::getStars() {
  int uid = currentChild();
  auto sums = sumAnswers(uid, std::nullopt);
  std::map<std::string, LessonStars> out;
  for (const auto& l : lessonTable()) {
    LessonStars s = sums[l.key];
    s.name = l.name;
    s.stars = QelLibrary::computeMinimumStars(fileHandler_, uid, l.key, starsFor(s.right, s.wrong));
    out[l.key] = s;
  }
  return out;
}

// ---- Sticker rows ----

double Stats::roundHalfUp(double v) { return std::floor(v + 0.5); }

namespace {
// A position as stored: rounded, and inside a range any screen holds (a position far outside
// comes from a damaged record and would overflow the integer column).
constexpr double kMaxStickerCoordinate = 100000;
double storedCoordinate(double v) {
  if (!std::isfinite(v)) return 0;
  return std::clamp(Stats::roundHalfUp(v), -kMaxStickerCoordinate, kMaxStickerCoordinate);
}
}  // namespace

void Stats::newSticker(int uid, NewSticker& sticker, int ord) {
  sticker.x = storedCoordinate(sticker.x);
  sticker.y = storedCoordinate(sticker.y);
  db_.exec(kInsertSticker, {uid, sticker.imgname, numberText(sticker.x), static_cast<long long>(sticker.y),
                            sticker.isSprite ? 1 : 0, ord, sticker.page});
}

bool Stats::hasRewardSticker(int uid, const std::string& reward) {
  return db_.queryRow("SELECT id FROM stickers WHERE uid = ? AND reward = ?", {uid, reward}).has_value();
}

bool Stats::newRewardSticker(int uid, NewSticker& sticker, int ord, const std::string& reward) {
  sticker.x = storedCoordinate(sticker.x);
  sticker.y = storedCoordinate(sticker.y);
  // One statement: the row goes in only when this reward has none yet.
  bool ok = db_.exec(
      "INSERT INTO stickers (uid, image, x, y, sprite, ord, page, reward) SELECT ?, ?, ?, ?, ?, ?, ?, ? "
      "WHERE NOT EXISTS (SELECT 1 FROM stickers WHERE uid = ? AND reward = ?)",
      {uid, sticker.imgname, numberText(sticker.x), static_cast<long long>(sticker.y), sticker.isSprite ? 1 : 0,
       ord, sticker.page, reward, uid, reward});
  return ok && hasRewardSticker(uid, reward);
}

void Stats::updateSticker(std::optional<int> uid, std::vector<PlacedSticker>& stickers) {
  if (!uid) return;
  int ord = 0;
  for (auto& s : stickers) {
    ++ord;
    if (s.name.empty() || !s.x || !s.y) continue;
    s.x = storedCoordinate(*s.x);
    s.y = storedCoordinate(*s.y);
    // Only the child's own rows: an id of another child's sticker changes nothing.
    db_.exec("UPDATE stickers SET x = ?, y = ?, ord = ?, page = ? WHERE id = ? AND uid = ?",
             {numberText(*s.x), static_cast<long long>(*s.y), ord, s.page, s.id, *uid});
  }
}

void Stats::writeSticker(int uid, const std::vector<ImportedSticker>& stickers) {
  insertImportedStickers(uid, stickers);
}

bool Stats::insertImportedStickers(int uid, const std::vector<ImportedSticker>& stickers) {
  auto insert = db_.prepare(kInsertSticker);
  if (!insert) return false;
  int ord = 0;
  for (const auto& s : stickers) {
    ++ord;
    if (s.name.empty() || !std::isfinite(s.x) || !std::isfinite(s.y)) continue;
    if (!isKnownStickerName(s.name)) {
      eng::logLine("stats: skipped an imported sticker with an unknown name");
      continue;
    }
    // One prepared statement for the whole list: an older file may hold many thousands.
    insert->reset();
    if (!insert->bindAll({uid, s.name, numberText(storedCoordinate(s.x)),
                          static_cast<long long>(storedCoordinate(s.y)), s.sprite ? 1 : 0, ord, 1}) ||
        insert->step() != eng::Statement::Step::Done) {
      return false;
    }
  }
  return true;
}

void Stats::clearStickers(int uid) {
  db_.exec("DELETE FROM stickers WHERE uid = ?", {uid});
  // The fish-tank module makes its table on its own connection; before it exists there is
  // nothing to delete. Asking first keeps a missing table from showing as an error.
  auto fish = db_.query("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?", {"fish"});
  if (fish && !fish->empty()) db_.exec("DELETE FROM fish WHERE uid = ?", {uid});
}

std::vector<StickerRow> Stats::getStickers(int uid) {
  std::vector<StickerRow> out;
  auto rows = db_.query("SELECT image, x, y, sprite, id, page FROM stickers WHERE uid = ? ORDER BY ord, id", {uid});
  if (!rows) return out;
  for (const auto& r : *rows) {
    if (r.isNull("image") || r.isNull("x") || r.isNull("y") || r.isNull("sprite") || r.isNull("id")) continue;
    StickerRow s;
    s.image = r.getText("image");
    // The name becomes an image path or a sprite name: only known stickers pass.
    if (!isKnownStickerName(s.image)) {
      eng::logLine("stats: skipped a stored sticker with an unknown name");
      continue;
    }
    s.x = r.getText("x");
    s.y = r.getInt("y");
    s.sprite = r.getInt("sprite") == 1 ? 1 : 0;
    s.id = r.getInt("id");
    s.page = r.isNull("page") ? 1 : static_cast<int>(r.getInt("page"));
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace lumora
