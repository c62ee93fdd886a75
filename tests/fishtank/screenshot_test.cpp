// The whole tank on the headless driver: a child half way through the collection, with items
// arranged on the floor, a screenshot of the tank, and every item of a full collection on show.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "FishFixture.h"
#include "engine/headless/TestDriver.h"
#include "tests/common/Screenshot.h"

namespace lumora::test {
namespace {

struct FishTankScreenshot : FishFixture {};

TEST_F(FishTankScreenshot, ArrangedTankRendersWithFishToolsAlgaeAndBubbles) {
  // The first 16 items: 8 fish, the shaker, the cleaner and six items placed along the floor.
  const int floor = static_cast<int>(app->screenBottom) - 40;
  own({"fish1", "fish2", "fish3", "item3", "fish4", "fish5", "fish6", "fish7", "fish8", "item8"});
  ownAt("item1", 160, floor, 6);
  ownAt("item4", 420, floor + 10, 7);
  ownAt("item2", 640, floor - 10, 8);
  ownAt("item7", 880, floor + 5, 9);
  ownAt("item5", 1060, floor + 20, 10);
  ownAt("item6", 300, floor + 25, 11);

  auto tank = openTank();
  ASSERT_TRUE(tank);
  // Let the algae grow in and the first bubbles rise.
  driver->advance(14000);

  // Into the test's own folder, through the driver's script command.
  const std::string file = (dir.path() / "fishtank_arranged.png").string();
  eng::ScriptResult r = driver->runScript("wait 100\nscreenshot " + file + "\n");
  ASSERT_TRUE(r.ok) << r.message;
  auto shot = Screenshot::load(file, app->screenWidth);
  ASSERT_TRUE(shot);
  EXPECT_GE(shot->colours(), 40u);
  // The placed items each show a picture where they stand.
  for (const char* name : {"item1", "item4", "item5"}) {
    auto item = driver->findByName(name);
    ASSERT_TRUE(item) << name;
    auto b = item->contentBounds();
    EXPECT_GE(shot->colours(std::max(0.f, b.xMin), b.yMin, b.xMax, std::min(b.yMax, 800.f)), 4u) << name;
  }

  for (const char* name : {"fish1", "fish8", "item1", "item6", fishtank::kFoodRole, fishtank::kCleanerRole,
                           fishtank::kAlgaeName, fishtank::kExitName})
    EXPECT_TRUE(driver->findByName(name)) << name;
  app->core.back();
  EXPECT_FALSE(driver->findByName(fishtank::kTankName, false));
}

TEST_F(FishTankScreenshot, FullCollectionShowsEveryItem) {
  own(fish::order());
  auto tank = openTank();
  driver->advance(5000);
  for (const auto& name : fish::order()) {
    if (name == fish::kFoodShaker || name == fish::kAlgaeCleaner) continue;
    EXPECT_TRUE(driver->findByName(name)) << name;
  }
  EXPECT_TRUE(driver->findByName(fishtank::kFoodRole));
  EXPECT_TRUE(driver->findByName(fishtank::kCleanerRole));
}

}  // namespace
}  // namespace lumora::test
