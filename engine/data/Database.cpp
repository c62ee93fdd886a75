/*
 * Runs SQL on a SQLite connection and turns the results into C++ values that own their data.
 * Database opens the connection and prepares statements; exec, query and queryRow each go through
 * prepare, bindAll and then step. Statement owns the sqlite3_stmt, and row() copies the current
 * row out so that it outlives the next step. Failures are written to the error string that
 * Database hands to its statements, and to the log. While a disk-operation hook is installed, file
 * access passes through a VFS layer that tells the hook first.
 */
#include "engine/data/Database.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/files/DiskOps.h"

namespace eng {

// ---- The file layer seen by the disk-operation hook ----
//
// While a hook is installed (engine/files/DiskOps.h), databases open through a thin SQLite VFS
// that reports each write, sync, truncation and removal to it before passing the call on to
// the default VFS. Without a hook the default VFS is used directly.
namespace {

// SQLite allocates one block of szOsFile bytes for each open file. This struct takes the front and
// the default VFS's file the rest, so nothing is allocated or freed here. The path is borrowed:
// SQLite keeps the name it gives to xOpen valid until xClose.
struct SeamFile {
  sqlite3_file base;      // must come first: SQLite sees this struct as its sqlite3_file
  sqlite3_file* real;     // the default VFS's file, allocated just after this struct
  const char* path;
};

// A null name asks for the default VFS. The reporting VFS is registered as a non-default one, so
// this lookup does not land on the wrapper, whose calls would then recurse without end.
sqlite3_vfs* realVfs() { return sqlite3_vfs_find(nullptr); }
SeamFile* seam(sqlite3_file* f) { return reinterpret_cast<SeamFile*>(f); }
// SQLite opens temporary files with a null name; the hook sees those as an empty path.
const char* pathOf(sqlite3_file* f) { return seam(f)->path ? seam(f)->path : ""; }

int seamClose(sqlite3_file* f) { return seam(f)->real->pMethods ? seam(f)->real->pMethods->xClose(seam(f)->real) : SQLITE_OK; }
int seamRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
  return seam(f)->real->pMethods->xRead(seam(f)->real, buf, n, off);
}
int seamWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
  // The hook's answer is not used here: the write goes ahead either way, unlike in seamSync.
  beforeDiskOp(DiskOp::Write, pathOf(f));
  return seam(f)->real->pMethods->xWrite(seam(f)->real, buf, n, off);
}
int seamTruncate(sqlite3_file* f, sqlite3_int64 size) {
  beforeDiskOp(DiskOp::Write, pathOf(f));
  return seam(f)->real->pMethods->xTruncate(seam(f)->real, size);
}
int seamSync(sqlite3_file* f, int flags) {
  // A false answer skips the real sync but still reports success, so SQLite carries on as if the
  // data had reached the disk.
  if (!beforeDiskOp(DiskOp::Sync, pathOf(f))) return SQLITE_OK;
  return seam(f)->real->pMethods->xSync(seam(f)->real, flags);
}
int seamFileSize(sqlite3_file* f, sqlite3_int64* size) { return seam(f)->real->pMethods->xFileSize(seam(f)->real, size); }
int seamLock(sqlite3_file* f, int l) { return seam(f)->real->pMethods->xLock(seam(f)->real, l); }
int seamUnlock(sqlite3_file* f, int l) { return seam(f)->real->pMethods->xUnlock(seam(f)->real, l); }
int seamCheckReserved(sqlite3_file* f, int* out) {
  return seam(f)->real->pMethods->xCheckReservedLock(seam(f)->real, out);
}
int seamFileControl(sqlite3_file* f, int op, void* arg) {
  return seam(f)->real->pMethods->xFileControl(seam(f)->real, op, arg);
}
int seamSectorSize(sqlite3_file* f) { return seam(f)->real->pMethods->xSectorSize(seam(f)->real); }
int seamDeviceChar(sqlite3_file* f) { return seam(f)->real->pMethods->xDeviceCharacteristics(seam(f)->real); }
int seamShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  return seam(f)->real->pMethods->xShmMap(seam(f)->real, page, size, extend, out);
}
int seamShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return seam(f)->real->pMethods->xShmLock(seam(f)->real, offset, n, flags);
}
void seamShmBarrier(sqlite3_file* f) { seam(f)->real->pMethods->xShmBarrier(seam(f)->real); }
int seamShmUnmap(sqlite3_file* f, int del) { return seam(f)->real->pMethods->xShmUnmap(seam(f)->real, del); }

