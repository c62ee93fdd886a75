#pragma once
// A headless engine with a fresh App over its own documents folder, the simulated audio
// backend, and the app's physics world running with gravity (0, 4). Every shared sound the
// toolkit asks for is recorded by key, so a test can tell which effects played.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/LaunchOptions.h"
#include "engine/display/Display.h"
#include "engine/headless/TestDriver.h"
#include "engine/input/TouchEvent.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsService.h"
#include "engine/timer/Timer.h"
#include "engine/tween/Tween.h"
#include "toolkit/qel.h"
#include "tests/common/TempDir.h"

namespace lumora::test {

using ScratchDir = TempDir;

struct CelebrationFixture {
  explicit CelebrationFixture(std::uint64_t seed = 7) {
    eng::LaunchOptions launch;
    launch.width = 1200;
    launch.height = 800;
    launch.seed = seed;
    driver = std::make_unique<eng::TestDriver>(eng::TestDriver::Setup{}, launch);
    eng::Engine& e = driver->engine();

    eng::AudioOptions audioOptions;
    audioOptions.backend = eng::AudioBackendKind::Simulated;
    audioOptions.assetsDir = (root.path() / "assets").string();
    audioOptions.standInDir = (root.path() / "standins").string();
    e.emplaceService<eng::Audio>(e.clock(), audioOptions);
    e.addFrameHook(eng::FramePhase::Audio, [&e](double now) {
      if (auto* a = e.findService<eng::Audio>()) a->update(now);
    });

    AppOptions options;
    options.documentsDir = (root.path() / "documents").string();
    app = std::make_unique<App>(e, options);
    qel = &app->qel;

    // Record every shared sound the toolkit looks up (it looks one up to play it).
    auto find = qel->findSound;
    qel->findSound = [this, find](const std::string& key) {
      sounds.push_back(key);
      return find(key);
    };

    auto& world = eng::physicsOf(e);
    world.setGravity(0, 4);
    world.start();

    view = eng::newGroup(&e.sceneLayer());
  }
  ~CelebrationFixture() {
    view.reset();
    app.reset();
    driver.reset();
  }

  eng::Engine& engine() { return driver->engine(); }
  eng::PhysicsWorld& world() { return eng::physicsOf(engine()); }
  void advance(double ms) { driver->advance(ms); }

  int count(const std::string& key) const {
    return static_cast<int>(std::count(sounds.begin(), sounds.end(), key));
  }
  int countPrefix(const std::string& prefix) const {
    return static_cast<int>(std::count_if(sounds.begin(), sounds.end(),
                                          [&](const std::string& k) { return k.rfind(prefix, 0) == 0; }));
  }

  // The view's children with a given name.
  std::vector<std::shared_ptr<eng::DisplayObject>> named(const std::string& name) const {
    std::vector<std::shared_ptr<eng::DisplayObject>> out;
    for (const auto& c : view->children())
      if (c->name == name) out.push_back(c);
    return out;
  }

  // The end of a touch on an object, delivered to its listeners. Returns whether it was
  // handled.
  static bool endTouch(const std::shared_ptr<eng::DisplayObject>& o) {
    eng::TouchEvent ev;
    ev.phase = eng::TouchPhase::Ended;
    ev.x = ev.xStart = o->x;
    ev.y = ev.yStart = o->y;
    return o->dispatchEvent(ev);
  }

  ScratchDir root;
  std::unique_ptr<eng::TestDriver> driver;
  std::unique_ptr<App> app;
  QelLibrary* qel = nullptr;
  std::shared_ptr<eng::Group> view;  // the caller's view
  std::vector<std::string> sounds;   // shared sound keys asked for, in order
};

}  // namespace lumora::test
