// The earn screen: the fixed order, the key stored before the box opens, the box, and the
// timings of the screen on the virtual clock.
#include <gtest/gtest.h>

#include "BabyFixture.h"
#include "engine/display/Group.h"
#include "engine/headless/TestDriver.h"

namespace lumora::test {
namespace {

std::shared_ptr<eng::Group> earnScreen(BabyFixture& f) {
  auto o = f.driver->findByName(babyanimal::kEarnName, false);
  return o ? std::static_pointer_cast<eng::Group>(o) : nullptr;
}

std::shared_ptr<AnimalSprite> earnAnimal(BabyFixture& f) {
  auto g = std::static_pointer_cast<eng::Group>(f.driver->findByName(babyanimal::kEarnAnimalGroupName, false));
  if (!g || g->numChildren() == 0) return nullptr;
  return std::dynamic_pointer_cast<AnimalSprite>(g->child(0));
}

int indexIn(const eng::Group& g, const std::string& name) {
  for (std::size_t i = 0; i < g.numChildren(); ++i)
    if (g.child(i)->name == name) return static_cast<int>(i);
  return -1;
}

TEST(EarnScreen, SixteenEarnsInOrderThenNothing) {
  BabyFixture f;
  EXPECT_TRUE(f.module->stillAnimalToEarn());
  for (int k = 1; k <= 16; ++k) {
    SCOPED_TRACE(k);
    f.app->qel.rewards().babyanimal.earn();  // as the reward chooser calls it
    auto animal = earnAnimal(f);
    ASSERT_TRUE(animal);
    EXPECT_EQ(animal->what, babyanimal::order()[k - 1]);
    // Stored as soon as the screen shows, before the box is opened.
    EXPECT_EQ(f.stored(), std::to_string(k + 1));
    ASSERT_TRUE(f.driver->tapName(babyanimal::kBoxTopName));
    f.driver->advance(5100);
    EXPECT_FALSE(earnScreen(f));
    EXPECT_EQ(f.nextGames, k);
    EXPECT_EQ(f.module->stillAnimalToEarn(), k < 16);
  }
  // With all 16 earned nothing shows and the game is not called again.
  f.module->earn();
  f.driver->advance(6000);
  EXPECT_FALSE(earnScreen(f));
  EXPECT_EQ(f.nextGames, 16);
  EXPECT_EQ(f.stored(), "17");
}

TEST(EarnScreen, LayoutAndTheClosedBoxWaitsWithoutLimit) {
  BabyFixture f;
  f.module->earn();
  auto screen = earnScreen(f);
  ASSERT_TRUE(screen);
  auto animal = earnAnimal(f);
  ASSERT_TRUE(animal);
  auto group = f.driver->findByName(babyanimal::kEarnAnimalGroupName);
  EXPECT_FLOAT_EQ(group->xScale, 0.9f);
  EXPECT_FLOAT_EQ(group->x, 600);
  EXPECT_FLOAT_EQ(group->y, 400 + 300 - 50);
  auto lid = f.driver->findByName(babyanimal::kBoxTopName);
  auto bottom = f.driver->findByName(babyanimal::kBoxBottomName);
  ASSERT_TRUE(lid && bottom);
  EXPECT_FLOAT_EQ(lid->y, 210);
  EXPECT_NEAR(bottom->y, 476.4f, 1e-3);
  // Back to front before the box opens: ..., animal, bottom, lid.
  EXPECT_LT(indexIn(*screen, babyanimal::kEarnAnimalGroupName), indexIn(*screen, babyanimal::kBoxBottomName));
  EXPECT_LT(indexIn(*screen, babyanimal::kBoxBottomName), indexIn(*screen, babyanimal::kBoxTopName));

  // The lid wiggles within a degree while the box stays closed, and the screen stays.
  float maxTurn = 0;
  int wiggling = 0;
  for (int i = 0; i < 30 * 20; ++i) {
    f.driver->step();
    maxTurn = std::max(maxTurn, std::fabs(lid->rotation));
    wiggling += lid->rotation != 0;
  }
  EXPECT_GT(maxTurn, 0.3f);
  EXPECT_LE(maxTurn, 1.0f + 1e-4f);
  EXPECT_GT(wiggling, 20);
  EXPECT_TRUE(earnScreen(f));
  EXPECT_EQ(f.nextGames, 0);
  // The white cover keeps every touch from the game beneath.
  f.driver->tap(50, 780);
  EXPECT_TRUE(earnScreen(f));
  EXPECT_EQ(f.nextGames, 0);
}

TEST(EarnScreen, EitherHalfOpensTheBoxOnceWithTheTimings) {
  for (const char* half : {babyanimal::kBoxTopName, babyanimal::kBoxBottomName}) {
    SCOPED_TRACE(half);
    BabyFixture f;
    f.module->earn();
    f.driver->advance(300);
    auto screen = earnScreen(f);
    auto lid = f.driver->findByName(babyanimal::kBoxTopName);
    auto bottom = f.driver->findByName(babyanimal::kBoxBottomName);
    auto animal = earnAnimal(f);
    ASSERT_TRUE(screen && lid && bottom && animal);
    ASSERT_TRUE(f.driver->tapName(half));
    double opened = f.engine().clock().nowMs();
    // A second tap, on either half, does nothing.
    f.driver->tapName(babyanimal::kBoxTopName);
    f.driver->tapName(babyanimal::kBoxBottomName);
    // The lid flies up and the bottom down, in front of the animal.
    EXPECT_EQ(indexIn(*screen, babyanimal::kBoxBottomName), static_cast<int>(screen->numChildren()) - 1);
    EXPECT_EQ(indexIn(*screen, babyanimal::kBoxTopName), static_cast<int>(screen->numChildren()) - 2);
    EXPECT_EQ(indexIn(*screen, babyanimal::kEarnAnimalGroupName), static_cast<int>(screen->numChildren()) - 3);
    // 200 ms after the opening the animal plays.
    while (f.engine().clock().nowMs() < opened + 150) f.driver->step();
    EXPECT_EQ(animal->sequence(), "idle");
    while (f.engine().clock().nowMs() < opened + 250) f.driver->step();
    EXPECT_EQ(animal->sequence(), "play");
    while (f.engine().clock().nowMs() < opened + 1300) f.driver->step();
    EXPECT_FLOAT_EQ(lid->y, -500);
    EXPECT_FLOAT_EQ(bottom->y, 800 + 500);
    EXPECT_GE(lid->x, 400);
    EXPECT_LE(lid->x, 800);
    // Full alpha until 4500 ms, then a 500 ms fade; removed and the game called once after it.
    while (f.engine().clock().nowMs() < opened + 4450) f.driver->step();
    EXPECT_FLOAT_EQ(screen->alpha, 1);
    while (f.engine().clock().nowMs() < opened + 4800) f.driver->step();
    EXPECT_GT(screen->alpha, 0);
    EXPECT_LT(screen->alpha, 1);
    EXPECT_FALSE(screen->isRemoved());
    EXPECT_EQ(f.nextGames, 0);
    while (f.engine().clock().nowMs() < opened + 5100) f.driver->step();
    EXPECT_TRUE(screen->isRemoved());
    EXPECT_EQ(f.nextGames, 1);
    f.driver->advance(6000);
    EXPECT_EQ(f.nextGames, 1);
  }
}

TEST(EarnScreen, AnimalOfAnUnopenedBoxIsKeptAfterARestart) {
  BabyFixture f;
  f.module->earn();  // the dog; the app closes with the box still shut
  f.driver->advance(1000);
  f.restartApp();
  EXPECT_EQ(f.stored(), "2");
  f.module->earn();
  auto animal = earnAnimal(f);
  ASSERT_TRUE(animal);
  EXPECT_EQ(animal->what, "cow");
}

TEST(EarnScreen, StoredKeysOfEveryKind) {
  struct Case {
    const char* stored;
    bool still;
    const char* animal;  // "" : no screen
    const char* after;
  };
  const Case cases[] = {
      {"1", true, "dog", "2"},          {"16", true, "lion", "17"},   {"17", false, "", "17"},
      {"40", false, "", "40"},          {"3.7", true, "turtle", "4"}, {"junk", true, "dog", "2"},
      {"0", true, "dog", "2"},          {"-5", true, "dog", "2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    BabyFixture f;
    f.dir.write(f.key() + ".txt", c.stored);
    EXPECT_EQ(f.module->stillAnimalToEarn(), c.still);
    f.module->earn();
    auto animal = earnAnimal(f);
    EXPECT_EQ(animal ? animal->what : std::string(), c.animal);
    EXPECT_EQ(f.stored(), c.after);
  }
}

}  // namespace
}  // namespace lumora::test
