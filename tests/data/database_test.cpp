/*
 * Runs the SQLite wrapper against real files in a fresh temporary folder for each test: opening
 * and reopening, checkpoints, bound values, errors, prepared statements and transactions. The
 * fixture opens a database with one table, and the tests write through exec or a prepared
 * statement and read back through query, queryRow or step. Failures are expected as return values
 * with a text in lastError, and the fixture also captures log lines so that a test can count them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/Database.h"

namespace fs = std::filesystem;
using eng::Database;
using eng::SqlValue;
using eng::Statement;

namespace {

class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the generated name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/lumora-db-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    // The sink captures the fixture, so TearDown has to take it away before the fixture is
    // destroyed.
    eng::setLogSink([this](const std::string& line) { log_.push_back(line); });
    ASSERT_TRUE(db_.open(dir_ / "data.db")) << db_.lastError();
    ASSERT_TRUE(db_.exec("CREATE TABLE stats (id INTEGER PRIMARY KEY, lesson TEXT, right INTEGER, "
                         "score REAL, note TEXT)"));
  }
  void TearDown() override {
    // Closed before the folder is removed, so no open connection is left on deleted files.
    db_.close();
    eng::setLogSink(nullptr);
    fs::remove_all(dir_);
  }
  // COUNT(*) gives one row even for an empty table, so the result is used unchecked; this holds
  // only while the database is open and the table exists.
  std::int64_t count() { return db_.queryRow("SELECT COUNT(*) FROM stats")->getInt(0); }

  fs::path dir_;
  std::vector<std::string> log_;
  Database db_;
};

TEST_F(DatabaseTest, OpensInWalModeAndKeepsDataAcrossReopen) {
  EXPECT_EQ(db_.journalMode(), "wal");
  ASSERT_TRUE(db_.exec("INSERT INTO stats (lesson, right) VALUES (?, ?)", {"numbers", 3}));
  ASSERT_TRUE(db_.close());
  EXPECT_FALSE(db_.isOpen());
  EXPECT_TRUE(db_.close());  // twice is fine
  ASSERT_TRUE(db_.open(dir_ / "data.db"));
  EXPECT_EQ(db_.journalMode(), "wal");
  // Read through a new connection, so the value comes from disk and not from the state of the
  // first one.
  EXPECT_EQ(db_.queryRow("SELECT right FROM stats WHERE lesson = ?", {"numbers"})->getInt(0), 3);
  // Syncs at checkpoints only (1: NORMAL), which WAL keeps safe.
  EXPECT_EQ(db_.queryRow("PRAGMA synchronous")->getInt(0), 1);
}

TEST_F(DatabaseTest, CheckpointPutsEverythingInTheMainFile) {
  ASSERT_TRUE(db_.exec("INSERT INTO stats (lesson) VALUES (?)", {"in the log"}));
  // The database stays open on purpose: SQLite also empties the log when the last connection
  // closes, and that would hide a checkpoint that did nothing.
  ASSERT_TRUE(db_.checkpoint()) << db_.lastError();
  // A copy of the main file alone, as a report archive would take it, has the row.
  fs::copy_file(dir_ / "data.db", dir_ / "copy.db");
  Database copy;
  ASSERT_TRUE(copy.open(dir_ / "copy.db"));
  auto row = copy.queryRow("SELECT lesson FROM stats");
  ASSERT_TRUE(row.has_value()) << copy.lastError();
  EXPECT_EQ(row->getText(0), "in the log");
}

TEST_F(DatabaseTest, BoundTextIsStoredVerbatim) {
  // Texts that break when pasted into SQL or cut at a zero byte. The one with a NUL needs its
  // length of 10 (3 + 1 + 6), or the string would end after "nul". All are different, so the
  // lookup by text below can expect one row.
  const std::vector<std::string> nasty = {
      "Robert'); DROP TABLE stats;--",
      "a\"b'c;d",
      "' OR '1'='1",
      "?",
      "",
      std::string("nul\0inside", 10),
      "\xc3\xa9l\xc3\xa8ve",
  };
  for (const auto& text : nasty) {
    ASSERT_TRUE(db_.exec("INSERT INTO stats (lesson, note) VALUES (?, ?)", {text, text})) << db_.lastError();
    // Taken right after the insert, as the next insert on this connection replaces it.
    std::int64_t id = db_.lastInsertRowId();
    auto row = db_.queryRow("SELECT lesson, note FROM stats WHERE id = ?", {static_cast<long long>(id)});
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->getText("lesson"), text);
    EXPECT_EQ(row->getText(1), text);
    // Looking it up by the same text finds exactly that row.
    auto found = db_.query("SELECT id FROM stats WHERE lesson = ?", {text});
    ASSERT_TRUE(found.has_value());
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ(found->front().getInt(0), id);
  }
  EXPECT_EQ(count(), static_cast<std::int64_t>(nasty.size()));  // the table is still there
}

TEST_F(DatabaseTest, ErrorsAreReportedNotThrown) {
  // An empty messagePart marks a statement that must succeed; otherwise it is a part of the
  // expected error text.
  struct Case {
    std::string sql;
    eng::SqlValues values;
    std::string messagePart;
  };
  // The order matters for the last two: the first stores id 1, and the second fails because that
  // id is taken. A wrong number of values has to be refused, since SQLite itself would treat an
  // unbound parameter as NULL.
  const std::vector<Case> cases = {
      {"SELEKT * FROM stats", {}, "syntax error"},
      {"SELECT * FROM nowhere", {}, "no such table"},
      {"INSERT INTO stats (lesson) VALUES (?)", {}, "1 values, 0 given"},
      {"INSERT INTO stats (lesson) VALUES (?)", {"a", "b"}, "1 values, 2 given"},
      {"SELECT 1; DROP TABLE stats", {}, "more than one statement"},
      {"", {}, "no statement"},
      {"INSERT INTO stats (id) VALUES (1)", {}, ""},  // fine the first time
      {"INSERT INTO stats (id) VALUES (1)", {}, "UNIQUE constraint failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    log_.clear();
    bool ok = db_.exec(c.sql, c.values);
    if (c.messagePart.empty()) {
      EXPECT_TRUE(ok) << db_.lastError();
      continue;
    }
    EXPECT_FALSE(ok);
    EXPECT_NE(db_.lastError().find(c.messagePart), std::string::npos) << db_.lastError();
    // Checked before the same statement goes through query, which fails as well and could add a
    // line of its own.
    EXPECT_EQ(log_.size(), 1u);
    EXPECT_FALSE(db_.query(c.sql, c.values).has_value());
  }
  // The one row is from the insert that was fine; that the table can still be counted shows that
  // nothing after the semicolon ran.
  EXPECT_EQ(count(), 1);  // the stacked DROP never ran

  Database closed;
  EXPECT_FALSE(closed.exec("SELECT 1"));
  EXPECT_EQ(closed.lastError(), "database not open");
}

TEST_F(DatabaseTest, OpenFailuresAreReported) {
  Database db;
  // SQLite creates a missing file but not a missing folder.
  EXPECT_FALSE(db.open(dir_ / "missing-folder" / "data.db"));
  EXPECT_FALSE(db.isOpen());
  EXPECT_NE(db.lastError().find("cannot open"), std::string::npos);
  std::ofstream(dir_ / "text.db") << "this is not a database file, just some text that is long enough";
  // SQLite looks at a file's content only on first access, so an error from open shows that it
  // already reads the file.
  EXPECT_FALSE(db.open(dir_ / "text.db"));
  EXPECT_FALSE(db.isOpen());
  EXPECT_NE(db.lastError().find("not a database"), std::string::npos) << db.lastError();
}

TEST_F(DatabaseTest, ValuesAndRowsByIndexAndName) {
  ASSERT_TRUE(db_.exec("INSERT INTO stats (lesson, right, score, note) VALUES (?, ?, ?, ?)",
                       {"big", 9007199254740993LL, 2.5, nullptr}));
  EXPECT_EQ(db_.changes(), 1);
  auto rows = db_.query("SELECT id, lesson, right, score, note FROM stats");
  ASSERT_TRUE(rows.has_value());
  ASSERT_EQ(rows->size(), 1u);
  const auto& row = rows->front();
  EXPECT_EQ(row.names(), (std::vector<std::string>{"id", "lesson", "right", "score", "note"}));
  EXPECT_EQ(row.getInt("id"), db_.lastInsertRowId());
  // This is 2^53 + 1; passing through a double would turn it into 9007199254740992.
  EXPECT_EQ(row.getInt("right"), 9007199254740993LL);  // beyond a double's exact range
  EXPECT_DOUBLE_EQ(row.getReal(3), 2.5);
  EXPECT_EQ(row.getText("score"), "2.5");
  // A NULL reads as an empty text, so only isNull tells it from a stored "". Unknown names and
  // indexes past the end count as null too.
  EXPECT_TRUE(row.isNull("note"));
  EXPECT_EQ(row.getText("note"), "");
  EXPECT_TRUE(row.isNull("no_such_column"));
  EXPECT_TRUE(row.isNull(99));
  EXPECT_EQ(row.indexOf("lesson"), 1);

  ASSERT_TRUE(db_.exec("UPDATE stats SET right = right + ?", {1}));
  EXPECT_EQ(db_.changes(), 1);
  ASSERT_TRUE(db_.exec("DELETE FROM stats WHERE lesson = ?", {"nothing"}));
  EXPECT_EQ(db_.changes(), 0);
  // No match is a valid but empty result, while a failed query has no value at all. With queryRow
  // both look alike.
  EXPECT_TRUE(db_.query("SELECT * FROM stats WHERE lesson = ?", {"nothing"})->empty());
  EXPECT_FALSE(db_.queryRow("SELECT * FROM stats WHERE lesson = ?", {"nothing"}).has_value());
}

TEST_F(DatabaseTest, PreparedStatementRunsManyTimes) {
  // Parameters are bound from position 1, but columns are read from index 0.
  auto insert = db_.prepare("INSERT INTO stats (lesson, right, score, note) VALUES (?, ?, ?, ?)");
  ASSERT_TRUE(insert.has_value());
  EXPECT_EQ(insert->parameterCount(), 4);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(insert->bind(1, "lesson" + std::to_string(i)));
    EXPECT_TRUE(insert->bind(2, i));
    EXPECT_TRUE(insert->bind(3, i * 0.5));
    EXPECT_TRUE(insert->bindNull(4));
    EXPECT_EQ(insert->step(), Statement::Step::Done);
    // SQLite refuses new values on a statement that has been stepped and not reset, so without
    // this the second round's binds would fail.
    EXPECT_TRUE(insert->reset());
  }
  EXPECT_FALSE(insert->bind(5, 1));  // no such position
  EXPECT_NE(db_.lastError().find("no such parameter"), std::string::npos);

  auto select = db_.prepare("SELECT lesson, right FROM stats WHERE right >= ? ORDER BY right");
  ASSERT_TRUE(select.has_value());
  // The rows hold 0, 1 and 2 in "right", so a lower bound of 1 leaves lesson1 and lesson2.
  ASSERT_TRUE(select->bind(1, std::int64_t{1}));
  std::vector<std::string> seen;
  while (select->step() == Statement::Step::Row) {
    EXPECT_EQ(select->columnName(0), "lesson");
    seen.push_back(select->getText(select->columnIndex("lesson")) + "=" + select->column("right").asText());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"lesson1=1", "lesson2=2"}));

  // A statement outliving an explicit close() is safe to use and to destroy.
  db_.close();
  EXPECT_TRUE(select->reset());
}

TEST_F(DatabaseTest, Transactions) {
  ASSERT_TRUE(db_.begin());
  EXPECT_TRUE(db_.inTransaction());
  db_.exec("INSERT INTO stats (lesson) VALUES (?)", {"a"});
  db_.exec("INSERT INTO stats (lesson) VALUES (?)", {"b"});
  ASSERT_TRUE(db_.rollback());
  EXPECT_FALSE(db_.inTransaction());
  // Both inserts are gone together, and a new transaction can begin on the same connection
  // afterwards.
  EXPECT_EQ(count(), 0);

  ASSERT_TRUE(db_.begin());
  db_.exec("INSERT INTO stats (lesson) VALUES (?)", {"c"});
  ASSERT_TRUE(db_.commit());
  EXPECT_EQ(count(), 1);
  // The first commit ended the transaction, and SQLite reports a commit outside one as an error.
  EXPECT_FALSE(db_.commit());  // nothing to commit
  EXPECT_FALSE(db_.lastError().empty());
}

}  // namespace
