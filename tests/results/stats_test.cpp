// Result rows: plays, answers and minutes recorded through qel.statsAdd, the outbox flag,
// the services of the sync and the profiles, the first-start import, and the file itself.
#include <gtest/gtest.h>

#include "ResultsFixture.h"
#include "app/lesson.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace lumora::test {
namespace {

// The fields are child, lesson, date, right, wrong, minutes and sync flag, the order that rows()
// returns. A start already counts as one minute, so a new row holds 1 there.
const RawRow kFreshRow = {"1", "numbers", "2026-03-14", "0", "0", "1", "0"};

TEST(ResultsFile, CreatesBothTablesWithTheirLaterColumns) {
  ResultsFixture fx;
  auto cols = [&](const char* table) {
    std::vector<std::string> names;
    // SQLite returns one row for each column of the table, with the column's name in the second
    // field.
    for (const auto& r : rawQuery(fx.dbFile(), std::string("PRAGMA table_info(") + table + ")"))
      names.push_back(r[1]);
    return names;
  };
  EXPECT_EQ(cols("stats"),
            (std::vector<std::string>{"id", "uid", "lesson", "date", "right", "wrong", "min_played", "sync"}));
  EXPECT_EQ(cols("stickers"),
            (std::vector<std::string>{"id", "uid", "image", "x", "y", "sprite", "ord", "page", "reward"}));
}

TEST(ResultsFile, AnOlderFileGainsTheSyncColumnWithZeroAndKeepsWorkingAtEveryStart) {
  // The callback gets the documents folder and puts an older data.db there before the fixture
  // opens it. That file has no sync column and no page or reward column.
  ResultsFixture fx(ResultsFixture::morning(), [](const std::filesystem::path& docs) {
    ASSERT_TRUE(rawExec(docs / "data.db",
                        "CREATE TABLE stats (id INTEGER PRIMARY KEY, uid INTEGER, lesson TEXT, date TEXT, "
                        "right INTEGER, wrong INTEGER, min_played INTEGER);"
                        "INSERT INTO stats (uid, lesson, date, right, wrong, min_played) "
                        "VALUES (1, 'time', '2020-01-02', 3, 4, 5);"
                        "CREATE TABLE stickers (id INTEGER PRIMARY KEY, uid INTEGER, image TEXT, x TEXT, "
                        "y INTEGER, sprite INTEGER, ord INTEGER);"
                        "INSERT INTO stickers (uid, image, x, y, sprite, ord) VALUES (1, 'lion', '5', 6, 1, 1);"));
  });
  EXPECT_EQ(fx.rows(), (std::vector<RawRow>{{"1", "time", "2020-01-02", "3", "4", "5", "0"}}));
  auto stickers = fx.stats().getStickers(1);
  ASSERT_EQ(stickers.size(), 1u);
  // The old sticker has no page of its own and is read as being on page 1.
  EXPECT_EQ(stickers[0].page, 1);

  // A second start finds both columns there and adds nothing: no statement fails, nothing is
  // lost.
  std::vector<std::string> log;
  // The sink writes into a local vector, so it has to be taken off again before that vector goes
  // out of scope.
  eng::setLogSink([&log](const std::string& line) { log.push_back(line); });
  // The first Stats object is released before attach() opens the same file again, which makes this
  // a second start on a file that already has the new columns.
  fx.ownStats.reset();
  fx.attach();
  eng::setLogSink(nullptr);
  // SQLite reports "duplicate column" when a column is added that already exists, so this text in
  // the log would mean that the second start tried to add one again.
  for (const auto& line : log) EXPECT_EQ(line.find("duplicate column"), std::string::npos) << line;
  fx.show("numbers");
  fx.qel().statsAdd("numbers", "played");
  EXPECT_EQ(fx.rows().size(), 2u);
}

TEST(StatsAdd, PlayedStartsARowAndAnswersCountOnIt) {
  ResultsFixture fx;
  fx.show("numbers");
  fx.qel().statsAdd("numbers", "played");
  EXPECT_EQ(fx.rows(), std::vector<RawRow>{kFreshRow});

  fx.qel().statsAdd("numbers", "correct");
  fx.qel().statsAdd("numbers", "correct");
  fx.qel().statsAdd("numbers", "wrong");
  fx.qel().statsAdd("numbers", "skipped");  // any other kind records nothing
  EXPECT_EQ(fx.rows(), (std::vector<RawRow>{{"1", "numbers", "2026-03-14", "2", "1", "1", "0"}}));
}

TEST(StatsAdd, AnAnswerWithoutAStartOfThatChildLessonAndDayChangesNothing) {
  ResultsFixture fx;
  fx.show("numbers");
  // An answer updates an existing row and does not create one. The row must match the child, the
  // lesson and the day, and the calls below miss it first by lesson and then by child.
  fx.qel().statsAdd("numbers", "correct");
  EXPECT_TRUE(fx.rows().empty());

  fx.qel().statsAdd("numbers", "played");
  fx.qel().statsAdd("facts", "correct");  // another lesson
  fx.setChild(2);
  fx.qel().statsAdd("numbers", "wrong");  // another child
  EXPECT_EQ(fx.rows(), std::vector<RawRow>{kFreshRow});
}

TEST(StatsAdd, MinutesCountEveryFullMinuteWhileTheSceneStaysCurrent) {
  struct Case {
    double stayMs;
    const char* minutes;
  };
  // The start counts 1 and each full minute adds 1: 59 s give 1, 60.5 s and 119 s both give 2, and
  // 180.5 s give 1 + 3 = 4.
  for (const Case& c : {Case{59000, "1"}, Case{60500, "2"}, Case{119000, "2"}, Case{180500, "4"}}) {
    ResultsFixture fx;
    fx.show("numbers");
    fx.qel().statsAdd("numbers", "played");
    fx.driver->advance(c.stayMs);
    fx.show("selectLevel");
    // Five more minutes would show up in the row if the count went on. The first tick after the
    // change finds another scene and ends it.
    fx.driver->advance(300000);  // nothing more once another scene was current
    ASSERT_EQ(fx.rows().size(), 1u);
    EXPECT_EQ(fx.rows()[0][5], c.minutes) << "stayed " << c.stayMs << " ms";
    EXPECT_FALSE(fx.stats().minuteCountRunning());
  }
}

TEST(StatsAdd, AMinuteFoundOnAnotherSceneEndsTheCountForGood) {
  ResultsFixture fx;
  fx.show("numbers");
  fx.qel().statsAdd("numbers", "played");
  fx.driver->advance(30000);
  fx.show("facts");
  fx.driver->advance(40000);  // the first minute fires while "facts" is current
  fx.show("numbers");         // back without a new start: not counted any more
  // A count that had survived the visit to "facts" would have added minutes in these 200 s.
  fx.driver->advance(200000);
  EXPECT_EQ(fx.rows()[0][5], "1");
}

TEST(StatsAdd, AnOverlayOverTheGameKeepsTheMinutesGoing) {
  ResultsFixture fx;
  fx.show("numbers");
  fx.qel().statsAdd("numbers", "played");
  auto overlay = std::make_shared<eng::Group>();
  // The overlay goes into its own layer and leaves the current scene as it was. 125 s hold two
  // full minutes, and with the one from the start that makes 3.
  fx.engine().overlayLayer().insert(overlay);
  fx.driver->advance(125000);
  EXPECT_EQ(fx.rows()[0][5], "3");
}

TEST(StatsAdd, ASecondStartTakesTheAnswersAndMinutesFromThenOn) {
  ResultsFixture fx;
  fx.show("numbers");
  fx.qel().statsAdd("numbers", "played");
  fx.qel().statsAdd("numbers", "correct");
  fx.driver->advance(30000);
  // The second start makes a new row and replaces the running minute count. The first count would
  // have ticked at 60 s, but the new one ticks at 90 s and adds to the second row, so the first
  // row keeps its single minute.
  fx.qel().statsAdd("numbers", "played");
  fx.qel().statsAdd("numbers", "wrong");
  fx.driver->advance(70000);  // 100 s after the first start, 70 s after the second
  EXPECT_EQ(fx.rows(), (std::vector<RawRow>{{"1", "numbers", "2026-03-14", "1", "0", "1", "0"},
                                           {"1", "numbers", "2026-03-14", "0", "1", "2", "0"}}));
}

TEST(StatsAdd, AfterMidnightAnswersFindNoRowButMinutesStayWithTheStartDay) {
  // The clock starts 30 s before midnight, so the day changes before the first minute is full.
  ResultsFixture fx(*eng::LocalTime::fromLocal(2026, 3, 14, 23, 59, 30));
  fx.show("numbers");
  fx.qel().statsAdd("numbers", "played");
  fx.driver->advance(45000);  // 00:00:15 on the 15th
  // This confirms that the local clock moves with the driver. Otherwise the answer below would
  // still find its row.
  ASSERT_EQ(fx.localTime().now().dateText(), "2026-03-15");
  fx.qel().statsAdd("numbers", "correct");
  // 45 s and 80 s make 125 s since the start, so two ticks are added to the first minute. They use
  // the date kept from the start, while the answer looks for the new day and finds no row.
  fx.driver->advance(80000);
  EXPECT_EQ(fx.rows(), (std::vector<RawRow>{{"1", "numbers", "2026-03-14", "0", "0", "3", "0"}}));
}

TEST(StatsAdd, AnswersCountIntoARunningLessonActivity) {
  ResultsFixture fx;
  Lesson& lesson = *fx.app->core.lesson;
  fx.show("numbers");
  fx.qel().statsAdd("numbers", "played");
  fx.qel().statsAdd("numbers", "correct");  // no activity yet
  // Answers go into the activity after both flags are set, so the one recorded above is not in the
  // totals. The later "played" adds nothing to them either.
  lesson.classKitInUse = true;
  lesson.fromClasskit = true;
  fx.qel().statsAdd("numbers", "correct");
  fx.qel().statsAdd("numbers", "correct");
  fx.qel().statsAdd("numbers", "wrong");
  fx.qel().statsAdd("numbers", "played");
  EXPECT_EQ(lesson.ckRight, 2);
  EXPECT_EQ(lesson.ckWrong, 1);
}

// ---- The outbox flag ----

struct OutboxFake {
  // Both flags are read at the time of the call, so a test can change them after install().
  bool linked = true;
  bool accepts = true;
  std::vector<StatsWrite> writes;
  void install(Stats& s) {
    // The hooks hold a pointer to this object, so it must stay alive and in place for as long as
    // Stats may call them.
    s.canSendStats = [this] { return linked; };
    s.mirrorWrite = [this](const StatsWrite& w) {
      // The write is noted before the answer is given, so writes counts what was offered,
      // including what was refused.
      writes.push_back(w);
      return accepts;
    };
  }
};

TEST(Outbox, ARowIsMarkedSyncedOnlyWhenTheOutboxTookItsInsert) {
  struct Case {
    bool linked, accepts, installMirror;
    const char* sync;
    size_t handed;
  };
  // A refused write is offered once and leaves the flag at 0. Without a link, or without a mirror
  // hook, nothing is offered and the row is still stored with 0.
  for (const Case& c : {Case{true, true, true, "1", 1}, Case{true, false, true, "0", 1},
                        Case{false, true, true, "0", 0}, Case{true, true, false, "0", 0}}) {
    ResultsFixture fx;
    OutboxFake outbox;
    outbox.linked = c.linked;
    outbox.accepts = c.accepts;
    outbox.install(fx.stats());
    // Assigning {} empties the hook, which stands for an outbox that was not set up.
    if (!c.installMirror) fx.stats().mirrorWrite = {};
    fx.show("numbers");
    fx.qel().statsAdd("numbers", "played");
    EXPECT_EQ(fx.rows()[0][6], c.sync) << "linked " << c.linked << " accepts " << c.accepts;
    EXPECT_EQ(outbox.writes.size(), c.handed);
  }
}

TEST(Outbox, EveryWriteIsHandedOnAsTheSameStatementWithTheSameValues) {
  ResultsFixture fx;
  OutboxFake outbox;
  outbox.install(fx.stats());
  fx.show("numbers");
  fx.qel().statsAdd("numbers", "played");
  fx.qel().statsAdd("numbers", "correct");
  fx.qel().statsAdd("numbers", "wrong");
  // 61 s hold one full minute, which gives the fourth write. With the start, the two answers and
  // the direct init() there are five.
  fx.driver->advance(61000);
  fx.stats().init(3, "time", "2026-03-13", 15, 2, 0);

  ASSERT_EQ(outbox.writes.size(), 5u);
  EXPECT_NE(outbox.writes[0].sql.find("INSERT INTO stats"), std::string::npos);
  // The handed-on insert already carries sync 1 in its last value, although the row in the file
  // gets its 1 only when the outbox accepts.
  EXPECT_EQ(outbox.writes[0].values, (eng::SqlValues{1, "numbers", "2026-03-14", 0, 0, 1, 1}));
  for (int i : {1, 2, 3}) {
    EXPECT_NE(outbox.writes[i].sql.find("UPDATE stats"), std::string::npos);
    // An update carries just the key of the row. The amount is part of the statement, as the + 1
    // checked below.
    EXPECT_EQ(outbox.writes[i].values, (eng::SqlValues{1, "numbers", "2026-03-14"}));
  }
  EXPECT_NE(outbox.writes[1].sql.find("\"right\" + 1"), std::string::npos);
  EXPECT_NE(outbox.writes[2].sql.find("wrong + 1"), std::string::npos);
  EXPECT_NE(outbox.writes[3].sql.find("min_played + 1"), std::string::npos);
  // init() takes minutes before right and wrong, while the statement lists them last: 15, 2, 0
  // arrive as 2, 0, 15. The trailing 1 is the sync flag again.
  EXPECT_EQ(outbox.writes[4].values, (eng::SqlValues{3, "time", "2026-03-13", 2.0, 0.0, 15.0, 1}));

  // An update that finds no row is not handed on.
  fx.qel().statsAdd("facts", "correct");
  EXPECT_EQ(outbox.writes.size(), 5u);
}

TEST(Outbox, GetStatsToSyncMarksOnlyTheRowsTheOutboxTook) {
  ResultsFixture fx;
  fx.show("numbers");
  // No outbox is installed in this test, so both rows start with the flag at 0 and are open for
  // syncing.
  fx.qel().statsAdd("numbers", "played");
  fx.setChild(2);
  fx.qel().statsAdd("numbers", "played");
  fx.qel().statsAdd("numbers", "correct");

  // The first copy fails: that row stays at 0 and is offered again.
  int calls = 0;
  auto taken = fx.stats().getStatsToSync([&](const ResultRow& r) { return ++calls != 1; });
  // The result holds just the rows that the callback accepted, here the one of child 2, and the
  // flags in the file follow the same answers.
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].uid, 2);
  EXPECT_EQ(taken[0].right, 1);
  EXPECT_EQ(fx.rows()[0][6], "0");
  EXPECT_EQ(fx.rows()[1][6], "1");

  // The row of child 2 is marked by now, so this pass returns the refused row of child 1 alone.
  taken = fx.stats().getStatsToSync([](const ResultRow&) { return true; });
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].uid, 1);
  EXPECT_EQ(taken[0].lesson, "numbers");
  EXPECT_EQ(taken[0].min_played, 1);

  calls = 0;
  // This callback would accept any row, so the empty result and the count of 0 show that it was
  // not called at all.
  EXPECT_TRUE(fx.stats().getStatsToSync([&](const ResultRow&) { return ++calls > 0; }).empty());
  EXPECT_EQ(calls, 0);
}

