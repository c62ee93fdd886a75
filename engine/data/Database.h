#pragma once
// A small SQLite wrapper. Values reach SQL only as bound parameters: every statement is
// prepared once from fixed text, and the number of values given must match its "?" count.
// Nothing throws: calls report success as their result, and lastError() says what failed
// (each failure is also logged as one line).
//
//   eng::Database db;
//   db.open(docs / "data.db");                       // WAL journal mode
//   db.exec("INSERT INTO stats (lesson, right) VALUES (?, ?)", {"numbers", 3});
//   auto rows = db.query("SELECT * FROM stats WHERE lesson = ?", {"numbers"});
//   for (const auto& row : *rows) row.getInt("right");
//
// While a disk-operation hook is installed (engine/files/DiskOps.h), every write, sync and
// removal of the database's files is reported to it first.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

typedef struct sqlite3 sqlite3;
typedef struct sqlite3_stmt sqlite3_stmt;

namespace eng {

// One SQL value: NULL, a whole number, a real number or a text (blobs read back as text).
class SqlValue {
 public:
  SqlValue() = default;
  SqlValue(std::nullptr_t) {}
  SqlValue(int v) : v_(static_cast<std::int64_t>(v)) {}
  SqlValue(long v) : v_(static_cast<std::int64_t>(v)) {}
  SqlValue(long long v) : v_(static_cast<std::int64_t>(v)) {}
  SqlValue(double v) : v_(v) {}
  SqlValue(const char* v) : v_(std::string(v ? v : "")) { if (!v) v_ = std::monostate{}; }
  SqlValue(std::string v) : v_(std::move(v)) {}
  SqlValue(std::string_view v) : v_(std::string(v)) {}
  // bool would otherwise pick the int or the pointer constructor silently.
  SqlValue(bool) = delete;

  bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
  bool isInt() const { return std::holds_alternative<std::int64_t>(v_); }
  bool isReal() const { return std::holds_alternative<double>(v_); }
  bool isText() const { return std::holds_alternative<std::string>(v_); }
  // Conversions as SQLite makes them: text "12" gives 12, NULL gives 0 / "".
  std::int64_t asInt() const;
  double asReal() const;
  std::string asText() const;

  bool operator==(const SqlValue& other) const = default;

 private:
  std::variant<std::monostate, std::int64_t, double, std::string> v_;
};

using SqlValues = std::vector<SqlValue>;

// One result row; columns by position (from 0) or by name. An unknown column reads as NULL.
class Row {
 public:
  Row(std::shared_ptr<const std::vector<std::string>> names, SqlValues values)
      : names_(std::move(names)), values_(std::move(values)) {}

  size_t size() const { return values_.size(); }
  const std::vector<std::string>& names() const { return *names_; }
  const SqlValue& at(size_t index) const;
  const SqlValue& at(std::string_view name) const;
  // -1 when there is no such column.
  int indexOf(std::string_view name) const;

  std::int64_t getInt(size_t i) const { return at(i).asInt(); }
  std::int64_t getInt(std::string_view name) const { return at(name).asInt(); }
  double getReal(size_t i) const { return at(i).asReal(); }
  double getReal(std::string_view name) const { return at(name).asReal(); }
  std::string getText(size_t i) const { return at(i).asText(); }
  std::string getText(std::string_view name) const { return at(name).asText(); }
  bool isNull(size_t i) const { return at(i).isNull(); }
  bool isNull(std::string_view name) const { return at(name).isNull(); }

 private:
  std::shared_ptr<const std::vector<std::string>> names_;
  SqlValues values_;
};

class Database;

// A prepared statement, stepped row by row. Made by Database::prepare.
class Statement {
 public:
  enum class Step { Row, Done, Error };

  Statement() = default;
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool valid() const { return stmt_ != nullptr; }
  int parameterCount() const;

