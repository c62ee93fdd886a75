#pragma once
// The app context: every module and app-wide global of Lumora lives here, so a test can
// make a fresh App over its own documents folder and throw it away afterwards.
//
// Modules are reached the way the rest of the code names them: app.fileHandler.getValue(...),
// app.qel.statsAdd(...), app.core.back(), app.ui.newButton(...). Each module is a class in
// its own file; App only holds references to them, so App.h stays light to include.
//
// Layout of this file:
//   1. lesson keys (the known table)
//   2. small shared records (BgSizes, NextGameArgs, AppOptions)
//   3. class App: construction and start-up, the globals (the shell's, then other modules' in
//      marked blocks), then the modules in loading order.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Engine;
class Group;
struct TouchEvent;
}  // namespace eng

namespace lumora {

class FileHandler;  // app/fileHandler.h   settings store
class Core;         // app/core.h          hub: back stack, grown-ups' area, lesson, profile, stats, kids
class Cloud;        // records/cloud.h     account sync
struct SyncAccount; // records/cloud.h     the account link
class QelLibrary;   // toolkit/qel.h       game toolkit
class Ui;           // app/ui.h            image buttons
class SoundTable;   // app/sounds.h        shared named sound effects and the music stream

// ---- 1. Lesson keys ----
// The 24 lesson keys in menu order (the order of the first-start import and of the removal of
// game scenes). A lesson key is also its game's scene name.
const std::vector<std::string>& lessonKeys();
// True for one of the 24 keys. Keys read from files or links are checked with this before
// they become scene names or file names.
bool isLessonKey(std::string_view key);

// ---- 2. Shared records ----

// Background sizes chosen by the canvas aspect: splash_w x splash_h for the splash, menu and
// overlays (drawn at / 1.5), w x h for the games (drawn at / 1.25).
struct BgSizes {
  double splash_w = 2134, splash_h = 1352, w = 1800, h = 1200;
};

// How a game's round function was asked to move on. A plain call counts one lesson-plan play;
// nextGame(true) does not; the reading game passes a story number, which does not count either.
struct NextGameArgs {
  bool noCount = false;
  std::optional<int> story;
};

// What the launcher hands the app (from the command line).
struct AppOptions {
  std::string documentsDir;   // empty: the default documents folder
  std::string deviceBuild = "generic";
  std::string launchUrl;      // a lesson link the app was started with
  bool desktopSimulator = false;
  std::string accountServer;  // the account server's base address (empty: the built-in one)
};

class App {
 public:
  App(eng::Engine& engine, AppOptions options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Runs the start-up sequence once (app/startup.cpp): device set-up, the sync object, the
  // globals, audio channels, listeners, then the splash scene. A second call does nothing.
  // The App must outlive the frames the engine runs after this; destroying it removes its
  // listeners and its pending timer.
  void start();
  // Settings defaults read during start-up are written this many per frame once it is over.
  static constexpr int kDefaultsPerFrame = 8;

  eng::Engine& engine;
  AppOptions options;

 private:
  // The engine services the app shares (random generator, audio, device facts, folders,
  // local time), installed on the engine when they are missing, before any module loads.
  bool servicesReady_;
  std::vector<int> listenerIds_;     // key, system and resize listeners of start-up
  std::uint64_t splashTimer_ = 0;
  bool started_ = false;
  bool quietedLog_ = false;  // start-up silenced the diagnostic lines; the destructor undoes it
  // The frame hook that writes the settings defaults read during start-up once it is over.
  int defaultsHook_ = 0;
  bool startupOver_ = false;
  void connectScreens();

 public:
  // ---- 3a. App-wide globals set at start-up and read everywhere ----
  // They come before the modules so that they exist when a module's constructor runs.
  std::vector<std::string> games;         // the 24 lesson keys in menu order
  std::vector<std::string> updatedGames;  // "updated" ribbons
  std::vector<std::string> newGames;      // "new" ribbons
  std::string deviceBuild = "generic";
  std::string appVersion = "6.6";         // the app's version text
  std::string reviewLink;
  double screenLeft = 0, screenTop = 0, screenRight = 1200, screenBottom = 800;
  double screenMiddleX = 600, screenMiddleY = 400, screenWidth = 1200, screenHeight = 800;
  bool extraWideScreen = false;
  BgSizes bg_sizes;
  std::map<std::string, std::string> bgList;  // lesson key -> background image name
  bool onSelectLevel = false;
  int voiceChannel = 0;       // 0: none
  bool needStarUpdate = false;
  // The system-bar mode last asked for ("lowProfile", "immersiveSticky"); empty: none asked.
  std::string systemBarMode;
  // Set by start-up: the window was asked to fill the screen (the "win32" build), and whether
  // diagnostic lines are printed (only in the desktop simulator).
  bool fullScreen = false;
  bool printsDiagnostics = true;

  // A touch listener for full-screen backgrounds: swallows the touch and does nothing else.
  static bool catchTouch(eng::TouchEvent&) { return true; }

  // Round function of the game on screen; a placeholder that does nothing until a game sets it.
  std::function<void(const NextGameArgs&)> nextGame;
  void callNextGame() { if (nextGame) nextGame(NextGameArgs{}); }

  // Refresh hooks that the splash and the menu install and other screens call.
  std::function<void()> resizeXP;
  std::function<void()> updateSelectLevelAvatarAndName;
  std::function<void()> checkStarsAndUpdate;

  // ---- 3b. Globals of other modules ----
  // Added by their modules, each in a marked section below.

  // --- menu globals ---
  // The splash, the menu and the owl (app/splash.h, app/selectLevel.h, app/owl.h).
  // The shared named sound effects `sounds` with the music stream (app/sounds.h); the table
  // is made on first use and filled by the splash.
  SoundTable& sounds();
  std::shared_ptr<SoundTable> soundTable_;
  // The experience bar (app/xpbar.h), built when the splash module loads; null before.
  std::shared_ptr<class XpBar> xpbar;
  // What the splash and menu modules keep for the whole run (the tile image cache, the owl,
  // the module-loaded flags); app/splash.h.
  std::shared_ptr<class MenuModules> menuModules;
  // The star value (0 to 5 in halves) of a child's lesson, for the stars under the menu
  // tiles; the results database installs it. Unset: every lesson reads 0.
  std::function<double(int slot, const std::string& lessonKey)> getStarsSpecificLesson;
  // The hold-gate listeners of the grown-ups button and the rate button. Until the gate is
  // built they act at once on the touch's end (the grown-ups' page, the rate action).
  std::function<bool(eng::TouchEvent&)> threeSecTouch;
  std::function<bool(eng::TouchEvent&)> threeSecTouchOverride;
  // The menu's rate action (the gate runs it for the rate button): the store's review page,
  // then the rate button, its caption and the review prompt go.
  std::function<void()> rateAction;
  // Reads and clears the hold gate's hold-fired flag: the menu's tiles ignore the one touch
  // that comes while it is set. Unset: no hold gate, nothing to ignore.
  std::function<bool()> consumeHoldFired;
  // --- end menu globals ---

  // ---- 3c. Modules, in loading order ----
  // Each module's owner is followed by its public reference, so a module's constructor can
  // already use the modules loaded before it (members are built in declaration order).
 private:
  std::unique_ptr<FileHandler> fileHandler_;
 public:
  FileHandler& fileHandler;

 private:
  std::unique_ptr<QelLibrary> qel_;
 public:
  QelLibrary& qel;

 private:
  std::unique_ptr<Core> core_;
 public:
  Core& core;

 private:
  std::unique_ptr<Ui> ui_;
 public:
  Ui& ui;

  // (the shared sounds `sounds` and the music stream, loaded by the splash, go here)

  // The account link (in memory only; its token is never written to a settings key) and the
  // sync object, which does nothing while no account is linked.
 private:
  std::unique_ptr<SyncAccount> syncAccount_;
  std::unique_ptr<Cloud> cloud_;
 public:
  SyncAccount& syncAccount;
  Cloud& cloud;
};

}  // namespace lumora
