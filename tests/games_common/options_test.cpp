// The options panel, on the numbers game's rows: opening pauses the game, Cancel stores
// nothing, Save stores the per-child keys, and Save with every family Off is refused.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "app/ui.h"
#include "engine/input/Input.h"
#include "games/common/OptionsOverlay.h"
#include "games/math/numbers.h"

namespace lumora {
namespace {

using test::GameFixture;

// Rows of the numbers panel, in order.
constexpr std::size_t kOddEven = 0, kPosNeg = 1, kGreaterLess = 2, kSpeed = 3;

struct OptionsFixture : GameFixture {
  NumbersGame* g = nullptr;

  // Into the numbers game, a ship chosen, the UFOs flying and the options button shown.
  void flying() {
    ASSERT_TRUE(enter("numbers"));
    g = game<NumbersGame>("numbers");
    ASSERT_NE(g, nullptr);
    g->chooseShip(2);
    ASSERT_TRUE(runUntil([&] { return !g->ufos().empty() && g->options()->button()->isVisible; }, 8000));
    driver->advance(500);
  }
  void tapButton(const std::shared_ptr<eng::DisplayObject>& b) {
    ASSERT_NE(b, nullptr);
    auto c = b->contentBounds().center();
    driver->tap(c.x, c.y);
  }
  void open() {
    tapButton(driver->findByName(OptionsOverlay::kButtonName));
    ASSERT_TRUE(g->options()->isOpen());
  }
  void tapRow(std::size_t row) { tapButton(g->options()->rowButton(row)); }
  std::string key(const std::string& name) { return readFile(name + ".txt"); }
};

TEST(OptionsOverlay, OpeningPausesTheGameAndCancelStoresNothing) {
  OptionsFixture f;
  f.flying();
  f.open();
  float x0 = f.g->ufos()[0].group->x;
  EXPECT_TRUE(f.g->paused());
  EXPECT_EQ(f.g->options()->labels(), (std::vector<std::string>{"On", "On", "On", "Normal"}));
  f.driver->advance(1000);
  EXPECT_FLOAT_EQ(f.g->ufos()[0].group->x, x0);  // the flights are paused

  f.tapRow(kOddEven);
  f.tapRow(kSpeed);
  EXPECT_EQ(f.g->options()->labels(), (std::vector<std::string>{"Off", "On", "On", "Fast"}));
  // The back key leaves the panel open, and the cover keeps the exit control from the child.
  f.driver->pressBack();
  f.driver->advance(100);
  EXPECT_TRUE(f.g->options()->isOpen());
  auto exit = f.g->exitUI()->contentBounds().center();
  f.driver->tap(exit.x, exit.y);
  f.driver->advance(100);
  f.driver->tap(exit.x, exit.y);
  f.driver->advance(800);
  EXPECT_EQ(f.scenes().currentName(), "numbers");

  f.tapButton(f.driver->findByName("optionsCancel"));
  EXPECT_FALSE(f.g->options()->isOpen());
  EXPECT_FALSE(f.g->paused());
  EXPECT_EQ(f.key("numbers_type11"), "true");
  EXPECT_EQ(f.key("numbers_speed1"), "normal");
  f.driver->advance(500);
  EXPECT_LT(f.g->ufos()[0].group->x, x0);  // flying again

  f.open();  // the rows are built again from the stored values
  EXPECT_EQ(f.g->options()->labels(), (std::vector<std::string>{"On", "On", "On", "Normal"}));
}

TEST(OptionsOverlay, SaveWithEveryFamilyOffIsRefusedUntilOneIsOn) {
  OptionsFixture f;
  f.flying();
  f.open();
  f.tapRow(kOddEven);
  f.tapRow(kPosNeg);
  f.tapRow(kGreaterLess);
  f.tapButton(f.driver->findByName("optionsSave"));
  EXPECT_TRUE(f.g->options()->isOpen());
  EXPECT_NE(f.driver->findByText(OptionsOverlay::kAllOffText), nullptr);
  EXPECT_EQ(f.key("numbers_type11"), "true");
  EXPECT_EQ(f.key("numbers_type21"), "true");
  EXPECT_EQ(f.key("numbers_type31"), "true");

  f.tapRow(kPosNeg);
  f.tapButton(f.driver->findByName("optionsSave"));
  EXPECT_FALSE(f.g->options()->isOpen());
  EXPECT_EQ(f.key("numbers_type11"), "false");
  EXPECT_EQ(f.key("numbers_type21"), "true");
  EXPECT_EQ(f.key("numbers_type31"), "false");
  EXPECT_FALSE(f.g->paused());
}

TEST(OptionsOverlay, TheSpeedCyclesFromFastToSlowAndSaveChangesTheBaseAtOnce) {
  OptionsFixture f;
  f.flying();
  double flight = f.g->flightTime();
  f.open();
  f.tapRow(kSpeed);  // Fast
  f.tapRow(kSpeed);  // Slow
  EXPECT_EQ(f.g->options()->labels()[kSpeed], "Slow");
  f.tapButton(f.driver->findByName("optionsSave"));
  EXPECT_EQ(f.key("numbers_speed1"), "slow");
  EXPECT_DOUBLE_EQ(f.g->baseFlightTime(), 17000);
  EXPECT_DOUBLE_EQ(f.g->flightTime(), flight);  // the current wave keeps its time
}

TEST(OptionsOverlay, TheChoicesBelongToTheCurrentChild) {
  OptionsFixture f;
  f.flying();
  f.open();
  f.tapRow(kSpeed);
  f.tapButton(f.driver->findByName("optionsSave"));
  EXPECT_EQ(f.key("numbers_speed1"), "fast");
  ASSERT_TRUE(f.toMenu());

  f.app->core.profile->currentId = 2;
  f.flying();
  f.open();
  EXPECT_EQ(f.g->options()->labels()[kSpeed], "Normal");
  EXPECT_EQ(f.key("numbers_speed2"), "normal");
  EXPECT_DOUBLE_EQ(f.g->baseFlightTime(), 9500);
}

}  // namespace
}  // namespace lumora
