#include "engine/data/Database.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"

namespace eng {

// ---- SqlValue ----

std::int64_t SqlValue::asInt() const {
  if (auto* i = std::get_if<std::int64_t>(&v_)) return *i;
  if (auto* d = std::get_if<double>(&v_)) return static_cast<std::int64_t>(*d);
  if (auto* s = std::get_if<std::string>(&v_)) return std::strtoll(s->c_str(), nullptr, 10);
  return 0;
}

double SqlValue::asReal() const {
  if (auto* i = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*i);
  if (auto* d = std::get_if<double>(&v_)) return *d;
  if (auto* s = std::get_if<std::string>(&v_)) return std::strtod(s->c_str(), nullptr);
  return 0;
}

std::string SqlValue::asText() const {
  if (auto* i = std::get_if<std::int64_t>(&v_)) return std::to_string(*i);
  if (auto* d = std::get_if<double>(&v_)) {
    // The shortest text that reads back as the same number, as SQLite prints reals.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", *d);
    if (std::strtod(buf, nullptr) != *d) std::snprintf(buf, sizeof buf, "%.17g", *d);
    return buf;
  }
  if (auto* s = std::get_if<std::string>(&v_)) return *s;
  return {};
}

// ---- Row ----

namespace {
const SqlValue& nullValue() {
  static const SqlValue value;
  return value;
}
}  // namespace

const SqlValue& Row::at(size_t index) const { return index < values_.size() ? values_[index] : nullValue(); }

int Row::indexOf(std::string_view name) const {
  for (size_t i = 0; i < names_->size(); ++i) {
    if ((*names_)[i] == name) return static_cast<int>(i);
  }
  return -1;
}

const SqlValue& Row::at(std::string_view name) const {
  int i = indexOf(name);
  return i < 0 ? nullValue() : at(static_cast<size_t>(i));
}

// ---- Statement ----

Statement::~Statement() {
  if (stmt_) sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& other) noexcept
    : error_(std::move(other.error_)), stmt_(other.stmt_), names_(std::move(other.names_)) {
  other.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    if (stmt_) sqlite3_finalize(stmt_);
    error_ = std::move(other.error_);
    stmt_ = other.stmt_;
    names_ = std::move(other.names_);
    other.stmt_ = nullptr;
  }
  return *this;
}

bool Statement::check(int rc, const char* what) {
  if (rc == SQLITE_OK) return true;
  std::string message = std::string(what) + ": " +
                        (stmt_ ? sqlite3_errmsg(sqlite3_db_handle(stmt_)) : sqlite3_errstr(rc));
  if (rc == SQLITE_RANGE) message = std::string(what) + ": no such parameter";
  if (error_) *error_ = message;
  logLine("sqlite: " + message);
  return false;
}

int Statement::parameterCount() const { return stmt_ ? sqlite3_bind_parameter_count(stmt_) : 0; }

bool Statement::bind(int position, int value) { return bind(position, static_cast<std::int64_t>(value)); }

bool Statement::bind(int position, std::int64_t value) {
  if (!stmt_) return check(SQLITE_MISUSE, "bind");
  return check(sqlite3_bind_int64(stmt_, position, value), "bind");
}

bool Statement::bind(int position, double value) {
  if (!stmt_) return check(SQLITE_MISUSE, "bind");
  return check(sqlite3_bind_double(stmt_, position, value), "bind");
}

bool Statement::bind(int position, std::string_view value) {
  if (!stmt_) return check(SQLITE_MISUSE, "bind");
  int rc = sqlite3_bind_text64(stmt_, position, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  return check(rc, "bind");
}

bool Statement::bindNull(int position) {
  if (!stmt_) return check(SQLITE_MISUSE, "bind");
  return check(sqlite3_bind_null(stmt_, position), "bind");
}

bool Statement::bind(int position, const SqlValue& value) {
  if (value.isNull()) return bindNull(position);
  if (value.isInt()) return bind(position, value.asInt());
  if (value.isReal()) return bind(position, value.asReal());
  return bind(position, std::string_view(value.asText()));
}

bool Statement::bindAll(const SqlValues& values) {
  if (!stmt_) return check(SQLITE_MISUSE, "bind");
  if (static_cast<int>(values.size()) != parameterCount()) {
    std::string message = "bind: statement takes " + std::to_string(parameterCount()) + " values, " +
                          std::to_string(values.size()) + " given";
    if (error_) *error_ = message;
    logLine("sqlite: " + message);
    return false;
  }
  for (size_t i = 0; i < values.size(); ++i) {
    if (!bind(static_cast<int>(i + 1), values[i])) return false;
  }
  return true;
}

Statement::Step Statement::step() {
  if (!stmt_) {
    check(SQLITE_MISUSE, "step");
    return Step::Error;
  }
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return Step::Row;
  if (rc == SQLITE_DONE) return Step::Done;
  check(rc, "step");
  return Step::Error;
}

bool Statement::reset() {
  if (!stmt_) return check(SQLITE_MISUSE, "reset");
  // reset() repeats the error of a failed step; that one was reported already.
  sqlite3_reset(stmt_);
  return check(sqlite3_clear_bindings(stmt_), "reset");
}

int Statement::columnCount() const { return stmt_ ? sqlite3_column_count(stmt_) : 0; }

std::string Statement::columnName(int index) const {
  const char* name = stmt_ ? sqlite3_column_name(stmt_, index) : nullptr;
  return name ? name : "";
}

int Statement::columnIndex(std::string_view name) const {
  for (int i = 0; i < columnCount(); ++i) {
    const char* n = sqlite3_column_name(stmt_, i);
    if (n && name == n) return i;
  }
  return -1;
}

SqlValue Statement::column(int index) const {
  if (!stmt_ || index < 0 || index >= columnCount()) return {};
  switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_INTEGER: return SqlValue(static_cast<long long>(sqlite3_column_int64(stmt_, index)));
    case SQLITE_FLOAT: return SqlValue(sqlite3_column_double(stmt_, index));
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
      const void* data = sqlite3_column_type(stmt_, index) == SQLITE_TEXT
                             ? static_cast<const void*>(sqlite3_column_text(stmt_, index))
                             : sqlite3_column_blob(stmt_, index);
      int bytes = sqlite3_column_bytes(stmt_, index);
      return SqlValue(std::string(static_cast<const char*>(data ? data : ""), data ? bytes : 0));
    }
    default: return {};
  }
}

