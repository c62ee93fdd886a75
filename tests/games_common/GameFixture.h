#pragma once
// A headless app started from a fresh documents folder and run up to the main menu, with the
// results module and the lesson-plan module in place, for the tests of the game scenes.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/core.h"
#include "app/fileHandler.h"
#include "app/lesson.h"
#include "engine/core/Engine.h"
#include "engine/core/LaunchOptions.h"
#include "engine/data/LocalTime.h"
#include "engine/display/Group.h"
#include "engine/headless/TestDriver.h"
#include "engine/scene/SceneManager.h"
#include "engine/timer/Timer.h"
#include "engine/tween/Tween.h"
#include "games/common/GameScene.h"
#include "records/profile.h"
#include "records/stats.h"
#include "rewards/rewards.h"
#include "toolkit/qel.h"
#include "tests/common/TempDir.h"

namespace lumora::test {

using GameTempDir = TempDir;

struct GameFixture {
  struct Options {
    int width = 1200, height = 800;
    std::uint64_t seed = 5;
    // Settings files written before the app starts: key, content.
    std::vector<std::pair<std::string, std::string>> files;
    std::string deviceBuild = "generic";
  };

  GameFixture() : GameFixture(Options{}) {}
  explicit GameFixture(const Options& o) {
    eng::LaunchOptions launch;
    launch.width = o.width;
    launch.height = o.height;
    launch.seed = o.seed;
    driver = std::make_unique<eng::TestDriver>(eng::TestDriver::Setup{}, launch);
    docs = dir.path() / "documents";
    std::filesystem::create_directories(docs);
    for (const auto& [key, text] : o.files) writeFile(key + ".txt", text);
    AppOptions options;
    options.documentsDir = docs.string();
    options.deviceBuild = o.deviceBuild;
    app = std::make_unique<App>(driver->engine(), options);
    // 2026-03-14 10:00 local time, moving with the virtual clock.
    engine().service<eng::LocalTime>().pin(*eng::LocalTime::fromLocal(2026, 3, 14, 10, 0, 0), &engine().clock());
    // The results module, unless the hub already holds it.
    if (!app->qel.attachedStats()) ownStats = std::make_unique<Stats>(*app, *app->core.profile);
    app->start();
    runUntil([this] { return atRest("selectLevel"); }, 20000);
  }
  ~GameFixture() {
    ownStats.reset();
    app.reset();  // before the engine it listens to
    driver.reset();
  }

  eng::Engine& engine() { return driver->engine(); }
  eng::SceneManager& scenes() { return engine().scenes(); }
  Lesson& lesson() { return *app->core.lesson; }
  FileHandler& settings() { return app->fileHandler; }

  bool atRest(const std::string& scene) { return scenes().currentName() == scene && !scenes().inTransition(); }
  // Runs frames until pred holds (true) or maxMs of virtual time have passed (false).
  bool runUntil(const std::function<bool()>& pred, double maxMs) {
    for (double t = 0; t <= maxMs; t += eng::Engine::kFrameMs) {
      if (pred()) return true;
      driver->step();
    }
    return pred();
  }
  // Goes to a scene with the menu's cross-fade and waits until it has fully shown.
  bool enter(const std::string& scene) {
    scenes().gotoScene(scene, {"crossFade", 500});
    return runUntil([&] { return atRest(scene); }, 3000);
  }
  bool toMenu() { return enter("selectLevel"); }

  template <class G>
  G* game(const std::string& key) {
    return GameScene::find<G>(*app, key);
  }

  void writeFile(const std::string& name, const std::string& text) {
    FILE* f = std::fopen((docs / name).c_str(), "wb");
    if (!f) return;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  std::string readFile(const std::string& name) {
    std::string out;
    FILE* f = std::fopen((docs / name).c_str(), "rb");
    if (!f) return "<missing>";
    char buf[256];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
    return out;
  }

  // The next level-up of the current child brings a new background: its screen closes by
  // itself 3500 ms after it opens and then calls nextGame.
  void nextRewardIsABackground() { settings().setValue("bg_exp_" + std::to_string(app->core.profile->currentId), 5); }
  std::shared_ptr<eng::DisplayObject> rewardScreen() { return driver->findByName(rewards::kBackgroundUnlockName); }

  // The results of a lesson for the current day: right, wrong per row, oldest first.
  std::vector<std::pair<long, long>> results(const std::string& lesson) {
    std::vector<std::pair<long, long>> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((docs / "data.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT \"right\", wrong FROM stats WHERE lesson = ? ORDER BY id", -1, &st,
                             nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, lesson.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW) out.emplace_back(sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1));
      }
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
  }

