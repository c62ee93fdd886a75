// From the main menu into the grown-ups' area and back, the way a grown-up does it: hold the
// grown-ups button, set a PIN, leave, hold again and get in through the PIN pad. Screenshots
// of each screen go to the test's build folder ("shots/").
#include <gtest/gtest.h>

#include <filesystem>

#include "GrownupsFixture.h"
#include "app/help.h"
#include "app/pin.h"
#include "app/selectLevel.h"
#include "engine/input/Input.h"

namespace lumora {
namespace {

using eng::TouchPhase;
using test::GrownupsFixture;

struct FromTheMenu : ::testing::Test {
  GrownupsFixture f;
  std::filesystem::path shots = GROWNUPS_SHOTS;
  FromTheMenu() { std::filesystem::create_directories(shots); }
  void shot(const char* name) { EXPECT_TRUE(f.driver->screenshot((shots / name).string())) << name; }
  // Holds the menu's grown-ups button for `ms` and lifts the finger.
  void holdParents(double ms) {
    auto button = f.driver->findByName(kParentsButtonName);
    ASSERT_TRUE(button);
    eng::Vec2 c = button->contentBounds().center();
    f.touch(TouchPhase::Began, c.x, c.y);
    f.driver->advance(ms);
    f.touch(TouchPhase::Ended, c.x, c.y);
  }
};

TEST_F(FromTheMenu, HoldSetAPinAndComeBackThroughThePad) {
  f.app->onSelectLevel = false;
  f.app->start();
  registerMenuScenes(*f.app);  // the real splash and menu
  f.driver->advance(8000);
  ASSERT_EQ(f.driver->currentScene(), "selectLevel");

  // A short press does nothing; the hint shows while the finger is down.
  ASSERT_NO_FATAL_FAILURE(holdParents(1500));
  EXPECT_EQ(f.grownups->parentsView(), nullptr);

  auto button = f.driver->findByName(kParentsButtonName);
  ASSERT_TRUE(button);
  eng::Vec2 c = button->contentBounds().center();
  f.touch(TouchPhase::Began, c.x, c.y);
  f.driver->advance(1200);
  shot("01_hold_hint.png");
  f.driver->advance(1500);
  f.touch(TouchPhase::Ended, c.x, c.y);
  ASSERT_NE(f.grownups->parentsView(), nullptr);
  EXPECT_EQ(f.grownups->pinPad(), nullptr);
  f.driver->advance(500);
  shot("02_grownups_page.png");

  ASSERT_TRUE(f.driver->tapName("parents_pin"));
  f.driver->advance(300);
  shot("03_set_pin_empty.png");
  f.enterDigits("0417");
  shot("04_set_pin_digits.png");
  f.driver->advance(300);
  ASSERT_NE(f.grownups->confirmDialog(), nullptr);
  shot("05_confirm.png");
  ASSERT_TRUE(f.driver->tapName("confirmSet"));
  f.driver->advance(400);
  shot("06_pin_set_toast.png");
  f.driver->advance(1800);  // the toast has gone
  // With a PIN stored, Set PIN offers Clear PIN in place of the note.
  ASSERT_TRUE(f.driver->tapName("parents_pin"));
  f.driver->advance(300);
  EXPECT_TRUE(f.driver->findByName(kClearPinButtonName));
  shot("06b_set_pin_with_clear.png");
  f.driver->pressBack();
  f.driver->step();
  EXPECT_EQ(f.grownups->setPinDialog(), nullptr);
  EXPECT_EQ(PinStore::formOf(f.dir.read("pin.txt")), PinStore::Form::Digest);

  ASSERT_TRUE(f.driver->tapName("parents_help"));
  f.driver->advance(300);
  shot("07_help.png");
  f.driver->drag(600, 700, 600, 150, 400);
  f.driver->advance(1500);
  shot("08_help_scrolled.png");
  f.driver->pressBack();
  f.driver->step();
  EXPECT_EQ(f.grownups->helpPage(), nullptr);

  ASSERT_TRUE(f.driver->tapName("parentsExit"));
  EXPECT_EQ(f.grownups->parentsView(), nullptr);
  EXPECT_TRUE(f.app->core.backHistory.empty());
  f.driver->advance(2500);  // the toast is gone, the hold-fired flag cleared

  // Back in: the pad asks for the PIN.
  ASSERT_NO_FATAL_FAILURE(holdParents(2700));
  ASSERT_NE(f.grownups->pinPad(), nullptr);
  EXPECT_EQ(f.grownups->parentsView(), nullptr);
  f.enterDigits("04");
  shot("09_pin_pad.png");
  f.enterDigits("17");
  f.driver->advance(200);
  EXPECT_EQ(f.grownups->pinPad(), nullptr);
  ASSERT_NE(f.grownups->parentsView(), nullptr);

  // And with a wrong PIN it stays shut; the back key from the page returns to the menu.
  f.driver->pressBack();
  f.driver->step();
  EXPECT_EQ(f.grownups->parentsView(), nullptr);
  f.driver->advance(1200);
  ASSERT_NO_FATAL_FAILURE(holdParents(2700));
  f.enterDigits("9999");
  f.driver->advance(200);
  EXPECT_EQ(f.grownups->parentsView(), nullptr);
  EXPECT_TRUE(f.played("spring"));
  EXPECT_EQ(f.driver->currentScene(), "selectLevel");
  shot("10_menu_after_wrong_pin.png");
}

}  // namespace
}  // namespace lumora
