#pragma once
// A headless engine with a fresh App over its own documents folder, the splash and the menu
// registered, for the menu's tests.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/App.h"
#include "app/selectLevel.h"
#include "engine/core/Engine.h"
#include "engine/core/LaunchOptions.h"
#include "engine/display/DisplayObject.h"
#include "engine/headless/TestDriver.h"
#include "engine/scene/SceneManager.h"
#include "games/common/GameScene.h"
#include "games/standin/standin_scenes.h"
#include "tests/common/TempDir.h"

namespace lumora::test {

using MenuTempDir = TempDir;

struct MenuFixture {
  struct Options {
    int width = 1200, height = 800;
    std::string build = "generic";
    bool simulator = false;
  };
  MenuFixture() : MenuFixture(Options{}) {}
  explicit MenuFixture(const Options& o) {
    eng::LaunchOptions launch;
    launch.width = o.width;
    launch.height = o.height;
    launch.seed = 11;
    driver = std::make_unique<eng::TestDriver>(eng::TestDriver::Setup{}, launch);
    AppOptions options;
    options.documentsDir = (docs.path() / "documents").string();
    std::filesystem::create_directories(options.documentsDir);
    options.deviceBuild = o.build;
    options.desktopSimulator = o.simulator;
    app = std::make_unique<App>(driver->engine(), options);
    registerMenuScenes(*app);
  }
  ~MenuFixture() {
    app.reset();  // before the engine it listens to
    driver.reset();
  }

  eng::Engine& engine() { return driver->engine(); }
  std::string current() { return engine().scenes().currentName(); }

  // Runs frames until the scene is current (or the time runs out); returns the virtual ms it
  // took, or -1.
  double runUntilScene(const std::string& name, double limitMs = 20000) {
    double start = engine().nowMs();
    while (engine().nowMs() - start < limitMs) {
      if (current() == name && !engine().scenes().inTransition()) return engine().nowMs() - start;
      engine().step();
    }
    return -1;
  }
  // The name of a game's exit control (two taps: the first arms it).
  static constexpr const char* kGameExit = "exitButton";

  // Starts the app with every game as its plain stand-in (a title and a two-tap exit), so
  // the menu's tests do not depend on how far each game has been built.
  void start() {
    app->start();
    for (const auto& key : lessonKeys()) {
      App* a = app.get();
      GameScene::registerGame(*app, key, [a, key] { return makeStandinGame(*a, key); });
    }
  }

  MenuTempDir docs;
  std::unique_ptr<eng::TestDriver> driver;
  std::unique_ptr<App> app;
};

}  // namespace lumora::test
