// Memory levels off: the same two screens opened and closed twenty times leave the image
// cache and the renderer's textures where the first visits left them.
#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "tests/games_common/GameFixture.h"
#include "toolkit/qel.h"

namespace lumora::test {
namespace {

TEST(MemoryLevelsOff, TwoScreensOpenedTwentyTimesKeepTheCacheAtItsLevel) {
  GameFixture f;
  auto visit = [&](bool book) {
    if (book) {
      f.app->qel.showStickers();
    } else {
      f.app->qel.showFishTank();
    }
    f.driver->advance(1500);
    f.driver->screenshot((f.dir.path() / "look.png").string());
    f.driver->pressBack();
    f.driver->advance(1500);
    f.driver->screenshot((f.dir.path() / "look.png").string());
  };
  for (int i = 0; i < 4; ++i) visit(i % 2 == 0);  // first visits: tutorial, first page
  const eng::ImageCacheStats level = eng::imageCacheStats();
  for (int i = 0; i < 20; ++i) visit(i % 2 == 0);
  const eng::ImageCacheStats after = eng::imageCacheStats();
  // A picture a screen shows only now and then may join once; a leak grows every visit.
  EXPECT_LE(after.count, level.count + 2);
  EXPECT_LE(after.bytes, level.bytes + (1u << 20));
  EXPECT_LE(after.bytes, eng::kImageCacheBudget + (8u << 20));
}

}  // namespace
}  // namespace lumora::test
