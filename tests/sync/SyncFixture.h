#pragma once
// A headless engine with a fresh App over its own documents folder, its sync object bound and
// linked to a test account server on 127.0.0.1, short request time-outs, and the local time
// pinned to a known moment that moves with the virtual clock.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/TempDir.h"
#include "AccountServer.h"
#include "app/App.h"
#include "app/core.h"
#include "app/fileHandler.h"
#include "engine/core/Engine.h"
#include "engine/core/LaunchOptions.h"
#include "engine/core/Log.h"
#include "engine/data/LocalTime.h"
#include "engine/headless/TestDriver.h"
#include "records/cloud.h"
#include "records/cloudManager.h"
#include "records/profile.h"
#include "records/stats.h"
#include "toolkit/qel.h"

namespace lumora::test {

inline constexpr const char* kEmail = "ann+kids@example.org";
inline constexpr const char* kToken = "t0k3n-s3cr3t";

class SyncTest : public ::testing::Test {
 protected:
  // 2026-03-14 10:00:00 local time.
  static std::int64_t morning() { return *eng::LocalTime::fromLocal(2026, 3, 14, 10, 0, 0); }

  void SetUp() override {
    eng::setLogSink([this](const std::string& line) { log.push_back(line); });
    eng::LaunchOptions launch;
    launch.width = 1200;
    launch.height = 800;
    launch.seed = 5;
    driver = std::make_unique<eng::TestDriver>(eng::TestDriver::Setup{}, launch);
    AppOptions options;
    options.documentsDir = dir.path().string();
    app = std::make_unique<App>(driver->engine(), options);
    engine().service<eng::LocalTime>().pin(morning(), &engine().clock());
    if (!cloud().isBound()) cloud().bind(*app);
    link();
    cloud().init(app->syncAccount, server.base());
    cloud().requestTimeoutMs = 600;
    cloud().reportTimeoutMs = 600;
    app->updateSelectLevelAvatarAndName = [this] { ++menuRefreshes; };
    app->resizeXP = [this] { ++xpResizes; };
  }
  void TearDown() override {
    server.release();
    app.reset();  // before the engine it listens to
    driver.reset();
    eng::setLogSink(nullptr);
  }

  void link(const std::string& email = kEmail, const std::string& token = kToken) {
    app->syncAccount.email = email;
    app->syncAccount.mobileToken = token;
    app->syncAccount.showToast = [this](const std::string& text) { toasts.push_back(text); };
  }

  eng::Engine& engine() { return driver->engine(); }
  Cloud& cloud() { return app->cloud; }
  CloudManager& manager() { return *cloud().manager(); }
  Stats& stats() { return *app->core.stats; }
  Profile& profile() { return *app->core.profile; }
  FileHandler& settings() { return app->fileHandler; }
  std::string text(const std::string& key) { return settings().getValue(key).text(); }
  void setName(int slot, const std::string& name) {
    settings().setValue(Profile::slotKey("profile_name_", slot), name);
  }
  std::string nameOf(int slot) {
    return settings().getValue(Profile::slotKey("profile_name_", slot), "NA_TBD").text();
  }
  std::string avatarOf(int slot) {
    return settings().getValue(Profile::slotKey("profile_avatar_", slot), 21).text();
  }
  std::string nowText() { return std::to_string(engine().service<eng::LocalTime>().nowUnix()); }
  std::string today() { return engine().service<eng::LocalTime>().now().dateText(); }

  // Runs frames (so replies reach the app) until `done` holds or `limit` of real time passes.
  template <typename Pred>
  bool pump(Pred done, std::chrono::milliseconds limit = std::chrono::milliseconds(30000)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      driver->step();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    driver->step();
    return done();
  }
  // Until every request sent has been answered (or given up on) and handled.
  bool settle() {
    bool ok = pump([this] { return cloud().pendingRequests() == 0; });
    driver->step();
    return ok;
  }

  // The ids of the outbox rows.
  std::vector<std::int64_t> outboxIds() {
    std::vector<std::int64_t> ids;
    for (const auto& r : manager().getStats()) ids.push_back(r.id);
    return ids;
  }
  // Maps a slot to a server student both here and on the server.
  void mapChild(int slot, const std::string& id, const std::string& name, int avatar = 3) {
    setName(slot, name);
    settings().setValue(Profile::slotKey("profile_avatar_", slot), avatar);
    manager().addUserToDB(name, avatar, id, slot);
    server.addStudent(id, name, avatar);
  }
  // A result row of today (with the link, it reaches the outbox too).
  void addRow(int slot, const std::string& lesson, int right, int wrong, int minutes = 2) {
    stats().init(slot, lesson, today(), minutes, right, wrong);
  }
  std::vector<std::string> dataColumn(const std::string& sql) { return column(dir.path() / "data.db", sql); }
  std::vector<std::string> cloudColumn(const std::string& sql) {
    return column(dir.path() / "cloud.db", sql);
  }
  static std::vector<std::string> column(const std::filesystem::path& file, const std::string& sql) {
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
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

  TempDir dir;
  AccountServer server{kEmail, kToken};
  std::unique_ptr<eng::TestDriver> driver;
  std::unique_ptr<App> app;
  std::vector<std::string> toasts;
  std::vector<std::string> log;
  int menuRefreshes = 0;
  int xpResizes = 0;
};

}  // namespace lumora::test
