// The baby-animal room: beds and earned animals, the loading picture, closing by the exit
// button and the back key, scrolling, and a screenshot.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "BabyFixture.h"
#include "engine/display/Group.h"
#include "engine/headless/TestDriver.h"
#include "engine/input/Input.h"
#include "engine/widgets/ScrollView.h"
#include "tests/common/Screenshot.h"

namespace lumora::test {
namespace {

std::shared_ptr<eng::ScrollView> roomScroll(BabyFixture& f) {
  return std::dynamic_pointer_cast<eng::ScrollView>(f.driver->findByName(babyanimal::kRoomScrollName, false));
}

// The animals on the room's beds, in the order they lie.
std::vector<std::shared_ptr<AnimalSprite>> roomAnimals(BabyFixture& f) {
  std::vector<std::shared_ptr<AnimalSprite>> out;
  auto view = roomScroll(f);
  if (!view) return out;
  auto& c = view->content();
  for (std::size_t i = 0; i < c.numChildren(); ++i)
    if (auto a = std::dynamic_pointer_cast<AnimalSprite>(c.child(i))) out.push_back(a);
  return out;
}

TEST(Room, BedsAndTheAnimalsEarnedSoFar) {
  struct Case {
    SettingValue key;
    int animals;
  };
  const Case cases[] = {{1, 0}, {2, 1}, {9, 8}, {17, 16}, {"junk", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key.text());
    BabyFixture f;
    f.setKey(c.key);
    f.module->view();
    auto view = roomScroll(f);
    ASSERT_TRUE(view);
    auto& content = view->content();
    // Bed 1, animal 1, bed 2, animal 2, ..., then the end of the strip.
    std::size_t at = 0;
    for (int i = 1; i <= 16; ++i) {
      ASSERT_LT(at, content.numChildren());
      auto bed = content.child(at++);
      EXPECT_EQ(bed->name, babyanimal::bedName(i));
      EXPECT_FLOAT_EQ(bed->x, 600 + 840.f * (i - 1));
      EXPECT_FLOAT_EQ(bed->y, 510);
      if (i <= c.animals) {
        auto animal = std::dynamic_pointer_cast<AnimalSprite>(content.child(at++));
        ASSERT_TRUE(animal);
        EXPECT_EQ(animal->what, babyanimal::order()[i - 1]);
        EXPECT_FLOAT_EQ(animal->x, bed->x);
        EXPECT_FLOAT_EQ(animal->y, bed->y + 40);
        EXPECT_EQ(animal->scrollView.lock(), view);
      }
    }
    ASSERT_LT(at, content.numChildren());
    EXPECT_EQ(content.child(at)->name, babyanimal::kRoomEndName);
    EXPECT_FALSE(content.child(at)->isVisible);
    EXPECT_FLOAT_EQ(view->scrollWidth(), 600 + 840 * 16 + 25);
  }
}

TEST(Room, OpensBehindTheLoadingPictureAndClosesByExitOrBackKey) {
  for (bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "back key" : "exit button");
    BabyFixture f;
    f.setKey(3);
    f.app->core.forward([](const BackEvent&) { return true; });  // an overlay below (the child's page)
    f.app->qel.showBabyAnimal();
    EXPECT_TRUE(f.driver->findByImage("images/loading.png"));
    EXPECT_FALSE(f.driver->findByName(babyanimal::kRoomName, false));
    f.driver->advance(150);
    EXPECT_FALSE(f.driver->findByName(babyanimal::kRoomName, false));
    f.driver->advance(100);
    EXPECT_TRUE(f.driver->findByName(babyanimal::kRoomName));
    EXPECT_FALSE(f.driver->findByImage("images/loading.png"));
    EXPECT_FALSE(f.app->qel.rewards().animalLoading);
    EXPECT_EQ(f.app->core.backHistory.size(), 2u);
    auto exit = f.driver->findByName(babyanimal::kRoomExitName);
    ASSERT_TRUE(exit);
    EXPECT_FLOAT_EQ(exit->alpha, 0.5f);
    EXPECT_EQ(roomAnimals(f).size(), 2u);
    if (byKey) {
      EXPECT_TRUE(f.app->core.back());  // what the hardware back key calls
      f.driver->step();
    } else {
      ASSERT_TRUE(f.driver->tapName(babyanimal::kRoomExitName));
    }
    EXPECT_FALSE(f.driver->findByName(babyanimal::kRoomName, false));
    EXPECT_EQ(f.app->core.backHistory.size(), 1u);
    // The animals' timers and breathing end with the room.
    f.driver->advance(5000);
  }
}

TEST(Room, SidewaysDragOnAnAnimalScrollsAndATapPlaysIt) {
  BabyFixture f;
  f.setKey(4);
  f.module->view();
  f.driver->advance(700);
  auto animals = roomAnimals(f);
  ASSERT_EQ(animals.size(), 3u);
  auto dog = animals[0];
  auto view = roomScroll(f);
  // A touch that moves 8 px and ends on the dog plays it.
  auto& input = f.engine().input();
  input.injectTouch(eng::TouchPhase::Began, 1, 600, 400);
  f.driver->step();
  input.injectTouch(eng::TouchPhase::Moved, 1, 608, 400);
  f.driver->step();
  input.injectTouch(eng::TouchPhase::Ended, 1, 608, 400);
  f.driver->step();
  EXPECT_EQ(dog->sequence(), "play");
  EXPECT_FLOAT_EQ(view->getContentPosition().x, 0);
  f.driver->advance(1300);
  ASSERT_EQ(dog->sequence(), "idle");
  // A drag that starts on the dog and goes left scrolls the room and does not play it.
  f.driver->drag(700, 400, 300, 400, 400);
  f.driver->advance(100);
  EXPECT_EQ(dog->sequence(), "idle");
  EXPECT_LT(view->getContentPosition().x, -200);
  f.driver->advance(3000);
  // It stays within the strip: at most one bed spacing past the last bed.
  EXPECT_GE(view->getContentPosition().x, -(600 + 840 * 16 + 25 - 1200) - 1);
}

TEST(Room, ScreenshotsShowTheAnimalsOnScreenAndTheEarnBoxOpening) {
  BabyFixture f;
  f.setKey(6);
  f.module->view();
  f.driver->advance(1500);
  auto view = roomScroll(f);
  ASSERT_TRUE(view);
  view->setContentPosition(-420, 0);
  f.driver->advance(100);
  const auto room = f.dir / "babyanimal_room.png";
  ASSERT_TRUE(f.driver->screenshot(room.string()));
  auto shot = Screenshot::load(room, f.app->screenWidth);
  ASSERT_TRUE(shot);
  // The animals that lie on screen each show a picture there.
  int onScreen = 0;
  for (const auto& a : roomAnimals(f)) {
    auto b = a->contentBounds();
    if (b.xMax < 0 || b.xMin > f.app->screenWidth) continue;
    ++onScreen;
    EXPECT_GE(shot->colours(std::max(0.f, b.xMin), b.yMin, b.xMax, b.yMax), 4u);
  }
  EXPECT_GE(onScreen, 1);
  EXPECT_GE(shot->colours(), 30u);
  f.app->core.back();

  // The earn screen before and after the box opens: the open box shows the animal.
  f.module->earn();
  f.driver->advance(500);
  const auto closed = f.dir / "babyanimal_earn_closed.png";
  ASSERT_TRUE(f.driver->screenshot(closed.string()));
  ASSERT_TRUE(f.driver->findByName(babyanimal::kBoxTopName));
  ASSERT_TRUE(f.driver->tapName(babyanimal::kBoxTopName));
  f.driver->advance(1500);
  const auto open = f.dir / "babyanimal_earn_open.png";
  ASSERT_TRUE(f.driver->screenshot(open.string()));
  auto opened = Screenshot::load(open, f.app->screenWidth);
  ASSERT_TRUE(opened);
  auto animal = f.driver->findByName(babyanimal::kEarnAnimalGroupName);
  ASSERT_TRUE(animal);
  auto b = animal->contentBounds();
  EXPECT_GE(opened->colours(b.xMin, b.yMin, b.xMax, b.yMax), 4u);
}

}  // namespace
}  // namespace lumora::test
