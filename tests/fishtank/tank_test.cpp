// The tank view: what an opening shows, the drop rules of items, the food shaker, the algae
// cleaner, saving places on close, and reopening.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "FishFixture.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/display/HitTest.h"
#include "engine/headless/TestDriver.h"
#include "engine/scene/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/sprite/Sprite.h"
#include "engine/tween/Tween.h"
#include "toolkit/qel.h"

namespace lumora::test {
namespace {

using fishtank::DropResult;

struct FishTankView : FishFixture {
  eng::Input& input() { return engine().input(); }
  void touch(eng::TouchPhase phase, float x, float y) {
    input().injectTouch(phase, eng::Input::kMouseTouchId, x, y);
    driver->step();
  }
  // Moves a held touch from (x1, y1) to (x2, y2) a few units a frame.
  void moveTouch(float x1, float y1, float x2, float y2, int frames) {
    for (int i = 1; i <= frames; ++i) {
      float f = float(i) / float(frames);
      touch(eng::TouchPhase::Moved, x1 + (x2 - x1) * f, y1 + (y2 - y1) * f);
    }
  }
  std::optional<FishRow> row(int uid, const std::string& name) {
    for (auto& r : fish->selectRows(uid))
      if (r.image == name) return r;
    return std::nullopt;
  }
  int countImages(const eng::Group& g, const std::string& path) {
    int n = 0;
    for (const auto& c : g.children()) {
      if (auto img = std::dynamic_pointer_cast<eng::Image>(c); img && img->path() == path) ++n;
    }
    return n;
  }
  double bottom() const { return app->screenBottom; }
};

TEST_F(FishTankView, EmptyTankHasOnlyBackgroundBubblesAndExitAndSpeaks) {
  auto tank = openTank();
  ASSERT_TRUE(tank);
  const auto& g = *tank->overlay();
  ASSERT_EQ(g.numChildren(), 5u);  // background, bubble layer, exit, shaker, cleaner
  EXPECT_EQ(g.child(1)->name, fishtank::kBubbleLayerName);
  EXPECT_EQ(g.child(2)->name, fishtank::kExitName);
  EXPECT_FALSE(tank->foodShaker()->isVisible);
  EXPECT_FALSE(tank->cleaner()->isVisible);
  EXPECT_TRUE(tank->algae().empty());
  EXPECT_NE(app->voiceChannel, 0);  // "stickers/fish_playgames"
  EXPECT_EQ(app->core.backHistory.size(), 1u);
  EXPECT_EQ(tank->loadedSounds().size(), fishtank::tankSounds().size());

  // Ambient bubbles: two at once, 40 in all by 28.5 s.
  EXPECT_EQ(tank->ambientBubbleCount(), 2);
  driver->advance(28600);
  EXPECT_EQ(tank->ambientBubbleCount(), 40);
  driver->advance(5000);
  EXPECT_EQ(tank->ambientBubbleCount(), 40);

  // The exit button closes it.
  ASSERT_TRUE(driver->tapName(fishtank::kExitName));
  EXPECT_FALSE(tank->isOpen());
  EXPECT_TRUE(tank->overlay()->isRemoved());
  EXPECT_TRUE(app->core.backHistory.empty());
}

TEST_F(FishTankView, RowsShowToolsFishItemsAndAlgaeInRowOrder) {
  own({"fish1", "item1", "fish2", "item2", "fish3", "item3", "fish4", "item4", "fish5", "item5", "fish6",
       "item6", "fish7", "item7", "fish8", "item8"});
  // A stored name that is not an item never becomes a path or a sheet.
  ASSERT_TRUE(fish->database().exec("INSERT INTO fish VALUES (NULL, ?, ?, NULL, NULL, 1)",
                                    {app->core.profile->currentId, "../../secret"}));
  ASSERT_TRUE(fish->database().exec("INSERT INTO fish VALUES (NULL, ?, NULL, NULL, NULL, 1)",
                                    {app->core.profile->currentId}));
  auto tank = openTank();
  EXPECT_TRUE(tank->foodShaker()->isVisible);
  EXPECT_TRUE(tank->cleaner()->isVisible);
  const auto patches = tank->algae();
  EXPECT_GE(patches.size(), 2u);
  EXPECT_LE(patches.size(), 4u);
  EXPECT_EQ(app->voiceChannel, 0);
  const auto& g = *tank->overlay();
  // 5 fixed layers + 8 fish + 6 items + the patches.
  EXPECT_EQ(g.numChildren(), 5u + 8u + 6u + patches.size());
  EXPECT_FALSE(inTank(*tank, "../../secret"));
  EXPECT_FALSE(inTank(*tank, "item3"));
  EXPECT_FALSE(inTank(*tank, "item8"));

  // The patches lie in front of everything else.
  const std::size_t n = g.numChildren();
  for (std::size_t i = 0; i < patches.size(); ++i) EXPECT_EQ(g.child(n - patches.size() + i), patches[i]);

  // Fish swim as sprites at scale 0.75 facing either way; items at scale 0.7 (animated) or
  // 0.5 (still), anchored at their bottom centre.
  auto fish1 = std::dynamic_pointer_cast<eng::Sprite>(inTank(*tank, "fish1"));
  ASSERT_TRUE(fish1);
  EXPECT_TRUE(fish1->isPlaying());
  EXPECT_EQ(fish1->sequence(), "move");
  EXPECT_FLOAT_EQ(std::abs(fish1->xScale), 0.75f);
  auto item2 = inTank(*tank, "item2");
  auto item1 = inTank(*tank, "item1");
  ASSERT_TRUE(item1 && item2);
  EXPECT_FLOAT_EQ(item2->xScale, 0.7f);
  EXPECT_FLOAT_EQ(item1->xScale, 0.5f);
  EXPECT_FLOAT_EQ(item1->anchorY, 1.0f);

  // Fish never leave the band between top + 100 and bottom - 100.
  for (int t = 0; t < 60; ++t) {
    driver->advance(1000);
    for (int k = 1; k <= 8; ++k) {
      auto f = inTank(*tank, "fish" + std::to_string(k));
      ASSERT_TRUE(f);
      EXPECT_GE(f->y, app->screenTop + 100 - 0.01);
      EXPECT_LE(f->y, bottom() - 100 + 0.01);
      EXPECT_GE(f->x, app->screenLeft - 0.01);
      EXPECT_LE(f->x, app->screenRight + 0.01);
    }
  }
  // New items sank to a rest line between bottom - 115 and bottom - 25.
  for (const char* name : {"item1", "item2", "item4", "item5", "item6", "item7"}) {
    auto item = inTank(*tank, name);
    EXPECT_GE(item->y, bottom() - 115 - 0.01) << name;
    EXPECT_LE(item->y, bottom() - 25 + 0.01) << name;
  }
}

TEST(FishTankRules, DropRuleAndSwingCount) {
  const double b = 800;
  struct DropCase {
    double y;
    DropResult result;
  };
  for (const DropCase& c : {DropCase{100, DropResult::Sinks}, DropCase{b - 140.5, DropResult::Sinks},
                            DropCase{b - 140, DropResult::Stays}, DropCase{b, DropResult::Stays},
                            DropCase{b + 75, DropResult::Stays}, DropCase{b + 75.5, DropResult::Lifted},
                            DropCase{b + 400, DropResult::Lifted}}) {
    EXPECT_EQ(fishtank::dropRule(c.y, b), c.result) << c.y;
  }
  EXPECT_EQ(fishtank::rockSwings(50), 2);
  EXPECT_EQ(fishtank::rockSwings(99.9), 2);
  EXPECT_EQ(fishtank::rockSwings(100), 4);
  EXPECT_EQ(fishtank::rockSwings(199), 4);
  EXPECT_EQ(fishtank::rockSwings(200), 5);
}

TEST_F(FishTankView, DraggedItemSinksStaysOrIsLifted) {
  ownAt("item1", 600, static_cast<long long>(bottom() - 50), 6);
  auto tank = openTank();
  auto item = inTank(*tank, "item1");
  ASSERT_TRUE(item);
  ASSERT_FLOAT_EQ(item->y, static_cast<float>(bottom() - 50));
  driver->advance(2000);
  EXPECT_FLOAT_EQ(item->y, static_cast<float>(bottom() - 50));  // low enough: no sinking

  // Each drag grabs the item 60 above its anchor and moves it by (dx, dy).
  auto dragBy = [&](float dx, float dy) {
    float x = item->x, y = item->y - 60;
    driver->drag(x, y, x + dx, y + dy, 300);
  };

  // Dropped near the floor: stays where it was let go.
  dragBy(-100, 20);
  EXPECT_NEAR(item->x, 500, 0.01);
  EXPECT_NEAR(item->y, bottom() - 30, 0.01);
  EXPECT_FLOAT_EQ(item->rotation, 0);
  driver->advance(3000);
  EXPECT_NEAR(item->y, bottom() - 30, 0.01);

  // Dropped past the right edge: x comes back to the edge.
  dragBy(800, 0);
  EXPECT_NEAR(item->x, app->screenRight, 0.01);
  EXPECT_NEAR(item->y, bottom() - 30, 0.01);

  // Dropped high up: sinks to a new rest line, rocking on the way, and ends upright.
  dragBy(-300, -600);
  const float dropY = item->y;
  EXPECT_LT(dropY, bottom() - 140);
  driver->advance(500);
  EXPECT_GT(item->y, dropY);
  bool rocked = false;
  for (int i = 0; i < 40; ++i) {
    driver->advance(500);
    rocked = rocked || std::abs(item->rotation) > 0.5f;
  }
  EXPECT_TRUE(rocked);
  EXPECT_GE(item->y, bottom() - 115 - 0.01);
  EXPECT_LE(item->y, bottom() - 25 + 0.01);
  EXPECT_NEAR(item->rotation, 0, 0.01);

  // Dropped more than 75 below the bottom edge: lifted to bottom + 75.
  dragBy(0, 200);
  EXPECT_NEAR(item->y, bottom() + 75, 0.01);
}

TEST_F(FishTankView, GrabbingASinkingItemStopsItsFall) {
  ownAt("item4", 600, 200, 6);
  auto tank = openTank();
  auto item = inTank(*tank, "item4");
  driver->advance(1000);
  ASSERT_GT(item->y, 200);
  const float x = item->x, y = item->y - 30;
  touch(eng::TouchPhase::Began, x, y);
  const float heldY = item->y;
  EXPECT_FLOAT_EQ(item->rotation, 0);
  driver->advance(1000);
  EXPECT_FLOAT_EQ(item->y, heldY);  // no tween moves it while held
  touch(eng::TouchPhase::Ended, x, y);
}

TEST_F(FishTankView, ShakerShakesOncePerHundredUnitsMoved) {
  own({"item3"});
  auto tank = openTank();
  auto shaker = tank->foodShaker();
  ASSERT_TRUE(shaker->isVisible);
  const std::string food = "images/fishtank/food.png";
  const float x = shaker->x, y = shaker->y;

  touch(eng::TouchPhase::Began, x, y);
  EXPECT_FLOAT_EQ(shaker->xScale, FishTank::kToolHeldScale);
  EXPECT_FLOAT_EQ(shaker->alpha, 1);
  // Held still, and small wobbles: no food.
  moveTouch(x, y, x - 50, y, 5);
  moveTouch(x - 50, y, x, y, 5);
  driver->advance(1000);
  EXPECT_EQ(countImages(*tank->overlay(), food), 0);
  EXPECT_NEAR(shaker->rotation, 90, 0.5);

  // Straight down 10 a frame: a shake each time it is more than 100 from the last shake
  // point (at +110, +220, +330). The flakes come once the 300 ms turn has ended.
  moveTouch(x, y, x, y + 150, 15);
  driver->advance(400);
  int afterOne = countImages(*tank->overlay(), food);
  EXPECT_GE(afterOne, 2);
  EXPECT_LE(afterOne, 5);
  // Flakes join in front, but the shaker (and the patches, none here) stay in front of them.
  EXPECT_EQ(tank->overlay()->children().back(), shaker);

  moveTouch(x, y + 150, x, y + 360, 21);
  driver->advance(400);
  int afterThree = countImages(*tank->overlay(), food);
  EXPECT_GE(afterThree - afterOne, 4);
  EXPECT_LE(afterThree - afterOne, 10);

  // Let go: back to rest; the flakes fade and go.
  touch(eng::TouchPhase::Ended, x, y + 360);
  driver->advance(600);
  EXPECT_NEAR(shaker->x, x, 0.01);
  EXPECT_NEAR(shaker->y, y, 0.01);
  EXPECT_NEAR(shaker->xScale, FishTank::kToolRestScale, 0.001);
  EXPECT_NEAR(shaker->alpha, FishTank::kToolRestAlpha, 0.001);
  EXPECT_NEAR(shaker->rotation, 0, 0.01);
  driver->advance(4000);
  EXPECT_EQ(countImages(*tank->overlay(), food), 0);
}

TEST_F(FishTankView, CleanerFadesAPatchByATenthPerContact) {
  own({"item8"});
  auto tank = openTank();
  auto cleaner = tank->cleaner();
  ASSERT_TRUE(cleaner->isVisible);
  ASSERT_TRUE(tank->cleanerBody());
  EXPECT_TRUE(tank->cleanerBody()->isSensor());
  EXPECT_EQ(tank->cleanerBody()->type(), eng::BodyType::Static);
  auto patches = tank->algae();
  ASSERT_FALSE(patches.empty());
  auto patch = patches[0];
  // Not cleanable while it fades in.
  EXPECT_FALSE(tank->isCleanable(patch.get()));
  driver->advance(12000);
  ASSERT_TRUE(tank->isCleanable(patch.get()));

  const float restX = cleaner->x, restY = cleaner->y;
  // The sponge sits 5 left of and 140 above the cleaner's centre: bring it onto the patch.
  const float goalX = patch->x + 5, goalY = patch->y + 140;
  auto wipe = [&] {
    touch(eng::TouchPhase::Began, restX, restY);
    EXPECT_EQ(tank->cleanerBody()->type(), eng::BodyType::Dynamic);
    EXPECT_FLOAT_EQ(cleaner->xScale, FishTank::kToolHeldScale);
    moveTouch(restX, restY, goalX, goalY, 20);
    driver->advance(400);
    touch(eng::TouchPhase::Ended, goalX, goalY);
    EXPECT_EQ(tank->cleanerBody()->type(), eng::BodyType::Static);
    driver->advance(600);  // back at rest
  };
  const float start = patch->alpha;
  ASSERT_GT(start, 0.5f);
  wipe();
  EXPECT_NEAR(patch->alpha, start - 0.1f, 0.001);
  EXPECT_NEAR(cleaner->x, restX, 0.01);
  wipe();
  EXPECT_NEAR(patch->alpha, start - 0.2f, 0.001);

  // Wiped often enough it reaches 0 and stays there.
  for (int i = 0; i < 10; ++i) wipe();
  EXPECT_FLOAT_EQ(patch->alpha, 0);

  // Patches let touches through to what lies under them: only the exit button and the items
  // have listeners, so a tap on a patch over the background changes nothing.
  EXPECT_FALSE(patch->hasEventListener("touch"));
}

TEST_F(FishTankView, PlacesAndOrderAreSavedAndRestored) {
  own({"fish1", "item1", "item2", "item4"});
  auto tank = openTank();
  driver->advance(25000);  // everything has sunk
  // Arrange: item1 to the front.
  auto item1 = inTank(*tank, "item1");
  item1->x = 300.4f;
  item1->y = static_cast<float>(bottom() - 60) + 0.5f;  // a half rounds upward
  item1->toFront();

  struct Saved {
    std::string name;
    float x, y;
    int place;
  };
  std::vector<Saved> before;
  for (const char* name : {"fish1", "item1", "item2", "item4"}) {
    auto o = inTank(*tank, name);
    before.push_back({name, o->x, o->y, placeOf(*tank, name)});
  }
  EXPECT_EQ(placeOf(*tank, "item1"), static_cast<int>(tank->overlay()->numChildren()));

  app->core.back();
  EXPECT_FALSE(tank->isOpen());
  EXPECT_TRUE(tank->overlay()->isRemoved());
  EXPECT_TRUE(app->core.backHistory.empty());

  const int uid = app->core.profile->currentId;
  for (const Saved& s : before) {
    auto r = row(uid, s.name);
    ASSERT_TRUE(r) << s.name;
    ASSERT_TRUE(r->x && r->y) << s.name;
    EXPECT_EQ(*r->x, std::floor(s.x + 0.5)) << s.name;
    EXPECT_EQ(*r->y, std::floor(s.y + 0.5)) << s.name;
    EXPECT_EQ(r->ord, s.place) << s.name;
  }
  // x is kept as the text of a whole number.
  auto text = fish->database().queryRow("SELECT typeof(x) AS t, x FROM fish WHERE image = 'item1'");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->getText("t"), "text");

