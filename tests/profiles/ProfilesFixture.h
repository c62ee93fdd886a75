#pragma once
// A headless engine with a fresh App over its own documents folder, the results module
// loaded, and the local time pinned to a known moment that moves with the virtual clock.
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/common/TempDir.h"
#include "app/App.h"
#include "app/core.h"
#include "app/fileHandler.h"
#include "engine/core/Engine.h"
#include "engine/core/LaunchOptions.h"
#include "engine/data/LocalTime.h"
#include "engine/headless/TestDriver.h"
#include "records/profile.h"
#include "records/stats.h"
#include "toolkit/qel.h"

namespace lumora::test {

struct ProfilesFixture {
  // 2026-03-14 10:00:00 local time.
  static std::int64_t morning() { return *eng::LocalTime::fromLocal(2026, 3, 14, 10, 0, 0); }

  explicit ProfilesFixture(int width = 1200, int height = 800) {
    eng::LaunchOptions launch;
    launch.width = width;
    launch.height = height;
    launch.seed = 5;
    driver = std::make_unique<eng::TestDriver>(eng::TestDriver::Setup{}, launch);
    AppOptions options;
    options.documentsDir = dir.path().string();
    app = std::make_unique<App>(driver->engine(), options);
    engine().service<eng::LocalTime>().pin(morning(), &engine().clock());
    // The results module: the hub's once it holds one, else one of our own.
    if (!app->qel.attachedStats()) ownStats = std::make_unique<Stats>(*app, *app->core.profile);
  }
  ~ProfilesFixture() {
    ownStats.reset();
    app.reset();  // before the engine it listens to
    driver.reset();
  }

  eng::Engine& engine() { return driver->engine(); }
  FileHandler& settings() { return app->fileHandler; }
  Stats& stats() { return *app->qel.attachedStats(); }
  Profile& profile() { return *app->core.profile; }
  std::filesystem::path dbFile() const { return dir.path() / "data.db"; }
  std::string text(const std::string& key) { return settings().getValue(key).text(); }
  void name(int slot, const std::string& n) { settings().setValue("profile_name_" + std::to_string(slot), n); }

  // Runs SQL on data.db with SQLite itself; the first column of every row as text.
  std::vector<std::string> column(const std::string& sql) {
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open(dbFile().c_str(), &db) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
          const unsigned char* t = sqlite3_column_text(st, 0);
          out.push_back(t ? reinterpret_cast<const char*>(t) : "NULL");
        }
      }
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
  }
  bool exec(const std::string& sql) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(dbFile().c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
  }

  TempDir dir;
  std::unique_ptr<eng::TestDriver> driver;
  std::unique_ptr<App> app;
  std::unique_ptr<Stats> ownStats;
};

}  // namespace lumora::test
