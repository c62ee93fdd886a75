#pragma once
// The sessions the crash tests stop at every point: a first start after an upgrade from an
// older single-child version, and a level-up whose reward is a sticker choice. Each comes
// with the folder it starts from and the check of what must hold after any crash and a
// start again. Shared by the test suite (a sample of crash points) and the benchmark (all).
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/core.h"
#include "engine/core/Engine.h"
#include "engine/core/LaunchOptions.h"
#include "engine/data/Database.h"
#include "engine/headless/TestDriver.h"
#include "rewards/rewards.h"
#include "toolkit/qel.h"

namespace lumora::test {

namespace fs = std::filesystem;

// One run of the app over a documents folder, on the virtual clock.
struct AppRun {
  explicit AppRun(const fs::path& docs) {
    eng::LaunchOptions launch;
    launch.width = 1200;
    launch.height = 800;
    launch.seed = 7;
    driver = std::make_unique<eng::TestDriver>(eng::TestDriver::Setup{}, launch);
    AppOptions options;
    options.documentsDir = docs.string();
    options.deviceBuild = "generic";
    app = std::make_unique<App>(driver->engine(), options);
    // What the main menu does when it loads.
    app->core.init(app->games);
  }
  ~AppRun() {
    app.reset();
    driver.reset();
  }

  // A game's round end: on a level-up the reward screen opens and the child finishes it (a
  // sticker is tapped once the tray is up). True when there was a level-up.
  bool roundEnd() {
    if (!app->qel.checkLevelUp()) return false;
    app->qel.pickSticker();
    driver->advance(500);
    if (driver->findByName(rewards::kStickerChoiceName, false)) {
      driver->tapName(rewards::offeredStickerName(1));
    }
    driver->advance(Rewards::kStickerCloseMs + 4000);
    return true;
  }

  std::unique_ptr<eng::TestDriver> driver;
  std::unique_ptr<App> app;
};

inline void writeFile(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
}

inline std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void emptyFolder(const fs::path& dir) {
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
}

// Rows of a query on data.db, each as its columns' texts.
inline std::vector<std::vector<std::string>> dataRows(const fs::path& dir, const std::string& sql) {
  std::vector<std::vector<std::string>> out;
  eng::Database db;
  if (!db.open(dir / "data.db")) return out;
  if (auto rows = db.query(sql)) {
    for (const auto& r : *rows) {
      std::vector<std::string> cols;
      for (size_t i = 0; i < r.size(); ++i) cols.push_back(r.getText(i));
      out.push_back(cols);
    }
  }
  return out;
}

// Files a write left behind unfinished.
inline int leftoverTempFiles(const fs::path& dir) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().filename().string().find(".tmp-") != std::string::npos) ++n;
  }
  return n;
}

// ---- A first start after an upgrade ----

struct UpgradeScenario {
  // The older version's counters of five games, its single-child sticker file and the
  // sticker file of child 2.
  static void prepare(const fs::path& dir) {
    emptyFolder(dir);
    const char* counters[][4] = {{"numbers", "3", "12", "4"}, {"place", "1", "0", "2"}, {"time", "2", "7", "0"},
                                 {"spelling", "9", "30", "11"}, {"oceans", "4", "0", "0"}};
    for (const auto& c : counters) {
      writeFile(dir / (std::string(c[0]) + "_played.txt"), c[1]);
      writeFile(dir / (std::string(c[0]) + "_correct.txt"), c[2]);
      writeFile(dir / (std::string(c[0]) + "_wrong.txt"), c[3]);
    }
    writeFile(dir / "stickers.txt", "stickers/acorn,100,200\nlion,300,400,true\nstickers/owl,500,300\n");
    writeFile(dir / "stickers_2.txt", "stickers/fox,10,20\nstickers/dog,30,40\n");
  }
  static void session(const fs::path& dir) { AppRun run(dir); }

  // What any crash and a start again must leave: every older row and sticker exactly once.
  static std::vector<std::string> problems(const fs::path& dir) {
    std::vector<std::string> out;
    auto rows = dataRows(dir, "SELECT lesson, \"right\", wrong, min_played FROM stats ORDER BY lesson");
    std::vector<std::vector<std::string>> expected = {{"numbers", "12", "4", "15"},
                                                      {"place", "0", "2", "5"},
                                                      {"spelling", "30", "11", "45"},
                                                      {"time", "7", "0", "10"}};
    if (rows != expected) out.push_back("result rows: " + std::to_string(rows.size()) + " (want 4, once each)");
    auto stickers = dataRows(dir, "SELECT uid, image FROM stickers ORDER BY uid, ord");
    std::vector<std::vector<std::string>> want = {{"1", "stickers/acorn"}, {"1", "lion"}, {"1", "stickers/owl"},
                                                  {"2", "stickers/fox"},   {"2", "stickers/dog"}};
    if (stickers != want) out.push_back("sticker rows: " + std::to_string(stickers.size()) + " (want 5, once each)");
    if (readFile(dir / "profile_done_import.txt") != "true") out.push_back("profile_done_import not true");
    if (readFile(dir / "sticker_done_import.txt") != "true") out.push_back("sticker_done_import not true");
    if (readFile(dir / "profile_name_1.txt") != "Student") out.push_back("child 1 has no name");
    if (leftoverTempFiles(dir) != 0) out.push_back("unfinished writes left behind");
    return out;
  }
};

// ---- A level-up with a sticker choice ----

struct LevelUpScenario {
  // An installed app whose child is one point past a level-up; the reward counter is at 2, so
  // this level-up brings a sticker choice.
  static void prepare(const fs::path& dir, const std::function<void()>& firstStart) {
    emptyFolder(dir);
    firstStart();
    writeFile(dir / "exp_1.txt", "13");
    writeFile(dir / "bg_exp_1.txt", "2");
  }
  static void session(const fs::path& dir) {
    AppRun run(dir);
    run.roundEnd();
  }
  // Started again: two more round ends, the first of which gives whatever is still owed.
  static void recovery(const fs::path& dir) {
    AppRun run(dir);
    run.roundEnd();
    run.roundEnd();
  }
  static std::vector<std::string> problems(const fs::path& dir) {
    std::vector<std::string> out;
    auto stickers = dataRows(dir, "SELECT image FROM stickers WHERE uid = 1");
    if (stickers.size() != 1) out.push_back("stickers: " + std::to_string(stickers.size()) + " (want exactly 1)");
    if (readFile(dir / "exp_1.txt") != "0") out.push_back("experience is " + readFile(dir / "exp_1.txt"));
    if (readFile(dir / "bg_exp_1.txt") != "3") out.push_back("reward counter is " + readFile(dir / "bg_exp_1.txt"));
    std::string pending = readFile(dir / "reward_pending_1.txt");
    if (pending != "" && pending != "<missing>") out.push_back("a reward is still owed");
    if (leftoverTempFiles(dir) != 0) out.push_back("unfinished writes left behind");
    return out;
  }
};

}  // namespace lumora::test
