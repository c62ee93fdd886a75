// The upload outbox: mirrored writes, uploads under server faults, confirmations, and ids
// that are never handed out twice.
#include <sqlite3.h>

#include "SyncFixture.h"

namespace lumora::test {
namespace {

using Ids = std::vector<std::int64_t>;
using Names = std::vector<std::string>;

TEST_F(SyncTest, LinkedWritesReachTheOutboxAndMarkTheRowSynced) {
  mapChild(1, "s1", "Ann");
  stats().startLesson("numbers");
  stats().addStat("numbers", "correct");
  stats().addStat("numbers", "correct");
  stats().addStat("numbers", "wrong");
  auto rows = manager().getStats();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].uid, 1);
  EXPECT_EQ(rows[0].lesson, "numbers");
  EXPECT_EQ(rows[0].date, today());
  EXPECT_EQ(rows[0].right, 2);
  EXPECT_EQ(rows[0].wrong, 1);
  EXPECT_EQ(rows[0].min_played, 1);
  EXPECT_EQ(cloudColumn("SELECT sync FROM stats"), Names{"1"});
  EXPECT_EQ(dataColumn("SELECT sync FROM stats"), Names{"1"});
  // A write the outbox does not take is refused.
  EXPECT_FALSE(cloud().addStats(StatsWrite{"DELETE FROM stats", {}}));
  EXPECT_EQ(manager().getStats().size(), 1u);
}

// The result row says synced only once the outbox holds it.
TEST_F(SyncTest, ARowTheOutboxDidNotTakeStaysUnsynced) {
  mapChild(1, "s1", "Ann");
  // An outbox that takes no rows.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir.path() / "cloud.db").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "DROP TABLE stats; CREATE VIEW stats AS SELECT 1 AS id, 1 AS uid", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  stats().startLesson("numbers");
  cloud().syncStats();
  ASSERT_TRUE(settle());
  EXPECT_EQ(dataColumn("SELECT sync FROM stats"), Names{"0"});
  EXPECT_TRUE(server.received("POST", "/cloud/stats").empty());
}

// Under every fault the rows stay; once the server is back each goes up exactly once and
// the outbox empties.
TEST_F(SyncTest, UploadsUnderFaultsLoseNoRowAndSendNoneTwiceOnceBack) {
  using F = AccountServer::Fault;
  server.setSlowMs(1000);  // beyond the 600 ms time-out
  mapChild(1, "s1", "Ann");
  // NoAnswer comes last: its held requests are let go only when the test ends.
  for (F fault : {F::Slow, F::Error, F::Garbage, F::Unexpected, F::NoAnswer}) {
    SCOPED_TRACE(static_cast<int>(fault));
    addRow(1, "numbers", 3, 1);
    addRow(1, "spelling", 5, 0);
    addRow(1, "money", 0, 2);
    const Ids before = outboxIds();
    ASSERT_EQ(before.size(), 3u);

    server.setFault(fault);
    cloud().syncStats();
    cloud().syncStats();  // a second menu show while the server is still in trouble
    ASSERT_TRUE(settle());
    EXPECT_EQ(outboxIds(), before);

    server.setFault(F::None);
    server.clearReceived();
    cloud().syncStats();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(outboxIds().empty());
    auto sent = server.received("POST", "/cloud/stats");
    ASSERT_EQ(sent.size(), 3u);
    std::set<std::string> rows;
    for (const auto& r : sent) rows.insert(r.get("row"));
    EXPECT_EQ(rows.size(), 3u);
    for (auto id : before) {
      auto stored = server.results().find("s1/" + std::to_string(id));
      ASSERT_NE(stored, server.results().end());
    }
    EXPECT_EQ(server.results().at("s1/" + std::to_string(before[0])).right, "3");
    EXPECT_EQ(server.results().at("s1/" + std::to_string(before[2])).wrong, "2");

    // Nothing left to send.
    server.clearReceived();
    cloud().syncStats();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(server.received("POST", "/cloud/stats").empty());
  }
}