  // Reopened: items where they were (rounded) and in the same order; nothing sinks.
  auto again = openTank();
  for (const Saved& s : before) {
    if (s.name == "fish1") continue;
    auto o = inTank(*again, s.name);
    EXPECT_FLOAT_EQ(o->x, std::floor(s.x + 0.5f)) << s.name;
    EXPECT_FLOAT_EQ(o->y, std::floor(s.y + 0.5f)) << s.name;
  }
  std::vector<std::string> orderBefore, orderAfter;
  std::sort(before.begin(), before.end(), [](const Saved& a, const Saved& b) { return a.place < b.place; });
  for (const auto& s : before) orderBefore.push_back(s.name);
  for (const auto& c : again->overlay()->children())
    if (fish::findItem(c->name)) orderAfter.push_back(c->name);
  EXPECT_EQ(orderAfter, orderBefore);
  EXPECT_FLOAT_EQ(inTank(*again, "item1")->x, 300);
  EXPECT_FLOAT_EQ(inTank(*again, "item1")->y, static_cast<float>(bottom() - 59));
  driver->advance(3000);
  EXPECT_FLOAT_EQ(inTank(*again, "item1")->y, static_cast<float>(bottom() - 59));
}

TEST_F(FishTankView, ClosingMidFallSavesThePlaceAndItSinksAgainFromThere) {
  own({"item7"});
  auto tank = openTank();
  auto item = inTank(*tank, "item7");
  // Its first place is random; start it high so the fall is long.
  item->y = static_cast<float>(app->screenTop + 50);
  engine().tweens().cancelObject(item.get());
  app->core.back();  // the back key runs the same closer
  ASSERT_FALSE(tank->isOpen());
  auto r = row(app->core.profile->currentId, "item7");
  ASSERT_TRUE(r && r->y);
  EXPECT_EQ(*r->y, std::floor(app->screenTop + 50 + 0.5));

  auto again = openTank();
  auto reopened = inTank(*again, "item7");
  EXPECT_FLOAT_EQ(reopened->y, static_cast<float>(*r->y));
  driver->advance(1000);
  EXPECT_GT(reopened->y, static_cast<float>(*r->y));
}

TEST_F(FishTankView, SavedPlacesOutsideTheScreenComeBackInside) {
  ownAt("item10", 5000, static_cast<long long>(bottom() + 300), 7);
  ownAt("item11", -900, -50, 8);
  auto tank = openTank();
  auto low = inTank(*tank, "item10");
  EXPECT_FLOAT_EQ(low->x, static_cast<float>(app->screenRight));
  EXPECT_FLOAT_EQ(low->y, static_cast<float>(bottom()));
  auto high = inTank(*tank, "item11");
  EXPECT_FLOAT_EQ(high->x, static_cast<float>(app->screenLeft));
  EXPECT_FLOAT_EQ(high->y, static_cast<float>(app->screenTop));
}

TEST_F(FishTankView, NewRowsComeBehindArrangedOnes) {
  ownAt("item1", 300, static_cast<long long>(bottom() - 40), 9);
  own({"item2"});  // newly earned: ord 1
  auto tank = openTank();
  EXPECT_LT(placeOf(*tank, "item2"), placeOf(*tank, "item1"));
}

TEST_F(FishTankView, ClosingChangesOnlyTheCurrentChildsRows) {
  setChild(2);
  ownAt("item1", 111, 700, 9);
  setChild(1);
  ownAt("item1", 400, 720, 6);
  auto tank = openTank();
  auto item = inTank(*tank, "item1");
  driver->drag(item->x, item->y - 40, 900, item->y - 40, 300);
  tank->close();
  auto mine = row(1, "item1");
  auto theirs = row(2, "item1");
  ASSERT_TRUE(mine && theirs);
  EXPECT_EQ(*mine->x, 900);
  EXPECT_EQ(*theirs->x, 111);
  EXPECT_EQ(*theirs->y, 700);
  EXPECT_EQ(theirs->ord, 9);
}

TEST_F(FishTankView, ReopeningWithinTheReleaseTimeKeepsTheNewOpeningsSounds) {
  own({"fish1", "item1"});
  auto* audio = engine().findService<eng::Audio>();
  ASSERT_TRUE(audio);
  auto first = openTank();
  const auto firstSounds = first->loadedSounds();
  ASSERT_EQ(firstSounds.size(), 6u);
  first->close();
  driver->advance(300);
  auto second = openTank();
  ASSERT_NE(first, second);
  EXPECT_EQ(app->core.backHistory.size(), 1u);
  const auto secondSounds = second->loadedSounds();
  ASSERT_EQ(secondSounds.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_NE(firstSounds[i].id, secondSounds[i].id);

  driver->advance(FishTank::kReleaseSoundsMs);
  for (const auto& s : firstSounds) EXPECT_EQ(audio->durationMs(s), 0) << "released";
  for (const auto& s : secondSounds) EXPECT_GT(audio->durationMs(s), 0) << "still loaded";
  EXPECT_NE(audio->play(second->sound("tank_bubbles")), 0);

  // The second opening's own close releases its own, 800 ms later.
  app->core.back();
  EXPECT_TRUE(app->core.backHistory.empty());
  driver->advance(FishTank::kReleaseSoundsMs - 100);
  EXPECT_GT(audio->durationMs(secondSounds[0]), 0);
  driver->advance(200);
  for (const auto& s : secondSounds) EXPECT_EQ(audio->durationMs(s), 0);
}

TEST_F(FishTankView, ClosingTwiceClosesOnceAndLateTimersTouchNothing) {
  own({"fish1", "item1", "item8"});
  auto tank = openTank();
  app->core.back();
  EXPECT_FALSE(tank->isOpen());
  // Something else was opened meanwhile: a second close must not pop its closer.
  int otherClosed = 0;
  app->core.forward([&](const BackEvent&) {
    ++otherClosed;
    return true;
  });
  tank->close();
  EXPECT_EQ(app->core.backHistory.size(), 1u);
  EXPECT_EQ(otherClosed, 0);
  std::weak_ptr<FishTank> weak = tank;
  tank.reset();
  EXPECT_TRUE(weak.expired());
  driver->advance(40000);  // swim steps, bubbles, algae fades all end quietly
  EXPECT_EQ(driver->findByName(fishtank::kTankName, false), nullptr);
}

TEST_F(FishTankView, TappedFishReactsAndStaysInFrontOfItemsButBehindPatches) {
  own({"item1", "fish1", "item8"});
  auto tank = openTank();
  auto fish1 = inTank(*tank, "fish1");
  auto patches = tank->algae();
  for (int i = 0; i < 8; ++i) {
    // Pause the swim so the tap lands on the fish.
    engine().tweens().cancelObject(fish1.get());
    driver->tap(fish1->x, fish1->y);
    const auto& kids = tank->overlay()->children();
    auto it = std::find(kids.begin(), kids.end(), fish1);
    ASSERT_NE(it, kids.end());
    EXPECT_EQ(static_cast<std::size_t>(kids.end() - it), patches.size() + 1);
    driver->advance(1700);
  }
}

TEST_F(FishTankView, AFishTakesTouchesOnlyOnItsPictureNotOnItsWholeFrame) {
  own({"fish1"});
  auto tank = openTank();
  auto fish1 = std::dynamic_pointer_cast<eng::Image>(inTank(*tank, "fish1"));
  ASSERT_TRUE(fish1);
  engine().tweens().cancelObject(fish1.get());
  ASSERT_TRUE(fish1->region() && fish1->region()->trimmed);
  eng::Bounds picture, uv;
  fish1->quad(picture, uv);
  const eng::Bounds box = fish1->localBounds();
  ASSERT_LT(picture.width() * picture.height(), box.width() * box.height());
  auto hitsFish = [&](float lx, float ly) {
    auto at = fish1->localToContent(lx, ly);
    for (auto& o : eng::hitTestListeners(engine().stage(), at.x, at.y, "touch"))
      if (o == fish1) return true;
    return false;
  };
  EXPECT_TRUE(hitsFish((picture.xMin + picture.xMax) / 2, (picture.yMin + picture.yMax) / 2));
  // A corner of the frame outside the picture belongs to whatever lies beneath.
  float cx = picture.xMin - box.xMin > box.xMax - picture.xMax ? box.xMin + 1 : box.xMax - 1;
  float cy = picture.yMin - box.yMin > box.yMax - picture.yMax ? box.yMin + 1 : box.yMax - 1;
  EXPECT_FALSE(hitsFish(cx, cy));
}

TEST(FishSheets, TheSheetsAreReadyAfterTheMenuShowsAndNotBefore) {
  AppFixture f;
  f.app->start();
  auto fish = Fish::install(*f.app);
  // During the splash nothing is built.
  f.driver->advance(1000);
  EXPECT_EQ(fish->sheetsReady(), 0u);
  for (int i = 0; i < 600 && f.engine().scenes().currentName() != "selectLevel"; ++i) f.driver->step();
  ASSERT_EQ(f.engine().scenes().currentName(), "selectLevel");
  f.driver->advance(2000);
  EXPECT_EQ(fish->sheetsReady(), 19u);
}

}  // namespace
}  // namespace lumora::test