SqlValue Statement::column(std::string_view name) const { return column(columnIndex(name)); }

Row Statement::row() const {
  if (!names_) {
    auto names = std::make_shared<std::vector<std::string>>();
    for (int i = 0; i < columnCount(); ++i) names->push_back(columnName(i));
    names_ = std::move(names);
  }
  SqlValues values;
  values.reserve(static_cast<size_t>(columnCount()));
  for (int i = 0; i < columnCount(); ++i) values.push_back(column(i));
  return Row(names_, std::move(values));
}

// ---- Database ----

Database::~Database() { close(); }

bool Database::fail(const std::string& what) {
  *error_ = db_ ? what + ": " + sqlite3_errmsg(db_) : what;
  logLine("sqlite: " + *error_);
  return false;
}

bool Database::open(const std::filesystem::path& file) {
  close();
  error_->clear();
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    *error_ = "cannot open " + file.string() + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    logLine("sqlite: " + *error_);
    sqlite3_close_v2(db);
    return false;
  }
  db_ = db;
  file_ = file;
  sqlite3_busy_timeout(db_, 2000);
  auto mode = queryRow("PRAGMA journal_mode=WAL");
  if (!mode) {
    // Opening a file that is not a database fails here, at the first read.
    std::string why = *error_;
    close();
    *error_ = "cannot open " + file.string() + ": " + why;
    return false;
  }
  if (mode->getText(0) != "wal") {
    logLine("sqlite: " + file.string() + " runs in journal mode " + mode->getText(0) + ", not wal");
  } else {
    // In WAL mode NORMAL syncs at checkpoints only: a crash of the app loses nothing and a
    // power cut cannot corrupt the file, and a write no longer waits for the disk.
    exec("PRAGMA synchronous=NORMAL");
  }
  return true;
}

bool Database::close() {
  if (!db_) return true;
  // close_v2 waits for statements the caller still holds instead of failing.
  int rc = sqlite3_close_v2(db_);
  db_ = nullptr;
  if (rc != SQLITE_OK) {
    *error_ = std::string("close: ") + sqlite3_errstr(rc);
    logLine("sqlite: " + *error_);
    return false;
  }
  return true;
}

std::optional<Statement> Database::prepare(std::string_view sql) {
  if (!db_) {
    fail("database not open");
    return std::nullopt;
  }
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), 0, &stmt, &tail);
  if (rc != SQLITE_OK) {
    fail("prepare");
    return std::nullopt;
  }
  if (!stmt) {
    *error_ = "prepare: no statement";
    logLine("sqlite: " + *error_);
    return std::nullopt;
  }
  // One statement per call: whatever follows it must be blank (or stray semicolons).
  for (const char* p = tail; p && p < sql.data() + sql.size(); ++p) {
    if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n' && *p != ';') {
      sqlite3_finalize(stmt);
      *error_ = "prepare: more than one statement";
      logLine("sqlite: " + *error_);
      return std::nullopt;
    }
  }
  return Statement(error_, stmt);
}

bool Database::exec(std::string_view sql, const SqlValues& values) {
  auto stmt = prepare(sql);
  if (!stmt || !stmt->bindAll(values)) return false;
  while (true) {
    switch (stmt->step()) {
      case Statement::Step::Row: continue;
      case Statement::Step::Done: return true;
      case Statement::Step::Error: return false;
    }
  }
}

std::optional<std::vector<Row>> Database::query(std::string_view sql, const SqlValues& values) {
  auto stmt = prepare(sql);
  if (!stmt || !stmt->bindAll(values)) return std::nullopt;
  std::vector<Row> rows;
  while (true) {
    switch (stmt->step()) {
      case Statement::Step::Row: rows.push_back(stmt->row()); continue;
      case Statement::Step::Done: return rows;
      case Statement::Step::Error: return std::nullopt;
    }
  }
}

std::optional<Row> Database::queryRow(std::string_view sql, const SqlValues& values) {
  auto stmt = prepare(sql);
  if (!stmt || !stmt->bindAll(values)) return std::nullopt;
  if (stmt->step() == Statement::Step::Row) return stmt->row();
  return std::nullopt;
}

std::int64_t Database::lastInsertRowId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

int Database::changes() const { return db_ ? sqlite3_changes(db_) : 0; }

bool Database::begin() { return exec("BEGIN"); }
bool Database::commit() { return exec("COMMIT"); }
bool Database::rollback() { return exec("ROLLBACK"); }
bool Database::inTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

std::string Database::journalMode() {
  auto row = queryRow("PRAGMA journal_mode");
  return row ? row->getText(0) : std::string();
}

bool Database::checkpoint() {
  auto row = queryRow("PRAGMA wal_checkpoint(TRUNCATE)");
  if (!row) return false;
  // The first column is 1 when another connection kept the checkpoint from finishing.
  if (row->getInt(0) != 0) {
    *error_ = "checkpoint: database busy";
    logLine("sqlite: " + *error_);
    return false;
  }
  return true;
}

}  // namespace eng
