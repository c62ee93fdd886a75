// Start-up: canvas globals and background sizes, the sequence up to the splash, the listeners,
// the splash and menu, and the stand-in games.
#include <gtest/gtest.h>

#include "AppFixture.h"
#include "app/core.h"
#include "app/fileHandler.h"
#include "app/launch.h"
#include "app/startup.h"
#include "engine/audio/Audio.h"
#include "engine/display/Text.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/native/DeviceInfo.h"
#include "engine/scene/SceneManager.h"
#include "games/common/GameScene.h"
#include "games/standin/standin_scenes.h"
#include "records/cloud.h"

namespace lumora {
namespace {

using test::AppFixture;

// Which bg_sizes row a result is (1 = widest).
int rowOf(const BgSizes& s) {
  if (s.splash_w == 2708.16 && s.splash_h == 1717.04 && s.w == 2466 && s.h == 1644) return 1;
  if (s.splash_w == 2604 && s.splash_h == 1651 && s.w == 2466 && s.h == 1644) return 2;
  if (s.splash_w == 2411.42 && s.splash_h == 1527.76 && s.w == 2034 && s.h == 1356) return 3;
  if (s.splash_w == 2134 && s.splash_h == 1352 && s.w == 1800 && s.h == 1200) return 4;
  return 0;
}

TEST(Canvas, ScreenSizesGiveTheirCanvasGlobalsAndBackgroundRow) {
  struct C { int pxW, pxH; double canvasW, canvasH; int row; bool extraWide; };
  const C cases[] = {
      {1920, 1080, 1422, 800, 4, false},  // 16:9 phone (aspect about 1.78)
      {1080, 1920, 1422, 800, 4, false},  // the same phone held upright
      {2048, 1536, 1200, 900, 4, false},  // 4:3 tablet
      {2532, 1170, 1731, 800, 2, true},   // aspect about 2.16
      {1200, 800, 1200, 800, 4, false},   // exactly 3:2
  };
  for (const C& c : cases) {
    SCOPED_TRACE(std::to_string(c.pxW) + "x" + std::to_string(c.pxH));
    AppFixture f("generic", c.pxW, c.pxH);
    f.app->start();
    App& a = *f.app;
    EXPECT_EQ(f.engine().contentWidth(), c.canvasW);
    EXPECT_EQ(f.engine().contentHeight(), c.canvasH);
    // The canvas keeps the screen's proportions, so the letterbox strips are under a unit.
    EXPECT_NEAR(a.screenLeft, 0, 0.5);
    EXPECT_NEAR(a.screenTop, 0, 0.5);
    EXPECT_NEAR(a.screenWidth, c.canvasW, 1);
    EXPECT_NEAR(a.screenHeight, c.canvasH, 1);
    EXPECT_DOUBLE_EQ(a.screenMiddleX, c.canvasW / 2);
    EXPECT_DOUBLE_EQ(a.screenMiddleY, c.canvasH / 2);
    EXPECT_DOUBLE_EQ(a.screenRight, c.canvasW - a.screenLeft);
    EXPECT_DOUBLE_EQ(a.screenBottom, c.canvasH - a.screenTop);
    EXPECT_EQ(rowOf(a.bg_sizes), c.row);
    EXPECT_EQ(a.extraWideScreen, c.extraWide);
  }
}

TEST(Canvas, AspectBoundariesTakeTheRowTheyStartAndLetterboxStripsAreNegative) {
  AppFixture f;
  App& a = *f.app;
  struct C { double w, h; int row; bool extraWide; };
  const C cases[] = {{1760, 800, 1, true},  {1759, 800, 2, true},  {1600, 800, 2, true},
                     {1599, 800, 3, false}, {1432, 800, 3, false}, {1431, 800, 4, false},
                     {2400, 800, 1, true},  {1200, 900, 4, false}};
  for (const C& c : cases) {
    computeScreenGlobals(a, c.w, c.h);
    EXPECT_EQ(rowOf(a.bg_sizes), c.row) << c.w << "x" << c.h;
    EXPECT_EQ(a.extraWideScreen, c.extraWide) << c.w << "x" << c.h;
  }
  // A 1200 x 800 canvas whose visible area reaches 100 units beyond each side.
  computeScreenGlobals(a, 1200, 800, -100, 0);
  EXPECT_EQ(a.screenLeft, -100);
  EXPECT_EQ(a.screenRight, 1300);
  EXPECT_EQ(a.screenWidth, 1400);
  EXPECT_EQ(a.screenMiddleX, 600);
  EXPECT_EQ(rowOf(a.bg_sizes), 4);  // 1400 / 800 = 1.75
}

TEST(Startup, SetsTheGlobalsAndGoesToTheSplashAfter500Ms) {
  AppFixture f;
  App& a = *f.app;
  a.start();
  EXPECT_EQ(a.updatedGames, (std::vector<std::string>{"verbs", "punctuation", "missing", "money"}));
  EXPECT_EQ(a.newGames, (std::vector<std::string>{"multiplybaseball", "clockandtime", "alliteration"}));
  EXPECT_EQ(a.deviceBuild, "generic");
  EXPECT_EQ(a.games.size(), 24u);
  EXPECT_EQ(f.engine().service<eng::Audio>().reservedChannels(), 3);
  EXPECT_FALSE(a.onSelectLevel);
  EXPECT_FALSE(a.reviewLink.empty());
  EXPECT_TRUE(a.cloud.needSync);

  f.driver->advance(400);
  EXPECT_EQ(f.driver->currentScene(), "");
  f.driver->advance(200);
  EXPECT_EQ(f.driver->currentScene(), "splash");
  f.driver->advance(6500);
  EXPECT_EQ(f.driver->currentScene(), "selectLevel");
  EXPECT_TRUE(a.onSelectLevel);
  EXPECT_TRUE(a.core.loaded);
  // Loading the menu ran the first-start set-up.
  EXPECT_EQ(f.dir.read("profile_done_import.txt"), "true");
  EXPECT_EQ(f.dir.read("profile_name_1.txt"), "Student");
  a.start();  // a second start does nothing
  EXPECT_EQ(f.engine().scenes().madeScenes().size(), 1u);  // the splash removed itself
}

// The defaults start-up reads are not written before the first screen after the splash is at
// rest and drawn; then a few go out per frame until none is left. A move to the background
// writes the rest at once.
TEST(Startup, SettingsDefaultsAreWrittenOnceTheMenuIsUpOrTheAppLeaves) {
  AppFixture f;
  FileHandler& fh = f.app->fileHandler;
  f.app->start();
  auto& scenes = f.engine().scenes();
  for (int i = 0; i < 1000 && (scenes.currentName() != "selectLevel" || scenes.inTransition()); ++i) f.driver->step();
  ASSERT_EQ(scenes.currentName(), "selectLevel");
  const std::string server = fh.getValue("account_server").text();  // read in start-up, pending
  EXPECT_FALSE(f.dir.exists("account_server.txt"));
  int left = fh.pendingDefaults();
  EXPECT_GT(left, 100);
  EXPECT_EQ(f.dir.read("profile_name_1.txt"), "Student");  // values set are written at once
  int frames = 0;
  while (fh.pendingDefaults() > 0 && frames < 100) {
    f.driver->step();
    ++frames;
    EXPECT_LE(left - fh.pendingDefaults(), App::kDefaultsPerFrame);
    left = fh.pendingDefaults();
  }
  EXPECT_EQ(fh.pendingDefaults(), 0);
  EXPECT_EQ(f.dir.read("account_server.txt"), server);

  AppFixture g;
  g.app->start();
  g.driver->advance(600);
  ASSERT_EQ(g.driver->currentScene(), "splash");
  ASSERT_GT(g.app->fileHandler.pendingDefaults(), 0);
  g.engine().input().injectSystem(eng::SystemEventType::ApplicationSuspend);
  g.driver->step();
  EXPECT_EQ(g.app->fileHandler.pendingDefaults(), 0);
  EXPECT_TRUE(g.dir.exists("account_server.txt"));
}

TEST(Startup, TheWin32BuildFillsTheScreenAndOnlyTheSimulatorPrints) {
  struct C {
    const char* build;
    bool simulator;
    bool fullScreen, prints;
  };
  const C cases[] = {{"win32", false, true, false}, {"generic", false, false, false}, {"generic", true, false, true}};
  for (const C& c : cases) {
    SCOPED_TRACE(std::string(c.build) + (c.simulator ? " simulator" : ""));
    AppFixture f(c.build);
    f.engine().service<eng::DeviceInfo>().simulator = c.simulator;
    f.app->start();
    EXPECT_EQ(f.app->fullScreen, c.fullScreen);
    EXPECT_EQ(f.app->printsDiagnostics, c.prints);
    EXPECT_EQ(eng::logQuiet(), !c.prints);
    f.app.reset();
    EXPECT_FALSE(eng::logQuiet());  // the app's end gives the process its printing back
  }
}

TEST(Startup, IosGoesToTheSplashAtOnce) {
  AppFixture f("ios");
  f.app->start();
  f.driver->step();
  EXPECT_NE(f.driver->currentScene(), "");
}

TEST(Startup, ResumeAndResizeReapplyTheSystemBars) {
  struct C { const char* build; bool resume; bool resize; };
  const C cases[] = {{"android", true, true}, {"kindle", true, true}, {"generic", false, true},
                     {"ios", false, false}};
  for (const C& c : cases) {
    SCOPED_TRACE(c.build);
    AppFixture f(c.build);
    f.app->start();
    f.app->systemBarMode.clear();
    f.engine().input().injectSystem(eng::SystemEventType::ApplicationResume);
    f.driver->step();
    EXPECT_EQ(f.app->systemBarMode == "immersiveSticky", c.resume);
    f.app->systemBarMode.clear();
    f.engine().input().injectResize(1000, 700);
    f.driver->step();
    EXPECT_EQ(f.app->systemBarMode == "immersiveSticky", c.resize);
  }
}

TEST(StandinGames, ExitTakesTwoTapsWithin1200MsAndReturnsToTheMenu) {
  AppFixture f;
  App& a = *f.app;
  a.start();
  f.driver->advance(7500);
  ASSERT_EQ(f.driver->currentScene(), "selectLevel");
  for (const auto& key : a.games) EXPECT_TRUE(f.engine().scenes().isRegistered(key)) << key;

  // A game on the first screen of tiles, played by its stand-in whether or not it has a scene
  // of its own by now.
  GameScene::registerGame(a, "synonyms", [&a] { return makeStandinGame(a, "synonyms"); });
  ASSERT_TRUE(f.driver->tapName("tile_synonyms"));
  f.driver->advance(1100);
  ASSERT_EQ(f.driver->currentScene(), "synonyms");
  EXPECT_FALSE(a.onSelectLevel);
  ASSERT_TRUE(f.driver->findByText("Synonyms & Antonyms"));

  // Two taps of the exit control in a row leave, with the 500 ms cross-fade.
  ASSERT_TRUE(f.driver->tapName("exitButton"));
  f.driver->advance(100);
  ASSERT_TRUE(f.driver->tapName("exitButton"));
  EXPECT_TRUE(f.engine().scenes().inTransition());
  f.driver->advance(600);
  EXPECT_EQ(f.driver->currentScene(), "selectLevel");
  EXPECT_TRUE(a.onSelectLevel);
  // The menu removed the game's scene, so the next visit starts fresh.
  f.driver->advance(100);
  auto made = f.engine().scenes().madeScenes();
  EXPECT_EQ(std::count(made.begin(), made.end(), "synonyms"), 0);

  // The back key inside a game is swallowed and leaves the game where it is.
  ASSERT_TRUE(f.driver->tapName("tile_time"));
  f.driver->advance(1100);
  ASSERT_EQ(f.driver->currentScene(), "time");
  f.driver->pressBack();
  f.driver->advance(100);
  EXPECT_EQ(f.driver->currentScene(), "time");
}

}  // namespace
}  // namespace lumora

namespace lumora {
namespace {

TEST(Launch, HeadlessScriptFromTheCommandLineOptions) {
  test::TempDir dir;
  eng::LaunchOptions launch;
  launch.documents = dir.path().string();
  launch.deviceBuild = "android";
  App* app = nullptr;
  eng::TestDriver driver([&](eng::Engine& e) { app = &launchApp(e); }, launch);
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->deviceBuild, "android");
  EXPECT_EQ(app->fileHandler.documentsDir(), dir.path());
  auto result = driver.runScript(
      "wait 7500\n"
      "expect-scene selectLevel\n"
      "tap 600 400\n"  // a first start off the generic build shows the review prompt once
      "wait 100\n"
      "tap-name tile_numbers\n"
      "wait 1100\n"
      "expect-scene numbers\n"
      "key back\n"
      "expect-scene numbers\n"
      "tap-name exitButton\n"
      "wait 100\n"
      "tap-name exitButton\n"
      "wait 600\n"
      "expect-scene selectLevel\n");
  EXPECT_TRUE(result.ok) << result.line << ": " << result.message;
  EXPECT_EQ(dir.read("profile_name_1.txt"), "Student");
}

}  // namespace
}  // namespace lumora