TEST_F(SyncTest, OnlyTheServersConfirmationOfTheRowSentDeletesIt) {
  mapChild(1, "s1", "Ann");
  addRow(1, "numbers", 3, 1);
  const Ids one = outboxIds();
  struct Case {
    const char* reply;
    bool deleted;
  };
  const std::string id = std::to_string(one.at(0));
  for (const Case& c : std::vector<Case>{{R"({"type":"success"})", false},
                                         {R"({"type":"success","id":999})", false},
                                         {R"({"type":"success","id":null})", false},
                                         {R"({"type":"merge","id":1})", false},
                                         {"[1,2]", false},
                                         {"", false}}) {
    SCOPED_TRACE(c.reply);
    server.setReply("/cloud/stats", std::string(c.reply));
    cloud().syncStats();
    ASSERT_TRUE(settle());
    EXPECT_EQ(outboxIds(), one);
  }
  // The id as a number or as its text confirms the row.
  server.setReply("/cloud/stats", std::string(R"({"type":"success","id":")") + id + "\"}");
  cloud().syncStats();
  ASSERT_TRUE(settle());
  EXPECT_TRUE(outboxIds().empty());
}

TEST_F(SyncTest, ARowThatChangedWhileItsUploadWasOutGoesUpAgain) {
  mapChild(1, "s1", "Ann");
  stats().startLesson("numbers");
  stats().addStat("numbers", "correct");
  cloud().requestTimeoutMs = 3000;
  server.setSlowMs(300);
  server.setFault(AccountServer::Fault::Slow);
  cloud().syncStats();
  // One more answer on the same row while the server is still answering.
  ASSERT_TRUE(pump([&] { return !server.received("POST", "/cloud/stats").empty(); }));
  stats().addStat("numbers", "correct");
  ASSERT_TRUE(settle());
  ASSERT_EQ(manager().getStats().size(), 1u);
  EXPECT_EQ(manager().getStats()[0].right, 2);

  server.setFault(AccountServer::Fault::None);
  cloud().syncStats();
  ASSERT_TRUE(settle());
  EXPECT_TRUE(outboxIds().empty());
  ASSERT_EQ(server.results().size(), 1u);
  EXPECT_EQ(server.results().begin()->second.right, "2");
}

TEST_F(SyncTest, RowsOfAnUnmappedChildWaitUntilItIsMapped) {
  setName(2, "Ben");
  addRow(2, "numbers", 1, 1);
  cloud().syncStats();
  ASSERT_TRUE(settle());
  EXPECT_TRUE(server.received("POST", "/cloud/stats").empty());
  EXPECT_EQ(outboxIds().size(), 1u);

  cloud().createStudentFromLocal(2);
  ASSERT_TRUE(settle());
  ASSERT_TRUE(manager().getCloudID(2).has_value());
  cloud().syncStats();
  ASSERT_TRUE(settle());
  EXPECT_TRUE(outboxIds().empty());
  ASSERT_EQ(server.results().size(), 1u);
  EXPECT_EQ(server.results().begin()->second.student, *manager().getCloudID(2));
}

TEST_F(SyncTest, OutboxIdsAreNeverHandedOutTwice) {
  mapChild(1, "s1", "Ann");
  addRow(1, "numbers", 1, 0);
  addRow(1, "numbers", 2, 0);
  Ids ids = outboxIds();
  ASSERT_EQ(ids.size(), 2u);
  cloud().syncStats();
  ASSERT_TRUE(settle());
  ASSERT_TRUE(outboxIds().empty());
  addRow(1, "numbers", 3, 0);
  ASSERT_EQ(outboxIds().size(), 1u);
  EXPECT_GT(outboxIds()[0], ids[1]);

  // An outbox made by an earlier version (no AUTOINCREMENT) is rebuilt with its rows.
  manager().close();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir.path() / "cloud.db").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(
      sqlite3_exec(db,
                   "DROP TABLE stats; CREATE TABLE stats (id INTEGER PRIMARY KEY, uid INTEGER, lesson TEXT, "
                   "date TEXT, \"right\" INTEGER, wrong INTEGER, min_played INTEGER);"
                   "INSERT INTO stats VALUES (1, 1, 'numbers', '2026-03-13', 1, 0, 1),"
                   "(2, 1, 'money', '2026-03-13', 2, 0, 1), (3, 1, 'time', '2026-03-13', 3, 0, 1);",
                   nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(db);
  CloudManager reopened(*app, cloud());
  EXPECT_EQ(reopened.getStats().size(), 3u);
  reopened.deleteStats(3);
  ASSERT_TRUE(reopened.addStatsFromSync(ResultRow{0, 1, "numbers", "2026-03-14", 4, 0, 1, false}));
  auto rows = reopened.getStats();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows.back().id, 4);
  EXPECT_EQ(rows.back().right, 4);
}

}  // namespace
}  // namespace lumora::test
