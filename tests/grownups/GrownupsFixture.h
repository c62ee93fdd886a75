#pragma once
// A headless engine with a fresh App over its own documents folder and the grown-ups' area
// installed, plus small helpers to drive touches and read what the area did.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/core.h"
#include "app/fileHandler.h"
#include "app/grownups.h"
#include "engine/core/Engine.h"
#include "engine/core/LaunchOptions.h"
#include "engine/display/Display.h"
#include "engine/headless/TestDriver.h"
#include "engine/input/Input.h"
#include "tests/common/TempDir.h"

namespace lumora::test {


struct GrownupsFixture {
  explicit GrownupsFixture(std::string build = "generic", int width = 1200, int height = 800) {
    eng::LaunchOptions launch;
    launch.width = width;
    launch.height = height;
    launch.seed = 7;
    driver = std::make_unique<eng::TestDriver>(eng::TestDriver::Setup{}, launch);
    build_ = std::move(build);
    makeApp();
  }
  ~GrownupsFixture() {
    grownups.reset();
    app.reset();
    driver.reset();
  }
  void makeApp() {
    AppOptions options;
    options.documentsDir = dir.path().string();
    options.deviceBuild = build_;
    app = std::make_unique<App>(driver->engine(), options);
    grownups = std::make_unique<Grownups>(*app);
    grownups->install();
    grownups->playSound = [this](const std::string& key, int channel) { sounds.push_back({key, channel}); };
    app->onSelectLevel = true;  // as on the menu
  }
  // Throws the App away and makes a new one over the same folder, as after a restart.
  void restart() {
    grownups.reset();
    app.reset();
    makeApp();
  }

  eng::Engine& engine() { return driver->engine(); }
  eng::Input& input() { return engine().input(); }
  void touch(eng::TouchPhase phase, float x, float y, int id = 1) {
    input().injectTouch(phase, id, x, y);
    driver->step();
  }
  // A stand-in for a menu button with the hold listener (or the plain-press one).
  std::shared_ptr<eng::Image> gatedTarget(const std::string& name, float x, float y, float w, float h,
                                          bool plainPress = false) {
    auto img = eng::newImage(&engine().sceneLayer(), "images/ui/" + name + ".png", w, h);
    img->x = x;
    img->y = y;
    img->name = name;
    App* a = app.get();
    img->addEventListener("touch", [a, plainPress](eng::TouchEvent& e) {
      return plainPress ? a->threeSecTouchOverride(e) : a->threeSecTouch(e);
    });
    return img;
  }
  bool played(const std::string& key) const {
    for (const auto& s : sounds)
      if (s.first == key) return true;
    return false;
  }
  // Taps the keypad keys of a text of digits, one after another.
  void enterDigits(const std::string& digits) {
    for (char c : digits) driver->tapName(std::string("pinKey") + c);
  }

  TempDir dir;
  std::string build_;
  std::unique_ptr<eng::TestDriver> driver;
  std::unique_ptr<App> app;
  std::unique_ptr<Grownups> grownups;
  std::vector<std::pair<std::string, int>> sounds;
};

}  // namespace lumora::test