// Version 2 includes the shared-memory methods, which WAL mode uses between connections. The two
// null slots at the end belong to version 3 (memory-mapped reads), and SQLite does not call them
// at this version.
const sqlite3_io_methods kSeamMethods = {
    2,          seamClose,       seamRead,        seamWrite,      seamTruncate,   seamSync,
    seamFileSize, seamLock,      seamUnlock,      seamCheckReserved, seamFileControl, seamSectorSize,
    seamDeviceChar, seamShmMap,  seamShmLock,     seamShmBarrier, seamShmUnmap,   nullptr,
    nullptr};

int seamOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
  sqlite3_vfs* real = realVfs();
  SeamFile* s = seam(f);
  s->real = reinterpret_cast<sqlite3_file*>(s + 1);
  s->path = name;
  // SQLite calls xClose even after a failed open if pMethods is set. It therefore starts null and
  // gets the wrapper's table only when the real file has methods of its own, whatever rc says.
  s->base.pMethods = nullptr;
  int rc = real->xOpen(real, name, s->real, flags, outFlags);
  if (s->real->pMethods) s->base.pMethods = &kSeamMethods;
  (void)vfs;
  return rc;
}
int seamDelete(sqlite3_vfs*, const char* name, int syncDir) {
  beforeDiskOp(DiskOp::Remove, name ? name : "");
  return realVfs()->xDelete(realVfs(), name, syncDir);
}
int seamAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
  return realVfs()->xAccess(realVfs(), name, flags, out);
}
int seamFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return realVfs()->xFullPathname(realVfs(), name, n, out);
}
void* seamDlOpen(sqlite3_vfs*, const char* name) { return realVfs()->xDlOpen(realVfs(), name); }
void seamDlError(sqlite3_vfs*, int n, char* msg) { realVfs()->xDlError(realVfs(), n, msg); }
void (*seamDlSym(sqlite3_vfs*, void* h, const char* sym))(void) { return realVfs()->xDlSym(realVfs(), h, sym); }
void seamDlClose(sqlite3_vfs*, void* h) { realVfs()->xDlClose(realVfs(), h); }
int seamRandomness(sqlite3_vfs*, int n, char* out) { return realVfs()->xRandomness(realVfs(), n, out); }
int seamSleep(sqlite3_vfs*, int us) { return realVfs()->xSleep(realVfs(), us); }
int seamCurrentTime(sqlite3_vfs*, double* out) { return realVfs()->xCurrentTime(realVfs(), out); }
int seamGetLastError(sqlite3_vfs*, int n, char* out) {
  // xGetLastError is optional in a VFS, hence the test before the call.
  return realVfs()->xGetLastError ? realVfs()->xGetLastError(realVfs(), n, out) : 0;
}
int seamCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
  return realVfs()->xCurrentTimeInt64(realVfs(), out);
}

constexpr const char* kSeamVfsName = "lumora-disk-ops";

// The name of the VFS to open with: the reporting one while a hook is installed.
const char* vfsForOpen() {
  // Null makes sqlite3_open_v2 use the default VFS. The choice is made at each open, so installing
  // a hook later does not affect connections that are already open.
  if (!diskOpHookInstalled()) return nullptr;
  static sqlite3_vfs vfs = [] {
    sqlite3_vfs* real = realVfs();
    sqlite3_vfs v{};
    v.iVersion = 2;
    // Must cover both structs, since seamOpen places the real file right behind SeamFile. With
    // 8-byte pointers SeamFile takes 24 bytes, so a default file of, say, 120 bytes gives 144.
    v.szOsFile = static_cast<int>(sizeof(SeamFile)) + real->szOsFile;
    v.mxPathname = real->mxPathname;
    v.zName = kSeamVfsName;
    v.xOpen = seamOpen;
    v.xDelete = seamDelete;
    v.xAccess = seamAccess;
    v.xFullPathname = seamFullPathname;
    v.xDlOpen = seamDlOpen;
    v.xDlError = seamDlError;
    v.xDlSym = seamDlSym;
    v.xDlClose = seamDlClose;
    v.xRandomness = seamRandomness;
    v.xSleep = seamSleep;
    v.xCurrentTime = seamCurrentTime;
    v.xGetLastError = seamGetLastError;
    v.xCurrentTimeInt64 = seamCurrentTimeInt64;
    return v;
  }();
  // SQLite keeps the pointer: the static itself is registered, once.
  static bool registered = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
  (void)registered;
  return kSeamVfsName;
}

}  // namespace

