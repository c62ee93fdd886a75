// The main menu: tile layout by canvas aspect, stars, taps and drags on tiles, what each show
// does (game scenes removed, stars redrawn, music volume), the owl, the review rules and the
// desktop exit dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "MenuFixture.h"
#include "app/classkit.h"
#include "app/core.h"
#include "app/fileHandler.h"
#include "app/grownups.h"
#include "app/owl.h"
#include "app/sounds.h"
#include "app/splash.h"
#include "app/ui.h"
#include "engine/audio/Audio.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "engine/native/DeviceInfo.h"
#include "engine/native/ReviewPrompt.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsService.h"
#include "engine/widgets/ScrollView.h"
#include "games/standin/standin_scenes.h"
#include "records/profile.h"
#include "toolkit/qel.h"

namespace lumora {
namespace {

using test::MenuFixture;

// The menu reached through the simulator's short splash, the sheet settled in place.
void toMenu(MenuFixture& f) {
  f.start();
  ASSERT_GE(f.runUntilScene("selectLevel", 3000), 0);
  f.engine().advance(1600);
}

std::shared_ptr<eng::ScrollView> sheetOf(MenuFixture& f) {
  return std::dynamic_pointer_cast<eng::ScrollView>(f.driver->findByName(kMenuSheetName, false));
}

std::shared_ptr<eng::Image> imageNamed(MenuFixture& f, const std::string& name) {
  return std::dynamic_pointer_cast<eng::Image>(f.driver->findByName(name, false));
}

// How many images drawn from `path` the tree under `o` holds.
int imagesOf(const eng::DisplayObject& o, const std::string& path) {
  int n = 0;
  if (auto* img = dynamic_cast<const eng::Image*>(&o); img && img->path() == path) ++n;
  if (auto* g = dynamic_cast<const eng::Group*>(&o))
    for (const auto& c : g->children()) n += imagesOf(*c, path);
  return n;
}

// Leaves the menu for a game's scene and comes back, as the exit control does.
void visitGame(MenuFixture& f, const std::string& key) {
  f.engine().scenes().gotoScene(key, {"crossFade", 500});
  ASSERT_GE(f.runUntilScene(key, 2000), 0);
  f.engine().scenes().gotoScene("selectLevel", {"crossFade", 500});
  ASSERT_GE(f.runUntilScene("selectLevel", 2000), 0);
}

TEST(MenuLayout, StarKindsFollowTheValueInHalves) {
  using K = std::array<std::string, 5>;
  const std::pair<double, K> cases[] = {
      {0, {"star_empty", "star_empty", "star_empty", "star_empty", "star_empty"}},
      {0.5, {"star_half", "star_empty", "star_empty", "star_empty", "star_empty"}},
      {3.5, {"star_full", "star_full", "star_full", "star_half", "star_empty"}},
      {4, {"star_full", "star_full", "star_full", "star_full", "star_empty"}},
      {5, {"star_full", "star_full", "star_full", "star_full", "star_full"}},
  };
  for (const auto& [value, kinds] : cases) EXPECT_EQ(starKindsFor(value), kinds) << value;
}

TEST(MenuLayout, TilesStandOnTheGridOfTheirCanvasAspect) {
  struct C {
    int w, h;
    float colStep, rowStep, rowOffset, colOffset, divisor;
    float owlLift;
  };
  const C cases[] = {
      {1200, 800, 350, 200, 200, 0, 1.55f, 76},     // 3:2
      {1200, 900, 340, 225, 230, -30, 1.45f, 82},   // 4:3, narrow
      {2532, 1170, 350, 185, 200, 0, 1.65f, 76},    // extra-wide phone
  };
  for (const C& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    MenuFixture f({.width = c.w, .height = c.h, .simulator = true});
    toMenu(f);
    App& app = *f.app;
    MenuGrid g = menuGridFor(app.screenWidth / app.screenHeight, app.extraWideScreen);
    EXPECT_FLOAT_EQ(g.colStep, c.colStep);
    EXPECT_FLOAT_EQ(g.rowStep, c.rowStep);
    EXPECT_FLOAT_EQ(g.divisor, c.divisor);
    auto sheet = sheetOf(f);
    ASSERT_TRUE(sheet);
    EXPECT_FLOAT_EQ(sheet->x, static_cast<float>(app.screenMiddleX));
    EXPECT_FLOAT_EQ(sheet->width(), static_cast<float>(app.screenWidth));

    int tiles = 0, badges = 0, stars = 0;
    for (int r = 0; r < 3; ++r) {
      for (int col = 0; col < 8; ++col) {
        std::string key = menuTileRows()[r][col];
        auto tile = imageNamed(f, "tile_" + key);
        ASSERT_TRUE(tile) << key;
        ++tiles;
        EXPECT_EQ(tile->path(), "images/ui/" + key + ".png");
        EXPECT_FLOAT_EQ(tile->x, c.colStep * (col + 1 - 0.15f) + c.colOffset) << key;
        EXPECT_FLOAT_EQ(tile->y, c.rowStep * (r + 1 - 0.5f) + c.rowOffset) << key;
        EXPECT_FLOAT_EQ(tile->width(), 460 / c.divisor);
        EXPECT_FLOAT_EQ(tile->height(), 280 / c.divisor);
        EXPECT_EQ(tile->parent(), &sheet->content());
        // On the screen: the sheet's content starts at the screen's top-left corner.
        eng::Vec2 on = tile->contentBounds().center();
        EXPECT_NEAR(on.x, app.screenLeft + tile->x, 0.5);
        EXPECT_NEAR(on.y, app.screenTop + tile->y, 0.5);
        for (int i = 1; i <= 5; ++i) {
          auto star = imageNamed(f, "star_" + key + "_" + std::to_string(i));
          ASSERT_TRUE(star);
          ++stars;
          EXPECT_EQ(star->path(), "images/ui/star_empty.png");
          EXPECT_FLOAT_EQ(star->x, tile->x + (i - 3) * 36.f);
          EXPECT_FLOAT_EQ(star->width(), 24);
          // Below the tile's middle, and inside the screen.
          EXPECT_GT(star->y, tile->y);
          EXPECT_LT(app.screenTop + star->y + 12, app.screenBottom);
        }
        if (auto badge = imageNamed(f, "badge_" + key)) {
          ++badges;
          EXPECT_FLOAT_EQ(badge->rotation, -45);
          bool updated = std::count(app.updatedGames.begin(), app.updatedGames.end(), key) > 0;
          EXPECT_EQ(badge->path(), updated ? "images/ui/updated.png" : "images/ui/new.png");
          EXPECT_LT(badge->x, tile->x);
          EXPECT_LT(badge->y, tile->y);
        }
      }
      // The row's subject label, turned, just left of its first tile.
      auto label = imageNamed(f, std::string("label_") + menuSubjects()[r]);
      ASSERT_TRUE(label);
      auto first = imageNamed(f, std::string("tile_") + menuTileRows()[r][0]);
      EXPECT_FLOAT_EQ(label->rotation, -90);
      EXPECT_FLOAT_EQ(label->y, first->y);
      EXPECT_LT(label->contentBounds().xMax, first->contentBounds().xMin + 1);
    }
    EXPECT_EQ(tiles, 24);
    EXPECT_EQ(stars, 120);
    EXPECT_EQ(badges, static_cast<int>(app.updatedGames.size() + app.newGames.size()));

    // The owl stands on the first tile, in the sheet and in front of it.
    auto owl = f.driver->findByName("owl", false);
    auto first = imageNamed(f, "tile_numbers");
    ASSERT_TRUE(owl);
    EXPECT_EQ(owl->parent(), &sheet->content());
    EXPECT_FLOAT_EQ(owl->x, first->x);
    EXPECT_FLOAT_EQ(owl->y, first->y - c.owlLift);
    EXPECT_GT(sheet->content().indexOf(owl.get()), sheet->content().indexOf(first.get()));

    // Controls in front of the sheet, on the screen; the title moved up and shrank.
    eng::Group* view = sheet->parent();
    for (const char* name : {kParentsButtonName, kAvatarButtonName, kChildNameName, kMenuTitleName}) {
      auto o = f.driver->findByName(name, false);
      ASSERT_TRUE(o) << name;
      EXPECT_GT(view->indexOf(o.get()), view->indexOf(sheet.get())) << name;
      eng::Bounds b = o->contentBounds();
      EXPECT_GE(b.xMin, app.screenLeft - 1) << name;
      EXPECT_LE(b.xMax, app.screenRight + 1) << name;
      EXPECT_GE(b.yMin, app.screenTop - 1) << name;
    }
    auto parents = f.driver->findByName(kParentsButtonName, false);
    auto avatar = f.driver->findByName(kAvatarButtonName, false);
    EXPECT_LT(avatar->contentBounds().xMax, parents->contentBounds().xMin);
    auto title = f.driver->findByName(kMenuTitleName, false);
    bool narrow = app.screenWidth / app.screenHeight <= 1.4;
    EXPECT_NEAR(title->xScale, narrow ? 0.55 : 0.58, 1e-4);
    EXPECT_NEAR(title->y, app.screenTop + 0.35 * 310.83 + 4 + (narrow ? 8 : 0), 0.01);
    // The title clears the first row of tiles.
    EXPECT_LT(title->contentBounds().yMax, first->contentBounds().yMin);
  }
}

TEST(MenuTiles, ATapShowsTheLoadingImageAndOpensTheGameAfter500MsAndTheCrossFade) {
  MenuFixture f({.simulator = true});
  toMenu(f);
  auto loading = f.driver->findByName(kMenuLoadingName, false);
  ASSERT_TRUE(loading);
  EXPECT_FALSE(loading->isVisible);
  EXPECT_TRUE(f.app->onSelectLevel);

  double start = f.engine().nowMs();
  ASSERT_TRUE(f.driver->tapName("tile_time"));
  EXPECT_TRUE(loading->isVisible);
  EXPECT_FALSE(f.app->onSelectLevel);
  // A second tile tapped at once opens nothing more; the loading image swallows the touch.
  f.driver->tapName("tile_numbers");
  f.engine().advance(400 - (f.engine().nowMs() - start));
  EXPECT_EQ(f.current(), "selectLevel");
  EXPECT_FALSE(f.engine().scenes().inTransition());
  f.engine().advance(700 - (f.engine().nowMs() - start));
  EXPECT_TRUE(f.engine().scenes().inTransition());
  EXPECT_EQ(f.current(), "time");
  ASSERT_GE(f.runUntilScene("time", 2000), 0);
  // 500 ms after the tap's end (two frames after its start) plus the 500 ms cross-fade.
  double took = f.engine().nowMs() - start;
  EXPECT_GE(took, 1000);
  EXPECT_LE(took, 1000 + 4 * eng::Engine::kFrameMs);
  EXPECT_EQ(f.engine().scenes().getScene("numbers"), nullptr);
}

TEST(MenuTiles, ADragOfMoreThanNineUnitsScrollsTheSheetAndOpensNothing) {
  MenuFixture f({.simulator = true});
  toMenu(f);
  auto sheet = sheetOf(f);
  auto tile = f.driver->findByName("tile_time", false);
  eng::Vec2 c = tile->contentBounds().center();
  EXPECT_FLOAT_EQ(sheet->getContentPosition().x, 0);

  f.driver->drag(c.x, c.y, c.x - 300, c.y, 400);
  EXPECT_LT(sheet->getContentPosition().x, -200);
  EXPECT_FLOAT_EQ(tile->xScale, 1);
  f.engine().advance(1500);
  EXPECT_EQ(f.current(), "selectLevel");
  EXPECT_TRUE(f.app->onSelectLevel);
  EXPECT_FALSE(f.driver->findByName(kMenuLoadingName, true));

  // The sheet stops inside its limits: the last column can be reached, not passed.
  f.driver->drag(900, 500, 100, 500, 300);
  f.driver->drag(900, 500, 100, 500, 300);
  f.driver->drag(900, 500, 100, 500, 300);
  f.engine().advance(3000);
  auto last = f.driver->findByName("tile_multiplybaseball", false);
  EXPECT_LE(last->contentBounds().xMax, f.app->screenRight + 1);
  EXPECT_GT(last->contentBounds().xMin, f.app->screenLeft);

  // A small slip of the finger (within 9 units) is still a tap.
  eng::Vec2 t = f.driver->findByName("tile_clockandtime", false)->contentBounds().center();
  f.driver->drag(t.x, t.y, t.x + 6, t.y + 6, 100);
  ASSERT_GE(f.runUntilScene("clockandtime", 2000), 0);
}

TEST(MenuTiles, TheTouchRightAfterACompletedHoldOpensNothing) {
  MenuFixture f({.simulator = true});
  bool fired = false;
  f.app->consumeHoldFired = [&fired] { return std::exchange(fired, false); };
  toMenu(f);
  fired = true;
  ASSERT_TRUE(f.driver->tapName("tile_place"));
  f.engine().advance(1200);
  EXPECT_EQ(f.current(), "selectLevel");
  EXPECT_FALSE(fired);
  EXPECT_TRUE(f.app->onSelectLevel);
  ASSERT_TRUE(f.driver->tapName("tile_place"));
  ASSERT_GE(f.runUntilScene("place", 2000), 0);
}

TEST(MenuShow, EachShowRemovesTheGamesAndSetsTheFlagsAndTheMusicVolume) {
  MenuFixture f({.simulator = true});
  toMenu(f);
  App& app = *f.app;
  auto& audio = f.engine().service<eng::Audio>();
  EXPECT_TRUE(app.core.loaded);
  EXPECT_TRUE(audio.isPlaying(1));
  EXPECT_NEAR(audio.volume(1), 0.65, 1e-6);
  EXPECT_EQ(eng::physicsOf(f.engine()).gravity(), std::make_pair(0.f, 4.f));

  // Into a game and back through its exit control (two taps).
  ASSERT_TRUE(f.driver->tapName("tile_spelling"));
  ASSERT_GE(f.runUntilScene("spelling", 2000), 0);
  EXPECT_FALSE(app.onSelectLevel);
  EXPECT_NEAR(audio.volume(1), 0.3, 1e-6);
  EXPECT_TRUE(audio.isPlaying(1));
  eng::physicsOf(f.engine()).setGravity(0, 0);
  ASSERT_TRUE(f.driver->tapName(MenuFixture::kGameExit));
  ASSERT_TRUE(f.driver->tapName(MenuFixture::kGameExit));
  ASSERT_GE(f.runUntilScene("selectLevel", 2000), 0);
  f.engine().step();
  EXPECT_TRUE(app.onSelectLevel);
  EXPECT_EQ(f.engine().scenes().getScene("spelling"), nullptr);
  EXPECT_NEAR(audio.volume(1), 0.65, 1e-6);
  EXPECT_EQ(eng::physicsOf(f.engine()).gravity(), std::make_pair(0.f, 4.f));
  EXPECT_FALSE(f.driver->findByName(kMenuLoadingName, true));

  // Muted: silent on the menu and in the games.
  app.fileHandler.setValue("mute", true);
  visitGame(f, "verbs");
  EXPECT_EQ(audio.volume(1), 0);
  f.engine().scenes().gotoScene("verbs");
  ASSERT_GE(f.runUntilScene("verbs", 1000), 0);
  EXPECT_EQ(audio.volume(1), 0);
}

TEST(MenuStars, ReturningFromAGameRedrawsItsStarsAndAStarUpdateRedrawsAll) {
  MenuFixture f({.simulator = true});
  App& app = *f.app;
  double value = 3.5;
  app.getStarsSpecificLesson = [&value](int slot, const std::string& key) { return slot == 1 ? value : 0; };
  toMenu(f);
  auto kindsOf = [&](const std::string& key) {
    std::string s;
    for (int i = 1; i <= 5; ++i) {
      std::string p = imageNamed(f, "star_" + key + "_" + std::to_string(i))->path();
      s += p.substr(p.find("star_") + 5, 1);  // f, h or e
    }
    return s;
  };
  EXPECT_EQ(kindsOf("facts"), "fffhe");
  value = 5;
  visitGame(f, "facts");
  EXPECT_EQ(kindsOf("facts"), "fffff");
  EXPECT_EQ(kindsOf("numbers"), "fffhe");  // only the game left is redrawn

  // A child switch asks for every tile; the flag is read and cleared.
  value = 1;
  app.needStarUpdate = true;
  ASSERT_TRUE(app.checkStarsAndUpdate);
  app.checkStarsAndUpdate();
  EXPECT_FALSE(app.needStarUpdate);
  EXPECT_EQ(kindsOf("numbers"), "feeee");
  EXPECT_EQ(kindsOf("clockandtime"), "feeee");
  // Redrawing replaces the stars: still five per tile.
  int count = 0;
  std::function<void(const eng::DisplayObject&)> walk = [&](const eng::DisplayObject& o) {
    if (o.name.rfind("star_numbers_", 0) == 0) ++count;
    if (auto* g = dynamic_cast<const eng::Group*>(&o))
      for (std::size_t i = 0; i < g->numChildren(); ++i) walk(*g->child(i));
  };
  walk(f.engine().stage());
  EXPECT_EQ(count, 5);

  // "View Stars" off hides them all after the next update.
  app.fileHandler.setValue("profile_setting2_1", false);
  app.needStarUpdate = true;
  app.checkStarsAndUpdate();
  EXPECT_FALSE(imageNamed(f, "star_place_1")->isVisible);
  EXPECT_FALSE(f.driver->findByName("star_facts_3", true));
}

TEST(MenuStars, AnEarnedStarIsCelebratedOnce) {
  MenuFixture f({.simulator = true});
  App& app = *f.app;
  app.getStarsSpecificLesson = [](int, const std::string& key) { return key == "money" ? 2.0 : 0.0; };
  toMenu(f);
  app.fileHandler.setValue("earned_star_1_money", true);
  visitGame(f, "money");
  EXPECT_TRUE(app.fileHandler.getValue("earned_star_1_money", true).is(false));
  // The newest full star flies in: it starts hidden and is moving shortly after.
  auto star = imageNamed(f, "star_money_2");
  f.engine().advance(400);
  EXPECT_GT(star->xScale, 2);
  f.engine().advance(4000);
  EXPECT_NEAR(star->xScale, 1, 1e-3);
  visitGame(f, "money");
  star = imageNamed(f, "star_money_2");
  f.engine().advance(400);
  EXPECT_FLOAT_EQ(star->xScale, 1);
}

TEST(MenuOwl, ATapOnTheOwlReactsAndTheOwlIsBackAfter1100Ms) {
  MenuFixture f({.simulator = true});
  toMenu(f);
  auto owl = f.driver->findByName("owl", false);
  auto wings = f.driver->findByName(kOwlWingsName, false);
  ASSERT_TRUE(owl && wings);
  int jumps = 0, shakes = 0;
  for (int round = 0; round < 8; ++round) {
    eng::Vec2 c = owl->contentBounds().center();
    int feathersBefore = imagesOf(f.engine().stage(), "images/feather.png");
    f.driver->tap(c.x, c.y);
    if (!owl->isVisible) {
      // The wings hop with the toolkit's jump.
      EXPECT_TRUE(wings->isVisible);
      EXPECT_TRUE(f.app->qel.isJumping(*wings));
      ++jumps;
    } else {
      // The toolkit's feather particles: 3 to 5, and one more, as every burst has.
      int feathers = imagesOf(f.engine().stage(), "images/feather.png") - feathersBefore;
      EXPECT_GE(feathers, 4);
      EXPECT_LE(feathers, 6);
      ++shakes;
    }
    // While a reaction runs, further taps do nothing.
    f.driver->tap(c.x, c.y);
    f.engine().advance(1150);
    EXPECT_TRUE(owl->isVisible);
    EXPECT_FALSE(wings->isVisible);
    f.engine().advance(600);  // a shake lasts 1600 ms and ends upright
    EXPECT_FLOAT_EQ(owl->rotation, 0);
  }
  EXPECT_GT(jumps, 0);
  EXPECT_GT(shakes, 0);
  EXPECT_EQ(f.current(), "selectLevel");  // the owl's tile did not open
}

TEST(MenuTitle, ATapOnTheTitleSendsTheToolkitsYellowStarParticles) {
  MenuFixture f({.simulator = true});
  toMenu(f);
  auto title = f.driver->findByName(kMenuTitleName);
  ASSERT_TRUE(title);
  eng::Vec2 c = title->contentBounds().center();
  f.driver->tap(c.x, c.y);
  EXPECT_EQ(imagesOf(f.engine().stage(), "images/star_particle.png"), 21);
  f.engine().advance(4500);  // they fade and remove themselves
  EXPECT_EQ(imagesOf(f.engine().stage(), "images/star_particle.png"), 0);
}

TEST(MenuControls, TheGrownUpsButtonOpensTheAreaAfterAHoldAndTheNextTileTouchIsIgnored) {
  MenuFixture f({.simulator = true});
  App& app = *f.app;
  toMenu(f);
  ASSERT_TRUE(app.core.grownups);
  Grownups& g = *app.core.grownups;
  // A plain tap opens nothing.
  ASSERT_TRUE(f.driver->tapName(kParentsButtonName));
  f.engine().advance(3000);
  EXPECT_FALSE(g.parentsView() || g.pinPad());
  // A hold opens the area.
  eng::Vec2 c = f.driver->findByName(kParentsButtonName, false)->contentBounds().center();
  f.engine().input().injectTouch(eng::TouchPhase::Began, 0, c.x, c.y);
  f.engine().advance(2700);
  f.engine().input().injectTouch(eng::TouchPhase::Ended, 0, c.x, c.y);
  f.engine().step();
  EXPECT_TRUE(g.parentsView() || g.pinPad());
  // Closing it; the first tile touch right after opens nothing, the one after that does.
  while (!app.core.backHistory.empty()) app.core.back();
  f.engine().step();
  EXPECT_FALSE(g.parentsView() || g.pinPad());
  ASSERT_TRUE(f.driver->tapName("tile_place"));
  f.engine().advance(1200);
  EXPECT_EQ(f.current(), "selectLevel");
  ASSERT_TRUE(f.driver->tapName("tile_place"));
  ASSERT_GE(f.runUntilScene("place", 2000), 0);
}

TEST(MenuControls, TheAvatarOpensTheChildsPageAndFollowsTheChild) {
  MenuFixture f({.simulator = true});
  App& app = *f.app;
  int kids = 0;
  app.core.showKidsView = [&] { ++kids; };
  toMenu(f);
  ASSERT_TRUE(f.driver->tapName(kAvatarButtonName));
  EXPECT_EQ(kids, 1);
  EXPECT_EQ(f.current(), "selectLevel");

  // A new name and avatar reach the menu through updateSelectLevelAvatarAndName.
  app.core.profile->currentName = "Maya";
  app.core.profile->currentAvatar = 7;
  app.updateSelectLevelAvatarAndName();
  EXPECT_TRUE(f.driver->findByText("Maya"));
  auto avatar = std::dynamic_pointer_cast<Button>(f.driver->findByName(kAvatarButtonName, false));
  ASSERT_TRUE(avatar);
  EXPECT_EQ(avatar->defaultImage()->path(), "images/core/avatar/7.png");
  ASSERT_TRUE(f.driver->tapName(kAvatarButtonName));
  EXPECT_EQ(kids, 2);
}

TEST(MenuReview, OtherBuildsShowTheRateButtonAndTheOneTimePromptOnlyOnce) {
  struct C {
    const char* build;
    bool prompt;
  };
  for (const C& c : {C{"generic", false}, C{"mac", true}, C{"kindle", true}}) {
    SCOPED_TRACE(c.build);
    MenuFixture f({.build = c.build, .simulator = true});
    toMenu(f);
    EXPECT_TRUE(f.driver->findByName(kRateButtonName, true));
    EXPECT_TRUE(f.driver->findByName(kRateCaptionName, true));
    EXPECT_EQ(static_cast<bool>(f.driver->findByName("reviewPrompt", false)), c.prompt);
    EXPECT_EQ(f.app->fileHandler.getValue("review_prompted_once", false).is(true), c.prompt);
    if (auto p = f.driver->findByName("reviewPrompt", false)) p->removeSelf();
    visitGame(f, "place");
    EXPECT_FALSE(f.driver->findByName("reviewPrompt", false));
  }
  // An Android device below version 5 has no native prompt: the rate button instead.
  MenuFixture old({.build = "android", .simulator = true});
  old.engine().service<eng::DeviceInfo>().platformVersion = "4.4";
  toMenu(old);
  EXPECT_TRUE(old.driver->findByName(kRateButtonName, true));
  // Once the review page was opened, the rate button stays hidden.
  MenuFixture f({.simulator = true});
  f.app->fileHandler.setValue("timesopened", -1);
  toMenu(f);
  EXPECT_FALSE(f.driver->findByName(kRateButtonName, true));
}

TEST(MenuReview, WithTheNativePromptItIsTriedAtTheFirstShowAndThenEveryFourth) {
  MenuFixture f({.build = "android", .simulator = true});
  f.engine().service<eng::DeviceInfo>().platformVersion = "11.0";
  f.start();
  ASSERT_GE(f.runUntilScene("selectLevel", 3000), 0);
  ASSERT_TRUE(menuModules(*f.app).nativeReviewAvailable);
  // The desktop's prompt records each request in the documents folder.
  auto requests = [&f]() -> std::size_t {
    auto* p = f.engine().findService<eng::ReviewPrompt>();
    return p ? p->requests().size() : 0;
  };
  f.engine().advance(900);
  EXPECT_EQ(requests(), 0u);
  f.engine().advance(200);
  EXPECT_EQ(requests(), 1u);
  EXPECT_FALSE(f.driver->findByName(kRateButtonName, true));
  for (int show = 2; show <= 4; ++show) {
    visitGame(f, "matter");
    f.engine().advance(1100);
    EXPECT_EQ(requests(), 1u) << show;
  }
  // The fifth show tries again, but waits while an overlay is open.
  f.app->core.forward([](const BackEvent&) { return true; });
  visitGame(f, "matter");
  f.engine().advance(2000);
  EXPECT_EQ(requests(), 1u);
  f.app->core.popBack();
  f.engine().advance(1600);
  EXPECT_EQ(requests(), 2u);
}

TEST(MenuReview, OnAndroidAPreparedPromptThatReportsAnErrorShowsNothing) {
  MenuFixture f({.build = "android", .simulator = true});
  f.engine().service<eng::DeviceInfo>().platformVersion = "11.0";
  f.engine().emplaceService<eng::ReviewPrompt>(f.app->fileHandler.documentsDir()).setPrepareOutcome("error");
  f.start();
  ASSERT_GE(f.runUntilScene("selectLevel", 3000), 0);
  f.engine().advance(3000);
  EXPECT_TRUE(f.engine().service<eng::ReviewPrompt>().requests().empty());
}

TEST(MenuReview, OnTheIosBuildThePromptAndTheActivitiesReadOneStandInVersion) {
  // The desktop's own version (a kernel release, here too old for the prompt) does not count
  // where the desktop stands in for an iOS device.
  MenuFixture f({.build = "ios", .simulator = true});
  auto& info = f.engine().service<eng::DeviceInfo>();
  info.platformName = "Linux";
  info.platformVersion = "6.1.0-18-amd64";
  f.start();
  ASSERT_GE(f.runUntilScene("selectLevel", 3000), 0);
  EXPECT_DOUBLE_EQ(platformVersionOf(*f.app), 17.0);
  EXPECT_TRUE(menuModules(*f.app).nativeReviewAvailable);
  f.engine().advance(600);
  EXPECT_EQ(f.engine().service<eng::ReviewPrompt>().requests().size(), 1u);
}

TEST(MenuExit, TheDesktopBuildsExitDialogClosesWithRedAndQuitsWithGreen) {
  MenuFixture f({.build = "win32", .simulator = true});
  toMenu(f);
  // The one-time review prompt lies over the menu at its first show; a tap on its cover closes it.
  ASSERT_TRUE(f.driver->tapName("reviewCover"));
  ASSERT_FALSE(f.driver->findByName("reviewPrompt", false));
  EXPECT_FALSE(f.driver->findByName(kExitButtonName, true) == nullptr);
  ASSERT_TRUE(f.driver->tapName(kExitButtonName));
  EXPECT_TRUE(f.driver->findByText("Exit This App?"));
  // The cover swallows touches: a tile under it opens nothing.
  ASSERT_TRUE(f.driver->tapName("tile_numbers"));
  f.engine().advance(1200);
  EXPECT_EQ(f.current(), "selectLevel");
  ASSERT_TRUE(f.driver->tapName("exitNo"));
  EXPECT_FALSE(f.driver->findByText("Exit This App?"));
  EXPECT_FALSE(f.engine().quitRequested());
  ASSERT_TRUE(f.driver->tapName(kExitButtonName));
  ASSERT_TRUE(f.driver->tapName("exitYes"));
  EXPECT_TRUE(f.engine().quitRequested());
  // Other builds have no exit button.
  MenuFixture g({.simulator = true});
  toMenu(g);
  EXPECT_FALSE(g.driver->findByName(kExitButtonName, false));
}

}  // namespace
}  // namespace lumora
