#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/display/Display.h"
#include "engine/headless/TestDriver.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/timer/Timer.h"
#include "engine/tween/Tween.h"

namespace {

// A game-like scene: its state lives in a shared object; timers and tweens refer to it (and to
// its display objects) only weakly, so nothing of it runs once the scene is removed.
struct GameState {
  bool active = false;
  int ticks = 0;
  std::shared_ptr<eng::Rect> ball;
};

struct Counters {
  int timerRuns = 0;
  int tweenCompletes = 0;
  int hookRuns = 0;
};

void registerGame(eng::Engine& engine, Counters& counters) {
  engine.scenes().registerScene("game", [&engine, &counters] {
    auto scene = std::make_shared<eng::Scene>();
    auto state = std::make_shared<GameState>();
    std::weak_ptr<GameState> weak = state;
    scene->onCreate = [&engine, &counters, state, weak, s = scene.get()](eng::SceneEvent&) {
      state->ball = eng::newRect(s->view().get(), 100, 100, 50, 50);
      // A timer owned by the state: dropped when the state goes.
      engine.timers().performWithDelay(100, [&counters, weak](const eng::TimerEvent&) {
        auto st = weak.lock();
        ++counters.timerRuns;
        if (st) ++st->ticks;
      }, 0, weak);
      // A tween of the scene's ball, with a callback that would touch the state.
      engine.tweens().to(state->ball, {{"x", 900}}, {.time = 5000, .onComplete = [&counters, weak] {
        ++counters.tweenCompletes;
        if (auto st = weak.lock()) st->ball->x = 0;
      }});
    };
    scene->onShow = [state](eng::SceneEvent& e) {
      if (e.phase == eng::ScenePhase::Did) state->active = true;
    };
    scene->onHide = [state](eng::SceneEvent& e) {
      if (e.phase == eng::ScenePhase::Will) state->active = false;
    };
    // The scene object holds the state (through its handlers); removing the scene frees it.
    return scene;
  });
  engine.scenes().registerScene("menu", [] { return std::make_shared<eng::Scene>(); });
}

TEST(Lifetime, TimersAndTweensThatOutliveTheirSceneDoNothing) {
  Counters counters;
  eng::TestDriver driver([&](eng::Engine& e) {
    registerGame(e, counters);
    e.scenes().gotoScene("game");
  });
  driver.advance(350);
  EXPECT_EQ(counters.timerRuns, 3);

  driver.engine().scenes().gotoScene("menu", {"crossFade", 200});
  driver.advance(300);
  // Removing the scene frees its state, its view and the ball.
  driver.engine().scenes().removeScene("game");
  int runsAtRemoval = counters.timerRuns;
  driver.advance(10000);  // well past the tween's end and many timer periods
  EXPECT_EQ(counters.timerRuns, runsAtRemoval);
  EXPECT_EQ(counters.tweenCompletes, 0);
  EXPECT_EQ(driver.engine().timers().count(), 0u);
  EXPECT_EQ(driver.engine().tweens().count(), 0u);
}

TEST(Lifetime, AFrameHookOfAGoneSceneChecksItsFlag) {
  Counters counters;
  eng::TestDriver driver;
  auto& engine = driver.engine();
  auto state = std::make_shared<GameState>();
  state->active = true;
  std::weak_ptr<GameState> weak = state;
  engine.addFrameHook(eng::FramePhase::EnterFrame, [&counters, weak](double) {
    auto st = weak.lock();
    if (!st || !st->active) return;
    ++counters.hookRuns;
  });
  driver.advance(100);
  EXPECT_EQ(counters.hookRuns, 3);
  state.reset();
  driver.advance(100);
  EXPECT_EQ(counters.hookRuns, 3);
}

TEST(Lifetime, TheEngineMayEndWithEverythingStillRunning) {
  Counters counters;
  auto driver = std::make_unique<eng::TestDriver>([&](eng::Engine& e) {
    registerGame(e, counters);
    e.scenes().gotoScene("game");
    e.scenes().gotoScene("menu", {"crossFade", 1000});
    e.input().injectTouch(eng::TouchPhase::Began, 0, 100, 100);
  });
  driver->advance(400);  // mid-transition, a touch held, timers and tweens live
  EXPECT_NO_THROW(driver.reset());
}

}  // namespace
