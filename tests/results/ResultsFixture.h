#pragma once
// A headless engine with a fresh App over its own documents folder, the results module
// attached to the toolkit, two plain game scenes and a plain menu scene, and the local time
// pinned to a known moment that moves with the virtual clock.
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/core.h"
#include "app/fileHandler.h"
#include "engine/core/Engine.h"
#include "engine/core/LaunchOptions.h"
#include "engine/data/LocalTime.h"
#include "engine/headless/TestDriver.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "records/profile.h"
#include "records/stats.h"
#include "toolkit/qel.h"
#include "tests/common/TempDir.h"

namespace lumora::test {

using ScratchDir = TempDir;

// One row of a query made with SQLite directly, every column as text ("NULL" for none).
using RawRow = std::vector<std::string>;

// Reads data.db with SQLite itself, not through the app's wrapper.
inline std::vector<RawRow> rawQuery(const std::filesystem::path& file, const std::string& sql) {
  std::vector<RawRow> out;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return out;
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      RawRow row;
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        const unsigned char* t = sqlite3_column_text(st, i);
        row.push_back(t ? reinterpret_cast<const char*>(t) : "NULL");
      }
      out.push_back(row);
    }
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

// Runs statements on a file with SQLite itself (to make older files or foreign rows).
inline bool rawExec(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
    sqlite3_close(db);
    return false;
  }
  bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

struct ResultsFixture {
  // 2026-03-14 10:00:00 local time.
  static std::int64_t morning() { return *eng::LocalTime::fromLocal(2026, 3, 14, 10, 0, 0); }

  // `prepare` runs on the empty documents folder before the app starts (an older data file).
  explicit ResultsFixture(std::int64_t pinAt = morning(),
                          const std::function<void(const std::filesystem::path&)>& prepare = {}) {
    if (prepare) prepare(dir.path());
    eng::LaunchOptions launch;
    launch.width = 1200;
    launch.height = 800;
    launch.seed = 11;
    driver = std::make_unique<eng::TestDriver>(eng::TestDriver::Setup{}, launch);
    AppOptions options;
    options.documentsDir = dir.path().string();
    app = std::make_unique<App>(driver->engine(), options);
    localTime().pin(pinAt, &engine().clock());
    for (const char* name : {"numbers", "facts", "selectLevel"}) {
      engine().scenes().registerScene(name, [] { return std::make_shared<eng::Scene>(); });
    }
    attach();
  }
  ~ResultsFixture() {
    ownStats.reset();
    app.reset();  // before the engine it listens to
    driver.reset();
  }

  // The results module the toolkit records into: the hub's when it holds one, else our own.
  void attach() {
    if (!app->qel.attachedStats()) ownStats = std::make_unique<Stats>(*app, *app->core.profile);
  }
  Stats& stats() { return *app->qel.attachedStats(); }
  QelLibrary& qel() { return app->qel; }
  eng::Engine& engine() { return driver->engine(); }
  eng::LocalTime& localTime() { return engine().service<eng::LocalTime>(); }
  FileHandler& settings() { return app->fileHandler; }
  std::filesystem::path dbFile() const { return dir.path() / "data.db"; }

  // Goes to a scene at once and runs a frame so it is current.
  void show(const std::string& scene) {
    engine().scenes().gotoScene(scene);
    driver->step();
  }
  void setChild(int slot) { app->core.profile->currentId = slot; }

  // The stats rows as uid, lesson, date, right, wrong, min_played, sync (by id).
  std::vector<RawRow> rows() {
    return rawQuery(dbFile(), "SELECT uid, lesson, date, \"right\", wrong, min_played, sync FROM stats ORDER BY id");
  }

  ScratchDir dir;
  std::unique_ptr<eng::TestDriver> driver;
  std::unique_ptr<App> app;
  std::unique_ptr<Stats> ownStats;
};

}  // namespace lumora::test
