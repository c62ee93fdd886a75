// The PIN pad, the grown-ups' page and its buttons, Set PIN, Clear PIN, the confirm dialog
// and the music switch.
#include <gtest/gtest.h>

#include "GrownupsFixture.h"
#include "app/pin.h"
#include "engine/audio/Audio.h"
#include "engine/display/Text.h"
#include "engine/native/NativeUi.h"
#include "toolkit/qel.h"

namespace lumora {
namespace {

using eng::TouchPhase;
using test::GrownupsFixture;

struct Area : ::testing::Test {
  GrownupsFixture f;
  Grownups& g() { return *f.grownups; }
  std::size_t stack() const { return f.app->core.backHistory.size(); }
  std::string slotText(int i) {
    auto t = std::dynamic_pointer_cast<eng::Text>(f.driver->findByName("pinSlot" + std::to_string(i)));
    return t ? t->text() : "<none>";
  }
  eng::NativeUi& ui() { return f.engine().service<eng::NativeUi>(); }
  // Opens the page and then its Set PIN dialog.
  void openSetPin() {
    g().showParentsView();
    ASSERT_TRUE(f.driver->tapName("parents_pin"));
    ASSERT_NE(g().setPinDialog(), nullptr);
  }
};

// ---- PIN gate

TEST_F(Area, RightWrongAndMasterEntriesOnThePinPad) {
  struct Case {
    const char* entry;
    bool opens;
  };
  const Case cases[] = {{"0007", true}, {"2086", true}, {"0070", false}, {"7000", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    GrownupsFixture h;
    ASSERT_TRUE(h.grownups->pins.set("0007"));
    h.grownups->showParentsViewPIN();
    ASSERT_NE(h.grownups->pinPad(), nullptr);
    EXPECT_EQ(h.grownups->parentsView(), nullptr);
    EXPECT_EQ(h.app->core.backHistory.size(), 1u);
    h.enterDigits(c.entry);
    // The digits never show: every filled slot holds the mask.
    for (int i = 1; i <= 4; ++i) {
      auto t = std::dynamic_pointer_cast<eng::Text>(h.driver->findByName("pinSlot" + std::to_string(i)));
      ASSERT_TRUE(t);
      EXPECT_EQ(t->text(), Grownups::kMaskMark);
    }
    int clicks = 0;
    for (const auto& s : h.sounds) clicks += s.first == "click" && s.second == QelLibrary::kPraiseChannel;
    EXPECT_EQ(clicks, 4);
    h.driver->advance(150);
    EXPECT_EQ(h.grownups->pinPad(), nullptr);  // the pad never stays open after a test
    EXPECT_EQ(h.grownups->parentsView() != nullptr, c.opens);
    EXPECT_EQ(h.played("spring"), !c.opens);
    EXPECT_EQ(h.app->core.backHistory.size(), c.opens ? 1u : 0u);
    EXPECT_TRUE(h.grownups->pins.check("0007"));  // the stored PIN is unchanged
  }
}

TEST_F(Area, PressesAfterTheFourthDigitAreIgnored) {
  g().pins.set("1234");
  g().showParentsViewPIN();
  f.enterDigits("12345");
  EXPECT_EQ(slotText(4), Grownups::kMaskMark);
  int clicks = 0;
  for (const auto& s : f.sounds) clicks += s.first == "click";
  EXPECT_EQ(clicks, 4);
  f.driver->advance(150);
  EXPECT_NE(g().parentsView(), nullptr);
  EXPECT_EQ(stack(), 1u);
}

TEST_F(Area, AClearPinFromAnEarlierVersionOpensThePadAndIsStoredAsADigest) {
  f.dir.write("pin.txt", "1357");
  f.restart();
  g().showParentsViewPIN();
  ASSERT_NE(g().pinPad(), nullptr);
  f.enterDigits("1357");
  f.driver->advance(150);
  EXPECT_NE(g().parentsView(), nullptr);
  EXPECT_EQ(PinStore::formOf(f.dir.read("pin.txt")), PinStore::Form::Digest);
}

TEST_F(Area, BackKeyAndCoverCloseThePadButTheOpeningFingerDoesNot) {
  g().pins.set("1234");
  g().showParentsViewPIN();
  EXPECT_TRUE(f.app->core.back());
  EXPECT_EQ(g().pinPad(), nullptr);
  EXPECT_EQ(stack(), 0u);

  // A finger that went down before the pad opened lifts on the cover: the pad stays.
  f.touch(TouchPhase::Began, 1150, 60);
  g().showParentsViewPIN();
  f.touch(TouchPhase::Ended, 1150, 60);
  EXPECT_NE(g().pinPad(), nullptr);
  // A tap on the cover itself closes it; a tap on the dialog card does not.
  f.driver->tap(600, 150);
  EXPECT_NE(g().pinPad(), nullptr);
  f.driver->tap(1150, 60);
  EXPECT_EQ(g().pinPad(), nullptr);
  EXPECT_EQ(stack(), 0u);

  // Digits entered and then the pad closed: no test runs afterwards.
  g().showParentsViewPIN();
  f.enterDigits("1234");
  f.app->core.back();
  f.driver->advance(300);
  EXPECT_EQ(g().parentsView(), nullptr);
  EXPECT_EQ(stack(), 0u);
}

// ---- the page

TEST_F(Area, EveryPageButtonClicksAndOpensItsScreen) {
  std::vector<std::string> opened;
  auto note = [&](const char* what) { return [&opened, what] { opened.push_back(what); }; };
  g().targets.progressReport = note("report");
  g().targets.lessonBuilder = note("builder");
  g().targets.manageUsers = note("manage");
  g().targets.switchUser = note("switch");
  g().targets.credits = note("credits");
  g().showParentsView();
  for (const char* name : {"progress", "lesson", "profile", "switch", "about"}) {
    ASSERT_TRUE(f.driver->tapName(std::string("parents_") + name)) << name;
  }
  EXPECT_EQ(opened, (std::vector<std::string>{"report", "builder", "manage", "switch", "credits"}));
  EXPECT_EQ(f.sounds.size(), 5u);

  ASSERT_TRUE(f.driver->tapName("parents_help"));
  EXPECT_NE(g().helpPage(), nullptr);
  f.app->core.back();
  ASSERT_TRUE(f.driver->tapName("parents_pin"));
  EXPECT_NE(g().setPinDialog(), nullptr);
  f.app->core.back();

  // Captions: every two-word caption stands on two lines under its button.
  for (const char* word : {"Progress", "Report", "Lesson", "Builder", "Manage", "Users", "Switch", "User",
                           "Help", "Set", "PIN", "Music", "More"}) {
    EXPECT_TRUE(f.driver->findByText(word)) << word;
  }
  // Without a screen wired, a button still clicks and nothing fails.
  g().targets.credits = nullptr;
  std::size_t before = f.sounds.size();
  ASSERT_TRUE(f.driver->tapName("parents_about"));
  EXPECT_EQ(f.sounds.size(), before + 1);
  EXPECT_EQ(stack(), 1u);
}

TEST_F(Area, ClosingThePageRefreshesTheMenuStars) {
  int refreshed = 0;
  f.app->checkStarsAndUpdate = [&] { ++refreshed; };
  g().showParentsView();
  // The exit image acts on the touch's end only.
  f.touch(TouchPhase::Began, 75, 75);
  EXPECT_NE(g().parentsView(), nullptr);
  f.touch(TouchPhase::Ended, 75, 75);
  EXPECT_EQ(g().parentsView(), nullptr);
  EXPECT_EQ(refreshed, 1);
  EXPECT_TRUE(f.played("click"));
  EXPECT_EQ(stack(), 0u);
  // A second call of a spent closer pops nothing.
  g().showParentsView();
  g().showParentsView();
  ASSERT_EQ(stack(), 2u);
  f.app->core.back();
  f.app->core.back();
  EXPECT_EQ(stack(), 0u);
  EXPECT_EQ(refreshed, 3);
}

TEST_F(Area, MusicSwitchesOffAndOnAndTheChoiceIsKept) {
  auto& audio = f.engine().service<eng::Audio>();
  audio.setVolume(QelLibrary::kMusicChannel, kMusicOnVolume);
  g().showParentsView();
  ASSERT_TRUE(f.driver->tapName("parents_music"));
  EXPECT_DOUBLE_EQ(audio.volume(QelLibrary::kMusicChannel), 0);
  EXPECT_TRUE(f.app->fileHandler.getValue("mute", false).is(true));
  EXPECT_TRUE(f.driver->findByText("Music Off"));
  f.driver->advance(2000);
  ASSERT_TRUE(f.driver->tapName("parents_music"));
  EXPECT_NEAR(audio.volume(QelLibrary::kMusicChannel), 0.65, 1e-6);
  EXPECT_TRUE(f.driver->findByText("Music On"));
  EXPECT_EQ(f.dir.read("mute.txt"), "false");
  ASSERT_TRUE(f.driver->tapName("parents_music"));
  f.restart();
  EXPECT_TRUE(f.app->fileHandler.getValue("mute", false).is(true));
}

// ---- Set PIN and the confirm dialog

TEST_F(Area, SettingAPinWithALeadingZeroThroughBothDialogs) {
  openSetPin();
  EXPECT_TRUE(f.driver->findByText("NOTE: If you lose this PIN you"));
  EXPECT_FALSE(f.driver->findByName(kClearPinButtonName));
  f.enterDigits("0123");
  EXPECT_EQ(slotText(1), "0");
  EXPECT_EQ(slotText(4), "3");
  f.driver->advance(150);
  EXPECT_NE(g().setPinDialog(), nullptr);
  f.driver->advance(100);
  EXPECT_EQ(g().setPinDialog(), nullptr);
  ASSERT_NE(g().confirmDialog(), nullptr);
  EXPECT_EQ(stack(), 2u);  // the page and the confirm dialog
  EXPECT_TRUE(f.driver->findByText("Set PIN to: 0123"));
  EXPECT_FALSE(g().pins.hasPin());

  // The cover swallows a tap and closes nothing.
  f.driver->tap(50, 780);
  ASSERT_NE(g().confirmDialog(), nullptr);

  ASSERT_TRUE(f.driver->tapName("confirmSet"));
  EXPECT_EQ(g().confirmDialog(), nullptr);
  EXPECT_EQ(stack(), 1u);
  EXPECT_TRUE(f.driver->findByText(Grownups::kPinSetToast));
  EXPECT_EQ(PinStore::formOf(f.dir.read("pin.txt")), PinStore::Form::Digest);
  EXPECT_TRUE(g().pins.check("0123"));

  // The next gate opening asks for it.
  f.app->core.back();
  g().showParentsViewPIN();
  EXPECT_NE(g().pinPad(), nullptr);
  f.enterDigits("0123");
  f.driver->advance(150);
  EXPECT_NE(g().parentsView(), nullptr);
}

TEST_F(Area, CancelAndBackStoreNothing) {
  // Cancel on the confirm dialog.
  openSetPin();
  f.enterDigits("4444");
  f.driver->advance(250);
  ASSERT_TRUE(f.driver->tapName("confirmCancel"));
  EXPECT_EQ(g().confirmDialog(), nullptr);
  EXPECT_FALSE(g().pins.hasPin());
  EXPECT_EQ(stack(), 1u);

  // Back on the confirm dialog, then back on the page.
  ASSERT_TRUE(f.driver->tapName("parents_pin"));
  f.enterDigits("5555");
  f.driver->advance(250);
  ASSERT_NE(g().confirmDialog(), nullptr);
  f.app->core.back();
  EXPECT_EQ(g().confirmDialog(), nullptr);
  EXPECT_NE(g().parentsView(), nullptr);
  f.app->core.back();
  EXPECT_EQ(g().parentsView(), nullptr);
  EXPECT_EQ(stack(), 0u);

  // Back on the Set PIN dialog with digits entered: nothing is handed over later.
  openSetPin();
  f.enterDigits("6666");
  f.app->core.back();
  f.driver->advance(300);
  EXPECT_EQ(g().confirmDialog(), nullptr);
  EXPECT_EQ(stack(), 1u);
  EXPECT_FALSE(g().pins.hasPin());
}

TEST_F(Area, ClearPinAnswers) {
  struct Case {
    const char* what;
    int press;  // alert button pressed; 0: the alert is cancelled
    bool cleared, dialogStays;
    bool backKey = false;  // cancelled by the back key rather than by the service
  };
  const Case cases[] = {{"Yes", 1, true, false},
                        {"No", 2, false, false},
                        {"cancelled", 0, false, true},
                        {"back key", 0, false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GrownupsFixture h;
    h.grownups->pins.set("8080");
    h.grownups->showParentsView();
    ASSERT_TRUE(h.driver->tapName("parents_pin"));
    EXPECT_FALSE(h.driver->findByText("NOTE: If you lose this PIN you"));
    ASSERT_TRUE(h.driver->tapName(kClearPinButtonName));
    auto& ui = h.engine().service<eng::NativeUi>();
    eng::AlertId id = ui.topAlert();
    ASSERT_NE(id, 0);
    EXPECT_TRUE(
        h.driver->findByText("Clear current PIN?  Access to the Options area will no longer require a PIN."));
    if (c.press) {
      ASSERT_TRUE(ui.pressAlertButton(id, c.press));
    } else if (c.backKey) {
      // The key cancels the alert only: the Set PIN dialog under it stays.
      h.driver->pressBack();
      EXPECT_EQ(ui.topAlert(), 0);
    } else {
      ASSERT_TRUE(ui.cancelAlert(id));
    }
    h.driver->step();
    EXPECT_EQ(h.grownups->pins.hasPin(), !c.cleared);
    EXPECT_EQ(h.grownups->setPinDialog() != nullptr, c.dialogStays);
    EXPECT_EQ(h.app->core.backHistory.size(), c.dialogStays ? 2u : 1u);
    EXPECT_EQ(h.driver->findByText(Grownups::kPinClearedToast) != nullptr, c.cleared);
    if (c.cleared) {
      h.app->core.back();
      h.grownups->showParentsViewPIN();  // no pad any more
      EXPECT_EQ(h.grownups->pinPad(), nullptr);
      EXPECT_NE(h.grownups->parentsView(), nullptr);
    }
  }
}

TEST_F(Area, TheClearPinButtonShrinksOnExtraWideScreens) {
  GrownupsFixture wide;
  wide.app->extraWideScreen = true;
  wide.grownups->pins.set("1212");
  wide.grownups->openSetPin();
  auto clear = wide.driver->findByName(kClearPinButtonName);
  ASSERT_TRUE(clear);
  EXPECT_FLOAT_EQ(clear->xScale, 0.75f);
}

}  // namespace
}  // namespace lumora