// ---- SqlValue ----

std::int64_t SqlValue::asInt() const {
  if (auto* i = std::get_if<std::int64_t>(&v_)) return *i;
  if (auto* d = std::get_if<double>(&v_)) {
    // As SQLite casts a real: out-of-range values stop at the ends of the range, NaN is 0.
    if (std::isnan(*d)) return 0;
    // The largest int64 has no exact double; this literal rounds up to 2^63. The >= therefore
    // catches each real that the cast below could not hold, where the result would be undefined.
    if (*d >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    if (*d <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(*d);
  }
  // Text is read up to the first character that is not part of a whole number: "12abc" gives 12,
  // "3.7" gives 3 and "abc" gives 0.
  if (auto* s = std::get_if<std::string>(&v_)) return std::strtoll(s->c_str(), nullptr, 10);
  return 0;
}

double SqlValue::asReal() const {
  if (auto* i = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*i);
  if (auto* d = std::get_if<double>(&v_)) return *d;
  // Takes the leading number as asInt does, but with its fraction: "2.5kg" gives 2.5.
  if (auto* s = std::get_if<std::string>(&v_)) return std::strtod(s->c_str(), nullptr);
  return 0;
}

std::string SqlValue::asText() const {
  if (auto* i = std::get_if<std::int64_t>(&v_)) return std::to_string(*i);
  if (auto* d = std::get_if<double>(&v_)) {
    // The shortest text that reads back as the same number, as SQLite prints reals.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", *d);
    // 15 digits are enough for 0.1, which prints as "0.1". The sum 0.1 + 0.2 would print as "0.3"
    // and read back as a different number, so it takes 17 digits: "0.30000000000000004".
    if (std::strtod(buf, nullptr) != *d) std::snprintf(buf, sizeof buf, "%.17g", *d);
    return buf;
  }
  if (auto* s = std::get_if<std::string>(&v_)) return *s;
  return {};
}

// ---- Row ----

namespace {
// Stands in for a column that does not exist. It is a static because Row::at returns a reference,
// which must stay valid after the call.
const SqlValue& nullValue() {
  static const SqlValue value;
  return value;
}
}  // namespace

const SqlValue& Row::at(size_t index) const { return index < values_.size() ? values_[index] : nullValue(); }

// The match is exact, including case. When a join gives two columns the same name, the first one
// wins.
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
  // The source gives up the handle; otherwise both destructors would finalize the same statement.
  other.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept {
  // Without this test a self-move would finalize the handle and then keep using it.
  if (this != &other) {
    if (stmt_) sqlite3_finalize(stmt_);
    error_ = std::move(other.error_);
    stmt_ = other.stmt_;
    names_ = std::move(other.names_);
    other.stmt_ = nullptr;
  }
  return *this;
}

// Turns a SQLite result code into true or false, recording the error text on failure. The detailed
// text belongs to the connection and is replaced by later calls on it, so check must run straight
// after the call it judges. Without a statement only the general text for the code is available.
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

// An int converts equally well to int64 and to double, so without this overload a call such as
// bind(1, 5) would be ambiguous.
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
  // SQLITE_TRANSIENT makes SQLite copy the bytes before returning, so the view need not outlive
  // the call. The SqlValue overload relies on this when it binds a temporary string.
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
  // SQLite treats an unbound parameter as NULL without complaint, so a short list would run with
  // missing values. The counts must match before anything is bound.
  if (static_cast<int>(values.size()) != parameterCount()) {
    std::string message = "bind: statement takes " + std::to_string(parameterCount()) + " values, " +
                          std::to_string(values.size()) + " given";
    if (error_) *error_ = message;
    logLine("sqlite: " + message);
    return false;
  }
  for (size_t i = 0; i < values.size(); ++i) {
    // Parameter positions start at 1, vector indexes at 0.
    if (!bind(static_cast<int>(i + 1), values[i])) return false;
  }
  return true;
}

// After Row, the columns can be read until the next step or reset. Error has already been recorded
// and logged by check.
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
  // sqlite3_reset alone keeps the old bindings. Clearing them makes each parameter NULL again, so
  // a value from the previous run cannot slip into the next one.
  return check(sqlite3_clear_bindings(stmt_), "reset");
}