// ---- Services of the sync, the profiles and the import ----

TEST(ResultsServices, DeleteUserRemovesOnlyThatChildAndResetsItsBestStars) {
  ResultsFixture fx;
  fx.show("numbers");
  fx.setChild(2);
  fx.qel().statsAdd("numbers", "played");
  fx.setChild(3);
  fx.qel().statsAdd("numbers", "played");
  // The best is set by hand, because a start without answers earns no stars that the deletion
  // could reset.
  fx.settings().setValue("min_stars_2_numbers", 3.5);

  fx.stats().deleteUser(2);
  EXPECT_EQ(fx.rows(), (std::vector<RawRow>{{"3", "numbers", "2026-03-14", "0", "0", "1", "0"}}));
  // The key is set to 0 and not removed: a missing key would read as -1 here.
  EXPECT_EQ(fx.settings().getValue("min_stars_2_numbers", -1).numberOr(-1), 0);

  fx.stats().deleteUser(7);  // a child without rows still has its 24 keys set to 0
  for (const auto& l : lessonTable())
    EXPECT_EQ(fx.settings().getValue(std::string("min_stars_7_") + l.key, -1).numberOr(-1), 0) << l.key;
}

TEST(ResultsServices, IsFreshStartUntilAnyChildHasAnyRow) {
  ResultsFixture fx;
  EXPECT_TRUE(fx.stats().isFreshStart());
  // A child with another number is used, so a check that looked at child 1 alone would fail this
  // test.
  fx.setChild(17);
  fx.show("facts");
  fx.qel().statsAdd("facts", "played");
  EXPECT_FALSE(fx.stats().isFreshStart());
}

