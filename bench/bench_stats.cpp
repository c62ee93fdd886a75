// Time of one recorded answer, qel.statsAdd(key, "correct"), on a results database that
// already holds 100,000 rows (30 children, 24 lessons, a year of days). Reports the median
// and the 99th percentile of single calls. The answer's newest-row lookup is cheap even
// without the (uid, lesson, date) index, since the row it wants is the last one; the index
// pays for itself in the star rule, which the menu runs for its 24 tiles at every show
// (BM_MenuStars, with and without it).
//
// The answers are timed with the database at synchronous = NORMAL (what the app sets in WAL
// mode) and at FULL, on a quiet disk and under another job's disk load (a thread writing 4 MB
// blocks to a file in the same folder and syncing each one, the way a backup or a compiler
// would).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <thread>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/core.h"
#include "engine/core/Engine.h"
#include "engine/core/LaunchOptions.h"
#include "engine/data/LocalTime.h"
#include "engine/headless/TestDriver.h"
#include "records/profile.h"
#include "records/stats.h"
#include "toolkit/qel.h"

namespace {

using namespace lumora;

constexpr int kRows = 100000;

// Fills data.db with kRows rows in one transaction, through SQLite directly.
void fill(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO stats (uid, lesson, date, \"right\", wrong, min_played, sync) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?)",
                     -1, &st, nullptr);
  const auto& lessons = lessonTable();
  for (int i = 0; i < kRows; ++i) {
    char date[16];
    std::snprintf(date, sizeof date, "2025-%02d-%02d", 1 + (i / 28) % 12, 1 + i % 28);
    sqlite3_bind_int(st, 1, 1 + i % 30);
    sqlite3_bind_text(st, 2, lessons[static_cast<size_t>(i) % lessons.size()].key, -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 3, date, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 4, i % 17);
    sqlite3_bind_int(st, 5, i % 5);
    sqlite3_bind_int(st, 6, 1 + i % 9);
    sqlite3_bind_int(st, 7, i % 2);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

struct Setup {
  explicit Setup(bool withIndex) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "lumora-bench-XXXXXX").string();
    dir = ::mkdtemp(tmpl.data());
    eng::LaunchOptions launch;
    driver = std::make_unique<eng::TestDriver>(eng::TestDriver::Setup{}, launch);
    AppOptions options;
    options.documentsDir = dir.string();
    app = std::make_unique<App>(driver->engine(), options);
    driver->engine().service<eng::LocalTime>().pin(*eng::LocalTime::fromLocal(2026, 3, 14, 10));
    if (!app->qel.attachedStats()) own = std::make_unique<Stats>(*app, *app->core.profile);
    fill(dir / "data.db");
    if (!withIndex) {
      sqlite3* db = nullptr;
      sqlite3_open((dir / "data.db").c_str(), &db);
      sqlite3_exec(db, "DROP INDEX IF EXISTS stats_child_lesson_date", nullptr, nullptr, nullptr);
      sqlite3_close(db);
    }
    app->core.profile->currentId = 7;
    app->qel.statsAdd("numbers", "played");
  }
  ~Setup() {
    own.reset();
    app.reset();
    driver.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path dir;
  std::unique_ptr<eng::TestDriver> driver;
  std::unique_ptr<App> app;
  std::unique_ptr<Stats> own;
};

// Another job's writes on the same disk while it lives: 4 MB blocks, each synced.
class DiskLoad {
 public:
  explicit DiskLoad(const std::filesystem::path& dir) : file_(dir / "other-job.bin") {
    worker_ = std::thread([this] {
      std::string block(4u << 20, 'x');
      while (!stop_) {
        FILE* f = std::fopen(file_.c_str(), "wb");
        if (!f) return;
        for (int i = 0; i < 8 && !stop_; ++i) {
          std::fwrite(block.data(), 1, block.size(), f);
          std::fflush(f);
          ::fsync(::fileno(f));
        }
        std::fclose(f);
      }
    });
  }
  ~DiskLoad() {
    stop_ = true;
    worker_.join();
    std::error_code ec;
    std::filesystem::remove(file_, ec);
  }

 private:
  std::filesystem::path file_;
  std::atomic<bool> stop_{false};
  std::thread worker_;
};

enum class Sync { Normal, Full };
enum class Disk { Quiet, Loaded };

void runAnswers(benchmark::State& state, bool withIndex, Sync sync = Sync::Normal, Disk disk = Disk::Quiet) {
  Setup s(withIndex);
  Stats* stats = s.app->qel.attachedStats();
  if (!stats) stats = s.own.get();
  if (sync == Sync::Full) stats->database().exec("PRAGMA synchronous=FULL");
  auto mode = stats->database().queryRow("PRAGMA synchronous");
  state.SetLabel(std::string(mode && mode->size() > 0 && mode->getInt(0) == 2 ? "FULL" : "NORMAL") +
                 (disk == Disk::Loaded ? ", disk under load" : ", quiet disk"));
  std::unique_ptr<DiskLoad> load;
  if (disk == Disk::Loaded) load = std::make_unique<DiskLoad>(s.dir);
  std::vector<double> us;
  us.reserve(20000);
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    s.app->qel.statsAdd("numbers", "correct");
    auto t1 = std::chrono::steady_clock::now();
    double d = std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(d);
    us.push_back(d * 1e6);
  }
  std::sort(us.begin(), us.end());
  if (!us.empty()) {
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
  }
}

// The menu's stars: the star rule for each of the 24 tiles of one child.
void runMenuStars(benchmark::State& state, bool withIndex) {
  Setup s(withIndex);
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    double sum = 0;
    for (const auto& l : lessonTable()) sum += s.app->getStarsSpecificLesson(7, l.key);
    benchmark::DoNotOptimize(sum);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
}

void BM_StatsAddCorrect(benchmark::State& state) { runAnswers(state, true); }
void BM_StatsAddCorrect_Full(benchmark::State& state) { runAnswers(state, true, Sync::Full); }
void BM_StatsAddCorrect_DiskLoad(benchmark::State& state) { runAnswers(state, true, Sync::Normal, Disk::Loaded); }
void BM_StatsAddCorrect_Full_DiskLoad(benchmark::State& state) { runAnswers(state, true, Sync::Full, Disk::Loaded); }
void BM_MenuStars(benchmark::State& state) { runMenuStars(state, true); }
void BM_MenuStars_NoIndex(benchmark::State& state) { runMenuStars(state, false); }
void BM_StatsAddCorrect_NoIndex(benchmark::State& state) { runAnswers(state, false); }

BENCHMARK(BM_StatsAddCorrect)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_StatsAddCorrect_Full)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_StatsAddCorrect_DiskLoad)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_StatsAddCorrect_Full_DiskLoad)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_StatsAddCorrect_NoIndex)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_MenuStars)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_MenuStars_NoIndex)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