int Statement::columnCount() const { return stmt_ ? sqlite3_column_count(stmt_) : 0; }

std::string Statement::columnName(int index) const {
  // SQLite returns null for an index out of range, which becomes an empty name here.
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
  // This also catches the -1 that columnIndex gives for an unknown name, so reading a missing
  // column by name yields a null value.
  if (!stmt_ || index < 0 || index >= columnCount()) return {};
  switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_INTEGER: return SqlValue(static_cast<long long>(sqlite3_column_int64(stmt_, index)));
    case SQLITE_FLOAT: return SqlValue(sqlite3_column_double(stmt_, index));
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
      const void* data = sqlite3_column_type(stmt_, index) == SQLITE_TEXT
                             ? static_cast<const void*>(sqlite3_column_text(stmt_, index))
                             : sqlite3_column_blob(stmt_, index);
      // The size is asked for after the pointer because sqlite3_column_text may convert the value
      // to UTF-8, and the count has to be that of the converted text.
      int bytes = sqlite3_column_bytes(stmt_, index);
      // Building from a length keeps zero bytes inside the data. SQLite gives a null pointer for
      // an empty blob, which becomes an empty string.
      return SqlValue(std::string(static_cast<const char*>(data ? data : ""), data ? bytes : 0));
    }
    default: return {};
  }
}

SqlValue Statement::column(std::string_view name) const { return column(columnIndex(name)); }