TEST(ResultsServices, TheFirstStartImportWritesTheOlderCountersAsRowsOfYesterday) {
  ResultsFixture fx;
  // Three plays become 15 minutes, five for each. "time" has plays but no answers and gets no row,
  // while "facts" has answers but no plays and gets a row with 0 minutes.
  fx.settings().setValue("numbers_played", 3);
  fx.settings().setValue("numbers_correct", 2);
  fx.settings().setValue("time_played", 7);  // no answers: no row
  fx.settings().setValue("facts_wrong", 4);
  // The hub takes today from this hook and not from the test clock. The day before 1 March 2026 is
  // 28 February, so the month change is covered too.
  fx.app->core.localToday = [] { return std::chrono::year_month_day{std::chrono::year{2026} / 3 / 1}; };
  // The hub keeps what it imports until the results module takes it.
  fx.app->core.setImportTarget(&fx.stats());
  fx.app->core.init(fx.app->games);
  fx.app->core.setImportTarget(nullptr);
  EXPECT_EQ(fx.rows(), (std::vector<RawRow>{{"1", "numbers", "2026-02-28", "2", "0", "15", "0"},
                                           {"1", "facts", "2026-02-28", "0", "4", "0", "0"}}));
}

TEST(ResultsServices, HandedOverImportRowsLandInTheTable) {
  ResultsFixture fx;
  PendingImport pending;
  // PendingImport takes the same arguments in the same order as Stats::init() and holds the row
  // until handOver() passes it on: 10 minutes, 5 right, 1 wrong.
  pending.init(1, "money", "2026-03-13", 10, 5, 1);
  pending.handOver(fx.stats());
  EXPECT_EQ(fx.rows(), (std::vector<RawRow>{{"1", "money", "2026-03-13", "5", "1", "10", "0"}}));
}