  // Binds by position, from 1 as in SQLite.
  bool bind(int position, int value);
  bool bind(int position, std::int64_t value);
  bool bind(int position, double value);
  bool bind(int position, std::string_view value);
  bool bind(int position, const std::string& value) { return bind(position, std::string_view(value)); }
  bool bind(int position, const char* value) { return bind(position, std::string_view(value ? value : "")); }
  bool bindNull(int position);
  bool bind(int position, const SqlValue& value);
  // Binds all parameters at once; the count must match.
  bool bindAll(const SqlValues& values);

  Step step();
  // Makes the statement ready to run again; bound values are cleared too.
  bool reset();

  // Columns of the current row (after step() gave Row).
  int columnCount() const;
  std::string columnName(int index) const;
  int columnIndex(std::string_view name) const;  // -1 when none
  SqlValue column(int index) const;
  SqlValue column(std::string_view name) const;
  std::int64_t getInt(int index) const { return column(index).asInt(); }
  double getReal(int index) const { return column(index).asReal(); }
  std::string getText(int index) const { return column(index).asText(); }
  bool isNull(int index) const { return column(index).isNull(); }
  // The current row as a Row.
  Row row() const;

 private:
  friend class Database;
  Statement(std::shared_ptr<std::string> error, sqlite3_stmt* stmt) : error_(std::move(error)), stmt_(stmt) {}
  bool check(int rc, const char* what);

  // Shared with the database, so failures show in Database::lastError() too.
  std::shared_ptr<std::string> error_;
  sqlite3_stmt* stmt_ = nullptr;
  mutable std::shared_ptr<const std::vector<std::string>> names_;
};

class Database {
 public:
  Database() = default;
  ~Database();  // close()
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens (creating when missing) the database file and turns on WAL journal mode. The
  // folder must exist. An open database is closed first.
  bool open(const std::filesystem::path& file);
  // Opens an existing file for reading only, changing nothing in it or beside it: it is read
  // as it stands, without its write-ahead log (so what the log alone holds is not seen). A
  // file that is not a database fails here.
  bool openReadOnly(const std::filesystem::path& file);
  // Closes the database. Statements still alive keep the connection until they are
  // destroyed. Safe to call twice.
  bool close();
  bool isOpen() const { return db_ != nullptr; }
  const std::filesystem::path& file() const { return file_; }

  // Prepares exactly one statement (text after it other than spaces is an error).
  std::optional<Statement> prepare(std::string_view sql);
  // Runs a statement that returns no rows (rows it returns are ignored), with bound values.
  bool exec(std::string_view sql, const SqlValues& values = {});
  // Runs a query and collects its rows; nullopt on error.
  std::optional<std::vector<Row>> query(std::string_view sql, const SqlValues& values = {});
  // The first row of a query, or nullopt when it has none or failed (see lastError()).
  std::optional<Row> queryRow(std::string_view sql, const SqlValues& values = {});

  std::int64_t lastInsertRowId() const;
  int changes() const;

  bool begin();
  bool commit();
  bool rollback();
  bool inTransaction() const;

  // The journal mode in effect ("wal" after open()).
  std::string journalMode();
  // The file's own consistency check (PRAGMA quick_check): nothing when the file is sound,
  // else the first problem found.
  std::optional<std::string> quickCheck();
  // Moves everything in the write-ahead log into the database file itself, so the file alone
  // (copied, or zipped for a report) holds all committed data.
  bool checkpoint();

  // The message of the last failure; empty after a successful open().
  const std::string& lastError() const { return *error_; }
  // Whether the last failure was another connection holding the file locked (busy or
  // locked), which says nothing about the file itself.
  bool lastErrorWasBusy() const;

 private:
  friend class Statement;
  bool fail(const std::string& what);
  std::optional<Row> openAndRead(const std::string& name, int flags, const std::filesystem::path& file,
                                 std::string_view firstRead);

  sqlite3* db_ = nullptr;
  std::filesystem::path file_;
  std::shared_ptr<std::string> error_ = std::make_shared<std::string>();
  bool openBusy_ = false;  // open() itself failed on a lock
};

}  // namespace eng