Row Statement::row() const {
  // The names are collected at the first row and then shared, so a query of a thousand rows holds
  // one list of names rather than a thousand.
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

// The connection's message describes its most recent call, so fail must be called before anything
// else uses db_.
bool Database::fail(const std::string& what) {
  *error_ = db_ ? what + ": " + sqlite3_errmsg(db_) : what;
  logLine("sqlite: " + *error_);
  return false;
}

bool Database::lastErrorWasBusy() const {
  // A failed open leaves no connection to ask, so openAndRead stores its answer in this flag.
  if (openBusy_) return true;
  if (!db_) return false;
  // The low byte is the primary code. An extended code such as SQLITE_BUSY_SNAPSHOT, 517, is 2 *
  // 256 + 5 and reduces to 5, SQLITE_BUSY.
  int code = sqlite3_errcode(db_) & 0xff;
  return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

// Opens `name` (the file's path or a URI for it) with `flags`, then reads `firstRead`: a file
// that is not a database fails there, at its first read. On failure the connection is closed
// and error() says why.
std::optional<Row> Database::openAndRead(const std::string& name, int flags, const std::filesystem::path& file,
                                         std::string_view firstRead) {
  close();
  // Cleared after close(), which may itself record an error; whatever is in the string later comes
  // from this open.
  error_->clear();
  openBusy_ = false;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(name.c_str(), &db, flags, vfsForOpen());
  if (rc != SQLITE_OK) {
    *error_ = "cannot open " + file.string() + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    logLine("sqlite: " + *error_);
    // SQLite usually hands out a connection even when opening fails, and it has to be released.
    // Closing a null one does nothing.
    sqlite3_close_v2(db);
    return std::nullopt;
  }
  db_ = db;
  file_ = file;
  // Waits up to 2000 ms for another connection's lock before giving up as busy. It is set ahead of
  // the first read so that this read waits too.
  sqlite3_busy_timeout(db_, 2000);
  auto row = queryRow(firstRead);
  if (!row) {
    // The message and the busy state are both taken before close(), which clears db_ and with it
    // the means to ask.
    std::string why = *error_;
    openBusy_ = lastErrorWasBusy();
    close();
    *error_ = "cannot open " + file.string() + ": " + why;
  }
  return row;
}

bool Database::open(const std::filesystem::path& file) {
  auto mode = openAndRead(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, file, "PRAGMA journal_mode=WAL");
  if (!mode) return false;
  // Another mode is only logged: the database still works, and synchronous stays at its default,
  // since NORMAL is chosen for WAL alone.
  if (mode->getText(0) != "wal") {
    logLine("sqlite: " + file.string() + " runs in journal mode " + mode->getText(0) + ", not wal");
  } else {
    // In WAL mode NORMAL syncs at checkpoints only: a crash of the app loses nothing and a
    // power cut cannot corrupt the file, and a write no longer waits for the disk.
    exec("PRAGMA synchronous=NORMAL");
  }
  return true;
}

bool Database::openReadOnly(const std::filesystem::path& file) {
  // "immutable": SQLite reads the file as it stands, without locks and without its log, so
  // not even a shared-memory index is made beside it.
  std::string uri = "file:";
  for (char c : file.string()) {
    // In a URI '?' starts the parameters, '#' a fragment and '%' an escape, so a path containing
    // them has to be encoded: "a#1.db" becomes "a%231.db". The buffer holds the percent sign, two
    // hex digits and the closing zero.
    if (c == '%' || c == '?' || c == '#') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
      uri += buf;
    } else {
      uri += c;
    }
  }
  uri += "?immutable=1";
  // SQLite does not read the file on opening it, so a query has to force that. count(*) gives one
  // row even for a database without tables, so a missing row means the read failed.
  return openAndRead(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, file, "SELECT count(*) FROM sqlite_master")
      .has_value();
}

bool Database::close() {
  // Closing twice is allowed, and the destructor and openAndRead both depend on that.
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
  // Blank SQL or a lone comment compiles without error but gives no statement.
  if (!stmt) {
    *error_ = "prepare: no statement";
    logLine("sqlite: " + *error_);
    return std::nullopt;
  }
  // One statement per call: whatever follows it must be blank (or stray semicolons).
  for (const char* p = tail; p && p < sql.data() + sql.size(); ++p) {
    // For "SELECT 1; SELECT 2" the tail is " SELECT 2", and its S is refused. A comment after the
    // statement is refused as well.
    if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n' && *p != ';') {
      // No Statement owns the handle yet, so it must be finalized by hand before returning.
      sqlite3_finalize(stmt);
      *error_ = "prepare: more than one statement";
      logLine("sqlite: " + *error_);
      return std::nullopt;
    }
  }
  return Statement(error_, stmt);
}

// Any rows are stepped over and dropped. The loop goes on to Done because a statement that returns
// rows is not finished at its first step.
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

// An empty vector means that no row matched; nullopt means failure. An error partway through
// discards the rows already read, so the caller does not get a partial result.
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

// Reads the first row and leaves the rest; the statement is finalized on return. nullopt covers
// both failure and no row, so use query where the difference matters.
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
// Autocommit is off between BEGIN and the end of the transaction. Asking SQLite is more reliable
// than keeping a flag, because some errors make it roll back by itself.
bool Database::inTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

std::string Database::journalMode() {
  auto row = queryRow("PRAGMA journal_mode");
  return row ? row->getText(0) : std::string();
}

// The result reads the other way round from the rest: nullopt means the check passed, and a string
// describes the first problem found.
std::optional<std::string> Database::quickCheck() {
  auto rows = query("PRAGMA quick_check");
  if (!rows) return lastError().empty() ? std::string("cannot be read") : lastError();
  if (rows->size() == 1 && rows->front().getText(0) == "ok") return std::nullopt;
  if (rows->empty()) return std::string("no answer from the check");
  return rows->front().getText(0);
}

bool Database::checkpoint() {
  // TRUNCATE copies the whole log into the database file and then cuts the log to zero bytes.
  // Outside WAL mode SQLite answers 0, -1, -1, so this method returns true with nothing done.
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
