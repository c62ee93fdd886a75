#pragma once
// A headless app of a given build kind and screen size with the lesson activities set up as
// start-up sets them up, a bare menu scene that marks core.loaded when it shows, and small
// game scenes whose round function asks core.lesson at every counted call.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "app/classkit.h"
#include "app/core.h"
#include "app/lesson.h"
#include "app/startup.h"
#include "engine/core/Engine.h"
#include "engine/display/Display.h"
#include "engine/headless/TestDriver.h"
#include "engine/input/Input.h"
#include "engine/native/ClassKit.h"
#include "engine/native/DeviceInfo.h"
#include "engine/scene/SceneManager.h"
#include "tests/common/TempDir.h"

namespace lumora::test {

// The device the app runs on.
struct ClassKitDevice {
  std::string build = "ios";
  int width = 1024, height = 768;
  // Empty: the desktop standing in for the device; otherwise an iOS system of this version.
  std::string iosVersion;
  std::string launchUrl;
};

struct ClassKitFixture {
  using Device = ClassKitDevice;

  explicit ClassKitFixture(Device device = {}) {
    eng::LaunchOptions launch;
    launch.width = device.width;
    launch.height = device.height;
    launch.seed = 5;
    driver = std::make_unique<eng::TestDriver>(eng::TestDriver::Setup{}, launch);
    if (!device.iosVersion.empty()) {
      auto info = std::make_shared<eng::DeviceInfo>(eng::DeviceInfo::detect());
      info->platformName = "iOS";
      info->platformVersion = device.iosVersion;
      engine().setService<eng::DeviceInfo>(info);
    }
    AppOptions options;
    options.documentsDir = dir.path().string();
    options.deviceBuild = device.build;
    options.launchUrl = device.launchUrl;
    app = std::make_unique<App>(engine(), options);
    computeScreenGlobals(*app);  // start-up step 9
    registerScenes();
    setUpLessonActivities(*app);  // step 10
    watchLessonLinks(*app);       // step 16
  }
  ~ClassKitFixture() {
    app.reset();
    driver.reset();
  }

  eng::Engine& engine() { return driver->engine(); }
  Lesson& lesson() { return *app->core.lesson; }
  LessonActivities* activities() { return lessonActivities(*app); }
  eng::ClassKit* service() { return engine().findService<eng::ClassKit>(); }
  std::string scene() { return engine().scenes().currentName(); }

  void showMenu() {
    engine().scenes().gotoScene("selectLevel");
    driver->advance(100);
  }
  void openLink(const std::string& url) {
    engine().input().injectSystem(eng::SystemEventType::ApplicationOpen, url);
  }
  // One counted round end of the game on screen.
  void roundEnd() {
    app->callNextGame();
    driver->step();
  }

  // The recorded service calls of one kind, in order.
  std::vector<nlohmann::json> events(const std::string& op) {
    std::vector<nlohmann::json> out;
    if (!service()) return out;
    for (const auto& e : service()->events())
      if (e.value("op", "") == op) out.push_back(e);
    return out;
  }

  void registerScenes() {
    auto& sm = engine().scenes();
    sm.registerScene("selectLevel", [this] {
      auto s = std::make_shared<eng::Scene>();
      s->onShow = [this](eng::SceneEvent& e) {
        if (e.phase == eng::ScenePhase::Did) app->core.loaded = true;
      };
      return s;
    });
    for (const std::string& key : lessonKeys()) {
      sm.registerScene(key, [this, key] {
        auto scene = std::make_shared<eng::Scene>();
        auto active = std::make_shared<bool>(false);
        scene->onShow = [this, key, active](eng::SceneEvent& e) {
          if (e.phase != eng::ScenePhase::Did) return;
          *active = true;
          std::weak_ptr<bool> weak = active;
          app->nextGame = [this, key, weak](const NextGameArgs& args) {
            auto a = weak.lock();
            if (!a || !*a) return;
            lesson().roundEnd(key, args);
          };
          app->callNextGame();  // the first round starts through the round function
        };
        scene->onHide = [active](eng::SceneEvent& e) {
          if (e.phase == eng::ScenePhase::Did) *active = false;
        };
        return scene;
      });
    }
  }

  TempDir dir;
  std::unique_ptr<eng::TestDriver> driver;
  std::unique_ptr<App> app;
};

}  // namespace lumora::test
