#pragma once
// A fresh App with its results database, the fish-tank module installed, a running physics
// world, and a round function that counts its calls.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/core.h"
#include "app/fileHandler.h"
#include "engine/display/Group.h"
#include "engine/display/Image.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsService.h"
#include "records/profile.h"
#include "records/stats.h"
#include "rewards/fish/fish.h"
#include "rewards/fish/fish_view.h"
#include "tests/app/AppFixture.h"

namespace lumora::test {

struct FishFixture : ::testing::Test, AppFixture {
  explicit FishFixture(int width = 1200, int height = 800) : AppFixture("generic", width, height) {
    stats = std::make_unique<Stats>(*app, *app->core.profile);
    fish = Fish::install(*app);
    app->nextGame = [this](const NextGameArgs&) { ++nextGames; };
    eng::PhysicsWorld& world = eng::physicsOf(engine());
    world.setGravity(0, 4);
    world.start();
  }
  ~FishFixture() {
    fish.reset();
    stats.reset();
  }

  void setChild(int slot) { app->core.profile->setCurrent(slot); }
  // Gives the current child the named items, as earned (rows with no saved place).
  void own(const std::vector<std::string>& names) {
    for (const auto& n : names) ASSERT_TRUE(fish->insertItem(app->core.profile->currentId, n));
  }
  // Gives the child an item saved at a place.
  void ownAt(const std::string& name, long long x, long long y, long long ord) {
    int uid = app->core.profile->currentId;
    ASSERT_TRUE(fish->insertItem(uid, name));
    ASSERT_TRUE(fish->updateItem(uid, name, x, y, ord));
  }

  std::shared_ptr<FishTank> openTank() {
    fish->view();
    auto tank = fish->currentTank();
    EXPECT_TRUE(tank);
    return tank;
  }
  // The object of the tank named `name` (null when there is none).
  static std::shared_ptr<eng::DisplayObject> inTank(const FishTank& tank, const std::string& name) {
    auto& g = *tank.overlay();
    for (std::size_t i = 0; i < g.numChildren(); ++i)
      if (g.child(i)->name == name) return g.child(i);
    return nullptr;
  }
  static int placeOf(const FishTank& tank, const std::string& name) {
    auto& g = *tank.overlay();
    for (std::size_t i = 0; i < g.numChildren(); ++i)
      if (g.child(i)->name == name) return static_cast<int>(i) + 1;
    return 0;
  }

  std::unique_ptr<Stats> stats;
  std::shared_ptr<Fish> fish;
  int nextGames = 0;
};

}  // namespace lumora::test