// ---- End to end, against the file ----

TEST(ResultsFile, ARunsPlaysAnswersAndMinutesAreInTheFileAfterTheExitEvent) {
  ResultsFixture fx;
  fx.setChild(4);
  fx.show("numbers");
  fx.qel().statsAdd("numbers", "played");
  // i % 3 == 2 holds for 2 and 5, so the seven answers are five right and two wrong.
  for (int i = 0; i < 7; ++i) fx.qel().statsAdd("numbers", i % 3 == 2 ? "wrong" : "correct");
  // One full minute passes, which with the one from the start gives 2. The single second on
  // "facts" further down adds none.
  fx.driver->advance(65000);
  fx.show("selectLevel");
  fx.show("facts");
  fx.qel().statsAdd("facts", "played");
  fx.qel().statsAdd("facts", "wrong");
  fx.driver->advance(1000);

  // The event is only queued here; the following step delivers it, and Stats closes its file in
  // response.
  fx.engine().input().injectSystem(eng::SystemEventType::ApplicationExit);
  fx.driver->step();
  EXPECT_FALSE(fx.stats().isOpen());

  // The file is read directly after Stats has closed it, so the values come from the disk and not
  // from anything held in memory. No outbox was installed, so both sync flags are 0.
  EXPECT_EQ(rawQuery(fx.dbFile(), "SELECT id, uid, lesson, date, \"right\", wrong, min_played, sync FROM stats "
                                  "ORDER BY id"),
            (std::vector<RawRow>{{"1", "4", "numbers", "2026-03-14", "5", "2", "2", "0"},
                                 {"2", "4", "facts", "2026-03-14", "0", "1", "1", "0"}}));
}

}  // namespace
}  // namespace lumora::test
