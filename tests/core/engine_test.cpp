/*
 * Drives a headless engine by hand, through single steps or stretches of virtual time, and records
 * what its callbacks see. The tests pin down the order of work inside a frame, the frame rate and
 * its carried remainder, hook removal during a frame, canvas size and layer order, and what
 * happens on shutdown and quit. No real time passes, so the counts and times are exact enough to
 * compare directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/timer/Timer.h"
#include "engine/tween/Tween.h"

namespace {

TEST(Engine, AFrameRunsItsStepsInTheFixedOrder) {
  eng::Engine engine;
  std::vector<std::string> order;
  // Registered out of phase order on purpose.
  engine.addFrameHook(eng::FramePhase::EnterFrame, [&](double) { order.push_back("enterFrame"); });
  engine.addFrameHook(eng::FramePhase::Physics, [&](double) { order.push_back("physics"); });
  engine.addFrameHook(eng::FramePhase::Sprites, [&](double) { order.push_back("sprites"); });
  engine.addFrameHook(eng::FramePhase::Audio, [&](double) { order.push_back("audio"); });
  // Shares its phase with the first hook; within a phase, hooks run in the order they were added,
  // so this one comes last.
  engine.addFrameHook(eng::FramePhase::EnterFrame, [&](double) { order.push_back("enterFrame2"); });

  // Gives the touch injected below at (50, 50) something to hit, so that input leaves its mark in
  // the order.
  auto box = eng::newRect(&engine.overlayLayer(), 50, 50, 100, 100);
  box->addEventListener("touch", [&](eng::TouchEvent&) {
    order.push_back("input");
    return true;
  });
  // The zero delay here and the zero tween time below make both due in the very first frame, so
  // one step shows every stage.
  engine.timers().performWithDelay(0, [&](const eng::TimerEvent&) { order.push_back("timer"); });
  engine.tweens().to(box, {{"x", 60}}, {.time = 0, .onComplete = [&] { order.push_back("tween"); }});
  engine.input().injectTouch(eng::TouchPhase::Began, 0, 50, 50);
  engine.mainQueue().post([&] { order.push_back("mainQueue"); });
  engine.step();
  EXPECT_EQ(order, (std::vector<std::string>{"mainQueue", "input", "timer", "tween", "sprites", "audio",
                                             "physics", "enterFrame", "enterFrame2"}));
}

TEST(Engine, ThirtyFramesASecondOfVirtualTime) {
  eng::Engine engine;
  EXPECT_TRUE(engine.isHeadless());
  EXPECT_EQ(engine.renderer(), nullptr);
  std::vector<double> times;
  engine.addFrameHook(eng::FramePhase::EnterFrame, [&](double now) { times.push_back(now); });
  engine.advance(1000);
  ASSERT_EQ(times.size(), 30u);
  EXPECT_NEAR(times.front(), 1000.0 / 30, 1e-9);
  EXPECT_NEAR(times.back(), 1000, 1e-9);
  // Time short of a frame carries over to the next advance.
  engine.advance(20);
  // 20 ms is less than a frame of 33.3 ms; the next 20 make 40, enough for one frame with about
  // 6.7 ms left over.
  EXPECT_EQ(times.size(), 30u);
  engine.advance(20);
  EXPECT_EQ(times.size(), 31u);
  // Ten minutes stay exact.
  engine.advance(600000 - 40);
  // The advances add up to 1000 + 20 + 20 + 599960 = 601000 ms, which at 30 frames a second is
  // 18030 frames.
  EXPECT_NEAR(engine.nowMs(), 601000, 1e-6);
  EXPECT_EQ(engine.frameCount(), 18030u);
}

TEST(Engine, HooksMayRemoveThemselvesAndOthers) {
  eng::Engine engine;
  int a = 0, b = 0;
  eng::HookId hb = 0;
  // Both ids are captured by reference because they are assigned only after the lambda is made;
  // they are read when the first frame runs.
  eng::HookId ha = engine.addFrameHook(eng::FramePhase::EnterFrame, [&](double) {
    ++a;
    engine.removeFrameHook(ha);
    engine.removeFrameHook(hb);
  });
  hb = engine.addFrameHook(eng::FramePhase::EnterFrame, [&](double) { ++b; });
  engine.advance(200);
  // 200 ms spans six frames, but the first hook runs once, and the second is removed in that same
  // frame before its turn comes.
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
}

TEST(Engine, CanvasAndLayers) {
  eng::LaunchOptions wide;
  wide.headless = true;
  wide.width = 1920;
  wide.height = 1080;
  eng::Engine engine(eng::EngineConfig::fromLaunch(wide));
  // 800 * 1920 / 1080 is 1422.2, rounded down.
  EXPECT_EQ(engine.contentWidth(), 1422);
  EXPECT_EQ(engine.contentHeight(), 800);
  // The overlay layer is drawn (and hit) above the scene layer.
  EXPECT_EQ(engine.stage().indexOf(&engine.sceneLayer()), 0);
  EXPECT_EQ(engine.stage().indexOf(&engine.overlayLayer()), 1);
}

TEST(Engine, ServicesGoFirstWhenTheEngineEnds) {
  // A later module's service that holds a timer, a tween and a display object of the engine.
  struct Module {
    eng::Engine& engine;
    std::shared_ptr<eng::Rect> rect;
    explicit Module(eng::Engine& e) : engine(e) {
      rect = eng::newRect(&engine.overlayLayer(), 0, 0, 10, 10);
      // Ten seconds long, so the tween is still running when the engine goes after 100 ms.
      engine.tweens().to(rect, {{"x", 100}}, {.time = 10000});
    }
    ~Module() {
      // Still safe to use the engine's parts here.
      engine.tweens().cancelObject(rect.get());
      rect->removeSelf();
    }
  };
  auto engine = std::make_unique<eng::Engine>();
  engine->emplaceService<Module>(*engine);
  EXPECT_NE(engine->findService<Module>(), nullptr);
  engine->advance(100);
  // Runs ~Module, which reaches into the tweens and the display tree, so services have to be
  // destroyed before those parts.
  EXPECT_NO_THROW(engine.reset());
}

TEST(Engine, QuitSendsApplicationExitOnce) {
  eng::Engine engine;
  int exits = 0;
  engine.input().addSystemListener([&](const eng::SystemEvent& e) {
    if (e.type == eng::SystemEventType::ApplicationExit) ++exits;
  });
  engine.requestQuit();
  // Several frames' worth of time, so an exit event repeated each frame would be counted more than
  // once.
  engine.advance(200);
  EXPECT_EQ(exits, 1);
  EXPECT_TRUE(engine.quitRequested());
}

}  // namespace
