#pragma once
// A bare headless engine with the app's random generator, for the clock game's clocks and
// pads: no app, no scenes, just the stage, tweens, frame hooks and touches.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/data/Random.h"
#include "engine/display/Group.h"
#include "engine/headless/TestDriver.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"

namespace lumora::test {

struct ClockFixture : ::testing::Test {
  ClockFixture() {
    eng::LaunchOptions launch;
    launch.width = 1200;
    launch.height = 800;
    driver = std::make_unique<eng::TestDriver>(eng::TestDriver::Setup{}, launch);
    engine().emplaceService<eng::Random>(7);
  }
  eng::Engine& engine() { return driver->engine(); }
  eng::Group& stage() { return engine().sceneLayer(); }
  eng::Random& random() { return engine().service<eng::Random>(); }
  // Runs the frames of the next ms of virtual time.
  void run(double ms) { driver->advance(ms); }
  void touch(eng::TouchPhase phase, float x, float y, int id = 1) {
    engine().input().injectTouch(phase, id, x, y);
    driver->step();
  }

  std::unique_ptr<eng::TestDriver> driver;
};

}  // namespace lumora::test
