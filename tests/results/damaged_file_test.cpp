// A data.db that cannot serve at start is never changed: it is kept aside under its own name,
// with its log files, a new one takes the results from then on, and the grown-ups are told
// once, on their page.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "ResultsFixture.h"
#include "app/grownups.h"
#include "engine/native/NativeUi.h"

namespace lumora::test {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A results file with a few hundred rows, made with SQLite itself and checkpointed.
void goodFile(const fs::path& docs) {
  std::string sql =
      "CREATE TABLE stats (id INTEGER PRIMARY KEY, uid INTEGER, lesson TEXT, date TEXT, \"right\" INTEGER, "
      "wrong INTEGER, min_played INTEGER); BEGIN;";
  for (int i = 0; i < 400; ++i) {
    sql += "INSERT INTO stats (uid, lesson, date, \"right\", wrong, min_played) VALUES (1, 'numbers', "
           "'2025-01-01', " + std::to_string(i) + ", 1, 2);";
  }
  sql += "COMMIT;";
  ASSERT_TRUE(rawExec(docs / "data.db", sql));
}

// The names in the folder that start with "data.db.damaged-".
std::vector<std::string> keptFiles(const fs::path& docs) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(docs)) {
    std::string name = e.path().filename().string();
    if (name.rfind("data.db.damaged-", 0) == 0) out.push_back(name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(DamagedResultsFile, IsKeptAsideAndANewOneTakesTheResults) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> damage;
    bool damaged;
    bool withLog = false;  // a -wal file lies beside it
  };
  const Case cases[] = {
      {"a sound file", [](const fs::path& d) { goodFile(d); }, false},
      {"an empty file (a new database)", [](const fs::path& d) { std::ofstream(d / "data.db"); }, false},
      {"truncated",
       [](const fs::path& d) {
         goodFile(d);
         fs::resize_file(d / "data.db", 1500);
       },
       true},
      {"random bytes",
       [](const fs::path& d) {
         std::ofstream out(d / "data.db", std::ios::binary);
         std::uint32_t x = 12345;
         for (int i = 0; i < 8192; ++i) out.put(static_cast<char>((x = x * 1103515245 + 12345) >> 24));
         std::ofstream(d / "data.db-wal", std::ios::binary) << "not a log";
       },
       true, true},
      {"a damaged page",
       [](const fs::path& d) {
         goodFile(d);
         std::fstream f(d / "data.db", std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(4096 + 8);  // inside the second page, past its header
         for (int i = 0; i < 3000; ++i) f.put(static_cast<char>(0xA5));
       },
       true},
      {"a table of another shape",
       [](const fs::path& d) { ASSERT_TRUE(rawExec(d / "data.db", "CREATE TABLE stats (name TEXT, score REAL)")); },
       true},
      {"a folder in its place", [](const fs::path& d) { fs::create_directory(d / "data.db"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string before;
    ResultsFixture f(ResultsFixture::morning(), [&](const fs::path& docs) {
      c.damage(docs);
      if (fs::is_regular_file(docs / "data.db")) before = slurp(docs / "data.db");
    });
    auto kept = keptFiles(f.dir.path());
    if (!c.damaged) {
      EXPECT_TRUE(kept.empty());
      EXPECT_FALSE(f.stats().damagedFileNotice());
      continue;
    }
    // Kept unchanged, with its log beside it, under a dated name.
    std::vector<std::string> want;
    ASSERT_FALSE(kept.empty());
    want.push_back(kept[0]);
    if (c.withLog) want.push_back(kept[0] + "-wal");
    EXPECT_EQ(kept, want);
    if (!before.empty()) EXPECT_EQ(slurp(f.dir.path() / kept[0]), before);
    EXPECT_EQ(f.stats().damagedFileNotice(), kept[0]);

    // The new file takes the child's results.
    f.show("numbers");
    f.stats().startLesson("numbers");
    f.stats().addStat("numbers", "correct");
    ASSERT_EQ(f.rows().size(), 1u);
    EXPECT_EQ(f.rows()[0][3], "1");

    // The grown-ups' page tells of it once, naming the kept file.
    f.app->core.grownups->showParentsView();
    auto& ui = f.engine().service<eng::NativeUi>();
    ASSERT_EQ(ui.alertCount(), 1u);
    EXPECT_NE(f.driver->dumpJson().find(kept[0]), std::string::npos) << "the message names the kept file";
    ASSERT_TRUE(ui.pressAlertButton(ui.topAlert(), 1));
    EXPECT_FALSE(f.stats().damagedFileNotice());
    f.app->core.back();
    f.app->core.grownups->showParentsView();
    EXPECT_EQ(ui.alertCount(), 0u);
  }
}

// A second damaged file a moment later never lands on the first one kept.
TEST(DamagedResultsFile, AKeptFileIsNeverOverwritten) {
  ScratchDir dir;
  auto start = [&] {
    std::ofstream(dir.path() / "data.db", std::ios::binary) << std::string(5000, 'x');
    ResultsFixture f(ResultsFixture::morning(), [&](const fs::path& docs) {
      fs::copy_file(dir.path() / "data.db", docs / "data.db");
      for (const auto& e : fs::directory_iterator(dir.path())) {
        if (e.path().filename().string().rfind("data.db.damaged-", 0) == 0) fs::copy_file(e.path(), docs / e.path().filename());
      }
    });
    for (const auto& name : keptFiles(f.dir.path())) {
      if (!fs::exists(dir.path() / name)) fs::copy_file(f.dir.path() / name, dir.path() / name);
    }
    return keptFiles(f.dir.path()).size();
  };
  EXPECT_EQ(start(), 1u);
  EXPECT_EQ(start(), 2u);
}

}  // namespace
}  // namespace lumora::test
