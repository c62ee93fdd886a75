#pragma once
// A headless engine with a fresh App over its own documents folder.
#include <memory>
#include <string>

#include "tests/common/TempDir.h"
#include "app/App.h"
#include "engine/core/Engine.h"
#include "engine/core/LaunchOptions.h"
#include "engine/headless/TestDriver.h"

namespace lumora::test {

struct AppFixture {
  explicit AppFixture(std::string build = "generic", int width = 1200, int height = 800) {
    eng::LaunchOptions launch;
    launch.width = width;
    launch.height = height;
    launch.seed = 7;
    driver = std::make_unique<eng::TestDriver>(eng::TestDriver::Setup{}, launch);
    AppOptions options;
    options.documentsDir = dir.path().string();
    options.deviceBuild = std::move(build);
    app = std::make_unique<App>(driver->engine(), options);
  }
  ~AppFixture() {
    app.reset();  // before the engine it listens to
    driver.reset();
  }
  // A second App over the same documents folder, as after a restart.
  void restart() {
    std::string build = app->options.deviceBuild;
    app.reset();
    AppOptions options;
    options.documentsDir = dir.path().string();
    options.deviceBuild = build;
    app = std::make_unique<App>(driver->engine(), options);
  }

  eng::Engine& engine() { return driver->engine(); }

  TempDir dir;
  std::unique_ptr<eng::TestDriver> driver;
  std::unique_ptr<App> app;
};

}  // namespace lumora::test
