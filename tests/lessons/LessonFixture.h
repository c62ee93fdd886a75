#pragma once
// A headless app with a lesson-plan module, a bare menu scene and small game scenes that
// follow the game-scene contract: each records a visit when it is created, defines the round
// function when it shows (which asks the lesson plan at every counted call), starts its first
// round through it, and, when `autoRounds` is set, ends a round every kRoundMs.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/core.h"
#include "app/lesson.h"
#include "engine/core/Engine.h"
#include "engine/display/Display.h"
#include "engine/headless/TestDriver.h"
#include "engine/scene/SceneManager.h"
#include "engine/timer/Timer.h"
#include "tests/common/TempDir.h"

namespace lumora::test {

struct LessonFixture {
  static constexpr double kRoundMs = 1000;

  struct GameState {
    bool active = false;
    int rounds = 0;  // rounds started (the first included)
    eng::TimerId roundTimer = 0;
  };

  explicit LessonFixture(bool autoRounds = false) : autoRounds(autoRounds) {
    eng::LaunchOptions launch;
    launch.seed = 11;
    driver = std::make_unique<eng::TestDriver>(eng::TestDriver::Setup{}, launch);
    AppOptions options;
    options.documentsDir = dir.path().string();
    app = std::make_unique<App>(driver->engine(), options);
    lesson = app->core.lesson.get();
    registerScenes();
    engine().scenes().gotoScene("selectLevel");
    driver->step();
  }
  ~LessonFixture() {
    lesson = nullptr;
    app.reset();
    driver.reset();
  }

  eng::Engine& engine() { return driver->engine(); }
  eng::SceneManager& scenes() { return engine().scenes(); }
  bool made(const std::string& name) {
    for (auto& n : scenes().madeScenes())
      if (n == name) return true;
    return false;
  }

  void registerScenes() {
    auto& sm = scenes();
    sm.registerScene("selectLevel", [this] {
      auto s = std::make_shared<eng::Scene>();
      s->onCreate = [this, raw = s.get()](eng::SceneEvent&) {
        eng::newRect(raw->view().get(), 600, 400, 1200, 800)->name = "menuBackground";
      };
      s->onShow = [this](eng::SceneEvent& e) {
        if (e.phase == eng::ScenePhase::Did) ++menuShows;
      };
      return s;
    });
    for (const std::string& key : lessonKeys()) {
      sm.registerScene(key, [this, key] { return makeGame(key); });
    }
  }

  std::shared_ptr<eng::Scene> makeGame(const std::string& key) {
    auto scene = std::make_shared<eng::Scene>();
    auto state = std::make_shared<GameState>();
    std::weak_ptr<GameState> weak = state;
    states[key] = state;
    // The scene owns its state through this closure; everything else holds it weakly.
    scene->onCreate = [this, key, state, raw = scene.get()](eng::SceneEvent&) {
      visits.push_back(key);  // the "played" record of the visit
      eng::newRect(raw->view().get(), 600, 400, 1200, 800)->name = "game_" + key;
    };
    scene->onShow = [this, key, weak](eng::SceneEvent& e) {
      if (e.phase != eng::ScenePhase::Did) return;
      auto st = weak.lock();
      if (!st) return;
      st->active = true;
      app->nextGame = [this, key, weak](const NextGameArgs& args) {
        auto s = weak.lock();
        if (!s || !s->active) return;
        calls.push_back(key);
        if (lesson->roundEnd(key, args)) return;
        ++s->rounds;
      };
      if (autoRounds) {
        st->roundTimer = engine().timers().performWithDelay(
            kRoundMs, [this](const eng::TimerEvent&) { app->callNextGame(); }, 0, weak);
      }
      app->callNextGame();  // a direct first round
    };
    scene->onHide = [this, weak](eng::SceneEvent& e) {
      auto st = weak.lock();
      if (!st) return;
      if (e.phase == eng::ScenePhase::Will && st->roundTimer) engine().timers().cancel(st->roundTimer);
      if (e.phase == eng::ScenePhase::Did) st->active = false;
    };
    return scene;
  }

  bool autoRounds;
  TempDir dir;
  std::unique_ptr<eng::TestDriver> driver;
  std::unique_ptr<App> app;
  Lesson* lesson = nullptr;  // the hub's
  std::map<std::string, std::weak_ptr<GameState>> states;
  std::vector<std::string> visits;  // game scenes created, in order
  std::vector<std::string> calls;   // round-function calls that reached a running game
  int menuShows = 0;
};

}  // namespace lumora::test
