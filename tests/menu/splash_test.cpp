// The splash scene: the logo's timings on the virtual clock, the loading step, the move to the
// menu, and what the splash module builds for the whole run (bgList, the XP bar, resizeXP).
#include <gtest/gtest.h>

#include <set>

#include "MenuFixture.h"
#include "app/core.h"
#include "app/fileHandler.h"
#include "app/sounds.h"
#include "app/splash.h"
#include "app/xpbar.h"
#include "engine/audio/Audio.h"
#include "engine/display/Display.h"
#include "engine/sprite/Sprite.h"
#include "records/profile.h"

namespace lumora {
namespace {

using test::MenuFixture;

TEST(Splash, PlaysTheLogoThenTheTitleAndReachesTheMenuAfterAboutFiveAndAHalfSeconds) {
  MenuFixture f;
  f.start();
  ASSERT_GE(f.runUntilScene("splash", 2000), 0);
  eng::TestDriver& d = *f.driver;
  const double shown = f.engine().nowMs();
  auto at = [&](double ms) { f.engine().advance(shown + ms - f.engine().nowMs()); };

  // Before the head shows: the letters are growing, nothing loaded yet.
  at(200);
  auto head = d.findByName("splashHead", false);
  ASSERT_TRUE(head);
  EXPECT_FALSE(head->isVisible);
  EXPECT_EQ(f.app->sounds().size(), 0u);

  // 400 ms: the head shows and the first sheet plays; when it ends the second takes over.
  at(500);
  EXPECT_TRUE(head->isVisible);
  auto first = std::dynamic_pointer_cast<eng::Sprite>(d.findByName("splashHead1", false));
  auto second = std::dynamic_pointer_cast<eng::Sprite>(d.findByName("splashHead2", false));
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(first->isPlaying());
  EXPECT_FALSE(second->isVisible);
  at(1900);
  EXPECT_FALSE(first->isVisible);
  EXPECT_TRUE(second->isVisible);
  EXPECT_TRUE(second->isPlaying());

  // The word mark: all eight images at full size after their elastic growth.
  at(2500);
  for (int k = 1; k <= 8; ++k) {
    auto letter = d.findByName("splashLetter" + std::to_string(k), false);
    ASSERT_TRUE(letter) << k;
    EXPECT_NEAR(letter->xScale, 1, 0.05) << k;
  }

  // 3600 ms: the logo fades out in 350 ms; the title is still hidden.
  auto logo = d.findByName("splashLogo", false);
  auto title = d.findByName("splashTitle", false);
  ASSERT_TRUE(logo && title);
  at(3550);
  EXPECT_FLOAT_EQ(logo->alpha, 1);
  EXPECT_FLOAT_EQ(title->alpha, 0);
  at(3800);
  EXPECT_GT(logo->alpha, 0);
  EXPECT_LT(logo->alpha, 1);

  // The title pops (50 ms after the fade, 750 ms); the sounds load only after that.
  at(4400);
  EXPECT_GT(title->alpha, 0);
  EXPECT_EQ(f.app->sounds().size(), 0u);
  at(4900);
  EXPECT_FLOAT_EQ(title->alpha, 1);
  EXPECT_FLOAT_EQ(title->xScale, 1);
  EXPECT_EQ(f.app->sounds().size(), SoundTable::sharedKeys().size());
  EXPECT_TRUE(f.app->sounds().music);
  EXPECT_EQ(menuModules(*f.app).imgCache.size(), 4u);
  EXPECT_EQ(f.current(), "splash");

  // About 5.5 s after the splash showed, the menu; the splash removed itself.
  double toMenu = f.runUntilScene("selectLevel", 2000);
  ASSERT_GE(toMenu, 0);
  double total = f.engine().nowMs() - shown;
  EXPECT_GE(total, 5450);
  EXPECT_LE(total, 5750);
  f.engine().step();
  EXPECT_EQ(f.engine().scenes().getScene("splash"), nullptr);
  EXPECT_FALSE(d.findByName("splashTitle", false));
  // What the module built stays: the cached tile images, the bar, the table, the sounds.
  EXPECT_EQ(menuModules(*f.app).imgCache.size(), 4u);
  EXPECT_FALSE(menuModules(*f.app).imgCache[0]->isVisible);
  EXPECT_TRUE(f.app->xpbar);
  EXPECT_EQ(f.app->bgList.size(), 15u);
  EXPECT_TRUE(f.app->sounds().has("engine"));
}

TEST(Splash, TheSharedSoundTableHoldsExactlyTheThirtyFourKeys) {
  const auto& keys = SoundTable::sharedKeys();
  EXPECT_EQ(keys.size(), 34u);
  std::set<std::string> unique(keys.begin(), keys.end());
  EXPECT_EQ(unique.size(), 34u);
  for (const char* k : {"owl1", "rustle", "bonus7", "click", "pop", "trainHorn", "squish_quiet2", "engine"})
    EXPECT_TRUE(unique.count(k)) << k;
}

TEST(Splash, InTheDesktopSimulatorTheMenuShowsSevenHundredMsAfterTheSplashWithoutTheLogo) {
  MenuFixture f({.simulator = true});
  f.start();  // the simulator goes to the splash at once
  ASSERT_GE(f.runUntilScene("splash", 100), 0);
  double shown = f.engine().nowMs();
  EXPECT_FALSE(f.driver->findByName("splashLogo", false));
  ASSERT_GE(f.runUntilScene("selectLevel", 2000), 0);
  EXPECT_NEAR(f.engine().nowMs() - shown, 700, 2 * eng::Engine::kFrameMs);
}

TEST(Splash, TapsDuringTheLogoDoNothing) {
  MenuFixture f;
  f.start();
  ASSERT_GE(f.runUntilScene("splash", 2000), 0);
  double shown = f.engine().nowMs();
  f.engine().advance(1000);
  for (int i = 0; i < 5; ++i) f.driver->tap(600, 400);
  EXPECT_EQ(f.current(), "splash");
  ASSERT_GE(f.runUntilScene("selectLevel", 8000), 0);
  EXPECT_GE(f.engine().nowMs() - shown, 5450);
}

TEST(BgList, MapsTheFifteenGamesToTheirBackgrounds) {
  auto list = makeBgList();
  const std::map<std::string, std::string> expected = {
      {"numbers", "space"},   {"time", "summer"},          {"multiply", "sunset"}, {"multiplybaseball", "baseball"},
      {"alphaorder", "night"}, {"spelling", "dock"},       {"verbs", "asphalt"},   {"punctuation", "buildings"},
      {"suffixes", "night"},  {"directions", "pirate"},    {"body", "doctor"},     {"matter", "chalkboard"},
      {"place", "road"},      {"money", "wood2"},          {"synonyms", "space"}};
  EXPECT_EQ(list, expected);
}

TEST(XpBar, FillFollowsTheExperienceByQuarters) {
  struct C {
    double exp;
    float scale;
    double amt;
  };
  const C cases[] = {{10, 0.75f, 0.75}, {13, 1, 0.1},      {40, 1, 0.1},       {12.99, 0.75f, 0.75},
                     {9.75, 0.75f, 0.75}, {9.7, 0.5f, 0.5}, {6.5, 0.5f, 0.5},   {3.25, 0.25f, 0.25},
                     {3.2, 0.001f, 0},  {0, 0.001f, 0},    {-4, 0.001f, 0}};
  for (const C& c : cases) {
    XpFill fill = xpFillFor(c.exp);
    EXPECT_FLOAT_EQ(fill.scale, c.scale) << c.exp;
    EXPECT_DOUBLE_EQ(fill.amt, c.amt) << c.exp;
  }
}

TEST(XpBar, IsBuiltParkedBelowTheScreenAndResizeXPReadsTheCurrentChild) {
  MenuFixture f;
  App& app = *f.app;
  f.start();
  loadSplashModule(app);
  ASSERT_TRUE(app.xpbar);
  XpBar& xp = *app.xpbar;
  // A new child: the default 10 / 13 gives three quarters.
  EXPECT_FLOAT_EQ(xp.bar->xScale, 0.75f);
  EXPECT_DOUBLE_EQ(xp.amt, 0.75);
  EXPECT_EQ(app.fileHandler.getValue("exp_1", 0).text(), "10");

  // Geometry: parked below the screen, shown above its bottom; track and fill 31 below.
  EXPECT_FLOAT_EQ(xp.frame->y, 800 + 200);
  EXPECT_FLOAT_EQ(xp.frameY.goaly, 800 - 94);
  EXPECT_FLOAT_EQ(xp.bgY.goaly, xp.frameY.goaly + 31);
  EXPECT_FLOAT_EQ(xp.barY.hidey, xp.frameY.hidey + 31);
  EXPECT_FLOAT_EQ(xp.bg->y, xp.frame->y + 31);
  EXPECT_FLOAT_EQ(xp.frame->x, 600);
  EXPECT_FLOAT_EQ(xp.bar->contentBounds().xMin, xp.frame->contentBounds().xMin + 6);
  EXPECT_FLOAT_EQ(xp.bg->width(), 308);
  // Stacking: track, fill, frame; on the overlay layer, not in a scene.
  eng::Group& layer = f.engine().overlayLayer();
  EXPECT_EQ(xp.frame->parent(), &layer);
  EXPECT_LT(layer.indexOf(xp.bg.get()), layer.indexOf(xp.bar.get()));
  EXPECT_LT(layer.indexOf(xp.bar.get()), layer.indexOf(xp.frame.get()));

  // Another child with a quarter, a full bar, and a value that is not a number.
  app.fileHandler.setValue("exp_2", 4);
  app.core.profile->setCurrent(2);
  app.resizeXP();
  EXPECT_FLOAT_EQ(xp.bar->xScale, 0.25f);
  EXPECT_FLOAT_EQ(xp.frame->y, 1000);  // not moved into view
  app.fileHandler.setValue("exp_2", 13);
  app.resizeXP();
  EXPECT_FLOAT_EQ(xp.bar->xScale, 1);
  EXPECT_DOUBLE_EQ(xp.amt, 0.1);
  app.fileHandler.setValue("exp_2", "lots");
  app.resizeXP();
  EXPECT_FLOAT_EQ(xp.bar->xScale, 0.001f);
  EXPECT_DOUBLE_EQ(xp.amt, 0);
  EXPECT_EQ(layer.indexOf(xp.frame.get()), static_cast<long>(layer.numChildren()) - 1);
}

}  // namespace
}  // namespace lumora
