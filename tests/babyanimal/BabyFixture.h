#pragma once
// A fresh App with the baby-animal module installed, a running physics world (for the earn
// screen's particles) and a round function that counts its calls.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/App.h"
#include "app/core.h"
#include "app/fileHandler.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsService.h"
#include "records/profile.h"
#include "rewards/babyanimal/babyanimal.h"
#include "rewards/rewards.h"
#include "tests/app/AppFixture.h"
#include "toolkit/qel.h"

namespace lumora::test {

struct BabyFixture : AppFixture {
  BabyFixture() { setUp(); }
  ~BabyFixture() { module.reset(); }

  void setUp() {
    module = installBabyAnimals(*app);
    app->nextGame = [this](const NextGameArgs&) { ++nextGames; };
    eng::PhysicsWorld& world = eng::physicsOf(engine());
    world.setGravity(0, 4);
    world.start();
  }
  // As after a restart of the app: a new App and module over the same documents folder.
  void restartApp() {
    module.reset();
    restart();
    setUp();
  }

  std::string key() const { return babyanimal::progressKey(app->core.profile->currentId); }
  void setKey(const SettingValue& v) { app->fileHandler.setValue(key(), v); }
  std::string stored() const {
    app->fileHandler.flushPendingDefaults();  // defaults read so far, as on disk after the idle frames
    return dir.read(key() + ".txt");
  }

  // Channels from 4 up with a clip playing (voices and effects).
  int playingChannels() {
    auto& audio = engine().service<eng::Audio>();
    int n = 0;
    for (int c = QelLibrary::kFirstEffectChannel; c <= eng::Audio::kChannels; ++c) n += audio.isPlaying(c);
    return n;
  }

  std::shared_ptr<BabyAnimal> module;
  int nextGames = 0;
};

}  // namespace lumora::test