  // A per-child setting's key, value as the game finds it on its next visit, and text as stored
  // on disk ("<missing>" when never written).
  std::string childKey(const std::string& prefix) { return prefix + std::to_string(app->core.profile->currentId); }
  void setChild(const std::string& prefix, const SettingValue& v) { settings().setValue(childKey(prefix), v); }
  std::string stored(const std::string& prefix) {
    settings().flushPendingDefaults();  // defaults read so far, as on disk after the idle frames
    return readFile(childKey(prefix) + ".txt");
  }

  // Display objects on the stage, the stage itself included.
  static std::size_t countObjects(const eng::DisplayObject& o) {
    std::size_t n = 1;
    if (auto* g = dynamic_cast<const eng::Group*>(&o)) {
      for (const auto& c : g->children()) n += countObjects(*c);
    }
    return n;
  }
  std::size_t objects() { return countObjects(engine().stage()); }

  // ---- Screenshots and scripts of the play tests ----
  // Where pictures go: $LUMORA_SHOTS_DIR when set (to look at them), else the test's folder.
  std::filesystem::path shotsDir() {
    std::filesystem::path shots = dir.path() / "shots";
    if (const char* d = std::getenv("LUMORA_SHOTS_DIR")) shots = d;
    std::filesystem::create_directories(shots);
    return shots;
  }
  // A PNG file of more than a token size.
  static bool isPng(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    return in.gcount() == 8 && std::string(sig + 1, 3) == "PNG" && std::filesystem::file_size(file) > 1000;
  }
  // Takes a screenshot into shotsDir() and checks it is a picture (also answered, for tests
  // that stop at a failed one).
  bool shot(const std::string& name) {
    auto file = shotsDir() / (name + ".png");
    bool ok = driver->screenshot(file.string()) && isPng(file);
    EXPECT_TRUE(ok) << name;
    return ok;
  }
  // Plays a script file of the suite's folder with $OUT replaced by shotsDir().
  eng::ScriptResult runScriptFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string script = text.str();
    if (script.empty()) return {false, 0, "cannot read " + file.string()};
    std::string out = shotsDir().string();
    for (std::size_t at = script.find("$OUT"); at != std::string::npos; at = script.find("$OUT", at + out.size()))
      script.replace(at, 4, out);
    return driver->runScript(script);
  }

  // Plays a script file (as runScriptFile) and checks that it ran to its end and wrote each
  // named screenshot as a picture.
  ::testing::AssertionResult playsScript(const std::filesystem::path& file, std::initializer_list<const char*> shots) {
    eng::ScriptResult r = runScriptFile(file);
    if (!r.ok) return ::testing::AssertionFailure() << file.filename() << " line " << r.line << ": " << r.message;
    for (const char* name : shots)
      if (!isPng(shotsDir() / name)) return ::testing::AssertionFailure() << "no picture " << name;
    return ::testing::AssertionSuccess();
  }

  // What a game could leave behind: display objects on the stage, live timers and tweens.
  struct Leftovers {
    std::size_t objects = 0, timers = 0, tweens = 0;
  };
  Leftovers leftovers() { return {objects(), engine().timers().count(), engine().tweens().count()}; }
  // Plays visit(0) to visit(kinds - 1) to fill the caches, then `visits` more cycling through
  // the kinds, stopping at a fatal failure. Returns what was alive after the first round and
  // after the last, each taken once the visits' own leftovers (particles, toasts, the menu's
  // entrance) have had settleMs (5 s) to end.
  std::pair<Leftovers, Leftovers> repeatVisits(const std::function<void(int)>& visit, int kinds, int visits = 100,
                                               double settleMs = 5000) {
    for (int k = 0; k < kinds; ++k) visit(k);
    driver->advance(settleMs);
    Leftovers before = leftovers();
    for (int i = 0; i < visits && !::testing::Test::HasFatalFailure(); ++i) visit(i % kinds);
    driver->advance(settleMs);
    return {before, leftovers()};
  }
  void expectSame(const Leftovers& before, const Leftovers& after) {
    EXPECT_EQ(after.objects, before.objects);
    EXPECT_EQ(after.timers, before.timers);
    EXPECT_EQ(after.tweens, before.tweens);
  }

  GameTempDir dir;
  std::filesystem::path docs;
  std::unique_ptr<eng::TestDriver> driver;
  std::unique_ptr<App> app;
  std::unique_ptr<Stats> ownStats;
};

}  // namespace lumora::test
