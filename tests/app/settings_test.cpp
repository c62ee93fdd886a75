// The settings store: one table of read/write/restart sequences, plus the safety rules
// (unreadable files are kept, writes are atomic, unsafe keys are refused).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "tests/common/TempDir.h"
#include "tests/crash/CrashHarness.h"
#include "app/fileHandler.h"
#include "engine/core/Log.h"
#include "engine/files/DiskOps.h"

namespace lumora {

void PrintTo(const SettingValue& v, std::ostream* os) {
  switch (v.kind()) {
    case SettingValue::Kind::None: *os << "<no value>"; break;
    case SettingValue::Kind::Bool: *os << "bool " << v.text(); break;
    case SettingValue::Kind::Number: *os << "number " << v.text(); break;
    case SettingValue::Kind::Text: *os << "text \"" << v.text() << "\""; break;
  }
}

namespace {

using test::TempDir;
namespace fs = std::filesystem;

// Captures log lines for the life of the object.
struct LogCapture {
  std::vector<std::string> lines;
  LogCapture() { eng::setLogSink([this](const std::string& l) { lines.push_back(l); }); }
  ~LogCapture() { eng::setLogSink(nullptr); }
  bool contains(const std::string& part) const {
    for (auto& l : lines) {
      if (l.find(part) != std::string::npos) return true;
    }
    return false;
  }
};

struct Step {
  enum Op { Get, Set, Restart, RemoveFile } op;
  SettingValue arg;                    // Get: the default; Set: the value
  SettingValue expect;                 // Get: what comes back
  std::optional<std::string> fileAfter;  // the key file's content after the step, when checked
};

struct Case {
  const char* name;
  const char* key;
  std::optional<std::string> initialFile;  // the key file before the first step
  std::vector<Step> steps;
};

Step get(SettingValue def, SettingValue expect, std::optional<std::string> file = std::nullopt) {
  return {Step::Get, std::move(def), std::move(expect), std::move(file)};
}
Step set(SettingValue value, std::optional<std::string> file = std::nullopt) {
  return {Step::Set, std::move(value), {}, std::move(file)};
}
Step restart() { return {Step::Restart, {}, {}, std::nullopt}; }
Step removeFile() { return {Step::RemoveFile, {}, {}, std::nullopt}; }

const SettingValue none{};

const std::vector<Case> kCases = {
    {"fresh boolean default is written and cached", "mute", std::nullopt,
     {get(false, false, "false"), get(true, false, "false")}},
    {"first read's text default wins for good", "fact_max3", std::nullopt,
     {get("15", "15", "15"), get("25", "15", "15"), restart(), get("25", "15")}},
    {"no default writes nil, then reads as the text nil", "odd_key", std::nullopt,
     {get(none, none, "nil"), get(none, "nil"), restart(), get(none, "nil"), get(3, "nil")}},
    {"after a restart a number default replaces nil", "odd_key", std::nullopt,
     {get(none, none, "nil"), restart(), get(10, 10, "nil"), get(none, 10)}},
    {"a number set in the run stays a number, after a restart it is text", "exp_1", std::nullopt,
     {set(5, "5"), get(10, 5), restart(), get(10, "5")}},
    {"a boolean set reads as a boolean before and after a restart", "flag", std::nullopt,
     {set(true, "true"), get(false, true), restart(), get(false, true)}},
    {"trailing CR LF is dropped and true becomes a boolean", "k", "true\r\n", {get(none, true)}},
    {"a leading space keeps it text", "k", " true", {get(false, " true")}},
    {"an empty file with a number default gives the number and stays empty", "k", "",
     {get(0, 0, ""), restart(), get(false, "", "")}},
    {"a nil file with a number default gives the number", "k", "nil", {get(10, 10, "nil")}},
    {"a nil file with another default gives the text nil", "k", "nil\n", {get("x", "nil", "nil\n")}},
    {"line breaks of a set text stay within the run only", "note", std::nullopt,
     {set("abc\n\n", "abc\n\n"), get(none, "abc\n\n"), restart(), get(none, "abc")}},
    {"inner and leading line breaks stay", "k", "\na\r\nb\n\r\n", {get(none, "\na\r\nb")}},
    {"a text default of true comes back as a boolean at once", "k", std::nullopt,
     {get("true", true, "true"), get("false", true)}},
    {"the text false set comes back as the boolean false", "k", std::nullopt,
     {set("false", "false"), get(true, false)}},
    {"a cached false answers without reading the disk", "k", std::nullopt,
     {set(false), removeFile(), get(true, false)}},
    {"number text forms", "n", std::nullopt,
     {set(10, "10"), set(2.5, "2.5"), set(-1, "-1"), set(1e20, "100000000000000000000"), set(0.1, "0.1"),
      set(-0.0, "0")}},
    {"a stored file value wins over the default", "k", "7", {get(3, "7"), get(3, "7")}},
    {"every set writes, also an unchanged value", "k", std::nullopt,
     {set("a", "a"), removeFile(), set("a", "a")}},
};

class SettingsTable : public ::testing::TestWithParam<Case> {};

TEST_P(SettingsTable, Sequence) {
  const Case& c = GetParam();
  TempDir dir;
  const std::string file = std::string(c.key) + ".txt";
  if (c.initialFile) dir.write(file, *c.initialFile);
  auto store = std::make_unique<FileHandler>(dir.path());
  int n = 0;
  for (const Step& step : c.steps) {
    SCOPED_TRACE("step " + std::to_string(++n));
    switch (step.op) {
      case Step::Get: EXPECT_EQ(store->getValue(c.key, step.arg), step.expect); break;
      case Step::Set: store->setValue(c.key, step.arg); break;
      case Step::Restart: store = std::make_unique<FileHandler>(dir.path()); break;
      case Step::RemoveFile: fs::remove(dir / file); break;
    }
    if (step.fileAfter) {
      store->flushPendingDefaults();  // as after the idle frames that write read defaults
      EXPECT_EQ(dir.read(file), *step.fileAfter);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return "case" + std::to_string(info.index);
                         });

TEST(SettingValue, Readings) {
  // As text.
  EXPECT_EQ(SettingValue(true).text(), "true");
  EXPECT_EQ(SettingValue("true").text(), "true");
  EXPECT_EQ(SettingValue().text(), "nil");
  // As a number.
  EXPECT_EQ(SettingValue("12").number(), 12);
  EXPECT_EQ(SettingValue(4).number(), 4);
  EXPECT_EQ(SettingValue(true).number(), std::nullopt);
  EXPECT_EQ(SettingValue().number(), std::nullopt);
  // Compared with a boolean: only a boolean matches.
  EXPECT_TRUE(SettingValue(true).is(true));
  EXPECT_FALSE(SettingValue("true").is(true));
  // As a condition: only false and no value fail.
  EXPECT_FALSE(SettingValue(false).condition());
  EXPECT_FALSE(SettingValue().condition());
  EXPECT_TRUE(SettingValue("").condition());
  EXPECT_TRUE(SettingValue(0).condition());
}

TEST(SettingValue, ParseNumber) {
  struct P { const char* text; std::optional<double> n; };
  const P cases[] = {{"5", 5},       {" 5 ", 5},       {"2.5", 2.5},         {"-1", -1},  {"+3", 3},
                     {".5", 0.5},    {"1e3", 1000},    {"", std::nullopt},   {"abc", std::nullopt},
                     {"5abc", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt},
                     {"-inf", std::nullopt}, {"0x10", std::nullopt}, {"1e999", std::nullopt},
                     {"- 5", std::nullopt}};
  for (const P& p : cases) EXPECT_EQ(parseNumber(p.text), p.n) << "\"" << p.text << "\"";
}

TEST(FileHandlerSafety, UnreadableKeyFileIsKeptAndTheDefaultServesTheRun) {
  TempDir dir;
  // A folder where the key's file should be cannot be read as a file, whoever runs the test.
  fs::create_directory(dir / "exp_2.txt");
  dir.write("exp_2.txt/keep", "x");
  LogCapture log;
  FileHandler store(dir.path());
  EXPECT_EQ(store.getValue("exp_2", 10), 10);
  EXPECT_EQ(store.getValue("exp_2", 11), 10);  // cached for the run
  EXPECT_TRUE(fs::is_directory(dir / "exp_2.txt"));
  EXPECT_EQ(dir.read("exp_2.txt/keep"), "x");
  EXPECT_TRUE(log.contains("cannot read"));

  // A plain file without read permission (only meaningful when not running as root).
  if (::geteuid() != 0) {
    dir.write("locked.txt", "precious");
    ::chmod((dir / "locked.txt").c_str(), 0);
    FileHandler other(dir.path());
    EXPECT_EQ(other.getValue("locked", "fallback"), "fallback");
    ::chmod((dir / "locked.txt").c_str(), 0600);
    EXPECT_EQ(dir.read("locked.txt"), "precious");
  }
}

TEST(FileHandlerSafety, WritesReplaceTheFileAtomically) {
  TempDir dir;
  FileHandler store(dir.path());
  store.setValue("exp_1", 5);
  // A second name for the old file: an in-place rewrite would change what it shows, a
  // rename of a new file over the name leaves it alone.
  fs::create_hard_link(dir / "exp_1.txt", dir / "witness");
  store.setValue("exp_1", 123456);
  EXPECT_EQ(dir.read("exp_1.txt"), "123456");
  EXPECT_EQ(dir.read("witness"), "5");
  // No temporary file is left behind.
  int entries = 0;
  for (auto& e : fs::directory_iterator(dir.path())) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 2);
}

TEST(FileHandlerSafety, KeysThatAreNotPlainFileNamesAreRefused) {
  TempDir dir;
  fs::create_directory(dir / "docs");
  fs::create_directory(dir / "docs" / "a");
  LogCapture log;
  FileHandler store(dir / "docs");
  const std::string bad[] = {"../evil", "a/b", "", "..", "a\\b", std::string("x\0y", 3), "/tmp/abs"};
  for (const auto& key : bad) {
    SCOPED_TRACE(key);
    EXPECT_EQ(store.getValue(key, 7), 7);
    store.setValue(key, 9);
    EXPECT_EQ(store.getValue(key, 7), 7);  // the refused set left nothing behind, not even in the cache
  }
  EXPECT_FALSE(dir.exists("evil.txt"));
  EXPECT_FALSE(dir.exists("docs/a/b.txt"));
  int entries = 0;
  for (auto& e : fs::recursive_directory_iterator(dir / "docs")) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1);  // only the folder "a" made above
  EXPECT_TRUE(log.contains("refused settings key"));
  // A dotted key that stays a plain name is fine.
  EXPECT_EQ(store.getValue("a.b", 1), 1);
  store.flushPendingDefaults();
  EXPECT_TRUE(dir.exists("docs/a.b.txt"));
}

TEST(FileHandlerSafety, FailedWriteKeepsTheValueForTheRun) {
  TempDir dir;
  FileHandler store(dir.path());
  fs::create_directory(dir / "busy.txt");  // the rename over a folder fails
  LogCapture log;
  store.setValue("busy", "new");
  EXPECT_EQ(store.getValue("busy", "d"), "new");
  EXPECT_TRUE(fs::is_directory(dir / "busy.txt"));
}

// A default written because its key was read is not synced (losing it to a power cut costs
// nothing: the next read writes it again); a value someone set is, file and folder. Both stay
// atomic, through a temporary file renamed over the target.
TEST(FileHandlerSafety, OnlyValuesSomeoneSetAreSynced) {
  TempDir dir;
  FileHandler store(dir.path());
  std::string ops;
  eng::setDiskOpHook([&](eng::DiskOp op, std::string_view) {
    ops += eng::diskOpName(op);
    ops += ";";
    return true;
  });
  struct Step {
    const char* what;
    std::function<void()> run;
    const char* ops;
  };
  const std::vector<Step> steps = {
      {"first read leaves its default pending", [&] { store.getValue("mute", false); }, ""},
      {"a cached read writes nothing", [&] { store.getValue("mute", true); }, ""},
      {"the pending default is written without a sync", [&] { store.flushPendingDefaults(); }, "write;rename;"},
      {"a set value is synced", [&] { store.setValue("mute", true); }, "write;sync;rename;sync folder;"},
      {"setting the default's own value is synced too", [&] { store.setValue("exp_1", 0); },
       "write;sync;rename;sync folder;"},
  };
  for (const auto& step : steps) {
    ops.clear();
    step.run();
    EXPECT_EQ(ops, step.ops) << step.what;
  }
  eng::setDiskOpHook({});
  // The unsynced default is a real stored value: a new store (a restart) reads it back.
  EXPECT_EQ(dir.read("mute.txt"), "true");
  store.getValue("volume", 7);
  store.flushPendingDefaults();
  FileHandler again(dir.path());
  EXPECT_EQ(again.getValue("volume", 3).number(), 7);
}

// A default stored because its key was read waits in memory: reads give it, nothing is on
// disk until the shell writes it (oldest first, a few at a time) or the store ends.
TEST(PendingDefaults, ReadsGiveThemAndTheyReachDiskOldestFirst) {
  TempDir dir;
  {
    FileHandler store(dir.path());
    EXPECT_EQ(store.getValue("k", "d"), "d");
    EXPECT_EQ(store.getValue("n"), none);
    EXPECT_EQ(store.getValue("a", 1), 1);
    EXPECT_FALSE(dir.exists("k.txt") || dir.exists("n.txt") || dir.exists("a.txt"));
    EXPECT_EQ(store.pendingDefaults(), 3);
    // A pending value reads as its file would: the first default holds, and a pending "nil"
    // gives way to a number default (or, with none, reads as the text nil).
    EXPECT_EQ(store.getValue("k", "x"), "d");
    EXPECT_EQ(store.getValue("n", 5), 5);
    FileHandler other(dir / "other");
    other.getValue("m");
    EXPECT_EQ(other.getValue("m"), "nil");

    EXPECT_EQ(store.writePendingDefaults(2), 2);
    EXPECT_EQ(dir.read("k.txt"), "d");
    EXPECT_EQ(dir.read("n.txt"), "nil");
    EXPECT_FALSE(dir.exists("a.txt"));
    EXPECT_EQ(store.writePendingDefaults(2), 1);
    EXPECT_EQ(dir.read("a.txt"), "1");
    EXPECT_EQ(store.writePendingDefaults(2), 0);

    store.getValue("late", true);  // still pending when the store ends
  }
  EXPECT_EQ(dir.read("late.txt"), "true");
}

// Whatever happens to a key after its default was read wins over the pending default: a set,
// a removal, a file that another part of the app wrote whole.
TEST(PendingDefaults, LaterSetsRemovalsAndFilesWinOverThem) {
  struct C {
    const char* what;
    std::function<void(FileHandler&, const TempDir&)> after;  // after getValue("k", "d")
    SettingValue inRun;                                      // getValue("k", "q") then
    const char* fileAfterFlush;
    SettingValue afterRestart;                               // getValue("k", "e") in a new store
  };
  const C cases[] = {
      {"a set", [](FileHandler& s, const TempDir&) { s.setValue("k", "v"); }, "v", "v", "v"},
      {"a removal", [](FileHandler& s, const TempDir&) { s.removeValue("k"); }, "q", "q", "q"},
      {"a removal, then the store ends", [](FileHandler& s, const TempDir&) { s.removeValue("k"); }, none,
       "<missing>", "e"},
      {"a set, then a removal", [](FileHandler& s, const TempDir&) { s.setValue("k", "v"); s.removeValue("k"); },
       none, "<missing>", "e"},
      {"a file written meanwhile", [](FileHandler&, const TempDir& d) { d.write("k.txt", "w"); }, "d", "w", "w"},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    {
      FileHandler store(dir.path());
      store.getValue("k", "d");
      c.after(store, dir);
      if (!c.inRun.isNone()) EXPECT_EQ(store.getValue("k", "q"), c.inRun);
      std::string ops;
      eng::setDiskOpHook([&](eng::DiskOp op, std::string_view) {
        ops += eng::diskOpName(op);
        return true;
      });
      store.flushPendingDefaults();
      eng::setDiskOpHook({});
      EXPECT_EQ(dir.read("k.txt"), c.fileAfterFlush);
      if (c.inRun.isNone() || c.inRun == SettingValue("d")) {
        EXPECT_EQ(ops, "");  // the default was dropped, or the file was left alone
      }
    }
    FileHandler again(dir.path());
    EXPECT_EQ(again.getValue("k", "e"), c.afterRestart);
  }
}

// The process stopped dead before any disk operation of a session that reads two keys, sets
// one and then writes the pending defaults: the value set is lost only if the stop came before
// its rename, a default is on disk whole or not at all, and a start again reads every key
// right and stores the lost defaults again.
TEST(PendingDefaults, ACrashBeforeTheirWriteLosesOnlyDefaults) {
  TempDir dir;
  const fs::path docs = dir / "docs";
  auto prepare = [&] {
    fs::remove_all(docs);
    fs::create_directories(docs);
  };
  auto session = [&] {
    FileHandler store(docs);
    store.getValue("a", 1);
    store.setValue("b", 2);
    store.getValue("c", "x");
    store.flushPendingDefaults();
  };
  prepare();
  std::string log;
  const int total = test::countDiskOps(session, &log);
  ASSERT_EQ(log, "WSRFWRWR");  // the set synced, then the two defaults without a sync
  for (int k = 1; k <= total; ++k) {
    SCOPED_TRACE("crash before operation " + std::to_string(k));
    prepare();
    ASSERT_EQ(test::runSession(session, k), test::SessionEnd::Crashed);
    const bool setDone = k > 3;  // its rename is operation 3
    EXPECT_EQ(dir.read("docs/b.txt"), setDone ? "2" : "<missing>");
    EXPECT_EQ(dir.read("docs/a.txt"), k > 6 ? "1" : "<missing>");
    EXPECT_EQ(dir.read("docs/c.txt"), "<missing>");
    {
      FileHandler again(docs);
      EXPECT_EQ(again.getValue("a", 1).number(), 1);
      EXPECT_EQ(again.getValue("b", 0).number(), setDone ? 2 : 0);
      EXPECT_EQ(again.getValue("c", "x"), "x");
    }
    EXPECT_EQ(dir.read("docs/a.txt"), "1");
    EXPECT_EQ(dir.read("docs/c.txt"), "x");
    int entries = 0;
    for (auto& e : fs::directory_iterator(docs)) entries += e.is_regular_file();
    EXPECT_EQ(entries, 3);  // no unfinished write left behind
  }
}

}  // namespace
}  // namespace lumora
