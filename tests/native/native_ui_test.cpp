// Alerts, text fields and the activity indicator drawn by the engine, on a headless engine.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "engine/native/ClassKit.h"
#include "engine/native/DeviceInfo.h"
#include "engine/native/LinkOpener.h"
#include "engine/native/MailForm.h"
#include "engine/native/Native.h"
#include "engine/native/NativeUi.h"
#include "engine/native/ReviewPrompt.h"

namespace {

using eng::TouchPhase;

// Fixture with a real engine and a full-screen rect in the scene that counts whatever reaches it,
// so a test can tell whether a dialog kept a touch to itself. The engine is declared before the UI
// because the UI is built from it, and members are destroyed in reverse order.
class NativeUiTest : public ::testing::Test {
 protected:
  eng::Engine engine;
  eng::NativeUi ui{engine};
  std::shared_ptr<eng::Rect> below;  // something under the dialogs
  int belowTouches = 0;

  void SetUp() override {
    below = eng::newRect(&engine.sceneLayer(), 600, 400, 1200, 800);
    // The comma expression counts first and then returns true to mark the event as handled. One
    // tap can count several times, since touch phases and the tap event share the counter, so
    // tests compare with zero rather than with an exact number.
    below->addEventListener("touch", [this](eng::TouchEvent&) { return ++belowTouches, true; });
    below->addEventListener("tap", [this](eng::TouchEvent&) { return ++belowTouches, true; });
    engine.step();
  }

  // Press and lift each get their own engine step, so they arrive one after the other as they
  // would from a finger.
  void tapAt(float x, float y) {
    engine.input().injectTouch(TouchPhase::Began, 0, x, y);
    engine.step();
    engine.input().injectTouch(TouchPhase::Ended, 0, x, y);
    engine.step();
  }
  // Taps the middle of the object's bounds in content coordinates, which holds wherever the object
  // sits in its group.
  void tapObject(const eng::DisplayObject& obj) {
    eng::Vec2 c = obj.contentBounds().center();
    tapAt(c.x, c.y);
  }
  // Buttons are numbered from 1, the same numbers that AlertEvent::index reports. The result is
  // null once the alert is gone or when it has no such button.
  std::shared_ptr<eng::DisplayObject> button(eng::AlertId id, int i) {
    auto g = ui.alertGroup(id);
    return g ? g->findByName("alertButton" + std::to_string(i)) : nullptr;
  }
};

}  // namespace

TEST_F(NativeUiTest, AlertButtonRunsCallbackWithItsIndex) {
  std::vector<eng::AlertEvent> got;
  auto id = ui.showAlert("Clear PIN", "Clear current PIN?", {"Yes", "No"},
                         [&](const eng::AlertEvent& e) { got.push_back(e); });
  ASSERT_TRUE(ui.isAlertShowing());
  // "No" is the second label, so the event below must carry index 2, not the zero-based 1.
  auto no = button(id, 2);
  ASSERT_TRUE(no);
  tapObject(*no);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].action, eng::AlertEvent::Action::Clicked);
  EXPECT_EQ(got[0].index, 2);
  EXPECT_FALSE(ui.isAlertShowing());
  EXPECT_EQ(engine.stage().findByName("nativeAlert"), nullptr);
  // Neither the touch nor its tap went through to the scene.
  EXPECT_EQ(belowTouches, 0);
  // After one more step no group may remain under the closing name either, so a finished alert
  // leaves neither name behind on the stage.
  engine.step();
  EXPECT_EQ(engine.stage().findByName("nativeAlertClosing"), nullptr);
}

TEST_F(NativeUiTest, AlertIsModalAndBackKeyCancels) {
  int keysSeenByApp = 0;
  // The listener counts every key event the alert lets through, and returns true to claim it.
  engine.input().addKeyListener([&](eng::KeyEvent&) { return ++keysSeenByApp, true; });
  std::vector<eng::AlertEvent> got;
  ui.showAlert("Rate Game", "We'd love for you to review our game!", {"Email Us", "Review Game"},
               [&](const eng::AlertEvent& e) { got.push_back(e); });
  // Touches anywhere else hit the cover, not what lies below, and choose nothing.
  tapAt(40, 40);
  tapAt(600, 400);  // the panel's middle
  EXPECT_EQ(belowTouches, 0);
  EXPECT_TRUE(got.empty());
  // A press that slides off the button before lifting chooses nothing.
  auto first = button(ui.topAlert(), 1);
  eng::Vec2 c = first->contentBounds().center();
  engine.input().injectTouch(TouchPhase::Began, 0, c.x, c.y);
  engine.step();
  // The finger leaves the button while still down, so the lift at (20, 20) must not count as a
  // press of the button where it began.
  engine.input().injectTouch(TouchPhase::Moved, 0, 20, 20);
  engine.step();
  engine.input().injectTouch(TouchPhase::Ended, 0, 20, 20);
  engine.step();
  EXPECT_TRUE(got.empty());

  engine.input().injectBackKey();
  engine.step();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].action, eng::AlertEvent::Action::Cancelled);
  // A cancelled alert reports index 0, which cannot be confused with a button because those start
  // at 1.
  EXPECT_EQ(got[0].index, 0);
  EXPECT_EQ(keysSeenByApp, 0);  // both phases of that back key were the alert's
  EXPECT_FALSE(ui.isAlertShowing());
  // With no alert the back key goes on to the app, and touches reach the scene again.
  engine.input().injectBackKey();
  engine.step();
  // One injected back key makes two events, down and up, so a single press that passes through
  // raises the count from 0 to 2.
  EXPECT_EQ(keysSeenByApp, 2);
  tapAt(40, 40);
  EXPECT_GT(belowTouches, 0);
}

TEST_F(NativeUiTest, StackedAlertsAndCallbackThatOpensAnother) {
  std::vector<std::string> log;
  // This callback opens C while A is still being closed, so the set of open alerts changes in the
  // middle of the cancel call. The rest of the test checks that the bookkeeping survives it.
  auto a = ui.showAlert("A", "", {"OK"}, [&](const eng::AlertEvent& e) {
    log.push_back(std::string("A ") + e.actionName());
    ui.showAlert("C", "after A", {}, nullptr);
  });
  auto b = ui.showAlert("B", "", {"One", "Two", "Three"},
                        [&](const eng::AlertEvent& e) { log.push_back("B " + std::to_string(e.index)); });
  EXPECT_EQ(ui.topAlert(), b);
  // B has three buttons, so number 4 is refused and B stays open; the tap on button 3 right after
  // depends on that.
  EXPECT_FALSE(ui.pressAlertButton(b, 4));
  tapObject(*button(b, 3));
  // A can be cancelled by its id. The second attempt returns false because A has already gone, and
  // its callback does not run again.
  EXPECT_TRUE(ui.cancelAlert(a));
  EXPECT_FALSE(ui.cancelAlert(a));
  // The log follows the order of closing: B was pressed first, then A was cancelled. C has no
  // callback and adds nothing.
  EXPECT_EQ(log, (std::vector<std::string>{"B 3", "A cancelled"}));
  // A and B are closed, so the one alert left is C, opened from A's callback.
  ASSERT_EQ(ui.alertCount(), 1u);
  auto c = ui.alertGroup(ui.topAlert());
  ASSERT_TRUE(c->findByName("alertButton1"));  // the default "OK"
  EXPECT_FALSE(c->findByName("alertButton2"));
  // A throwing callback is absorbed.
  auto d = ui.showAlert("D", "", {"OK"}, [](const eng::AlertEvent&) { throw std::runtime_error("x"); });
  // The press still returns true, so the exception neither reaches the caller nor turns the press
  // into a failure.
  EXPECT_TRUE(ui.pressAlertButton(d, 1));
}

// Follows one field from focus to blur and compares every report as a line of text. Injected input
// waits for engine.step(), so several keys can be queued and must still be reported one by one in
// order.
TEST_F(NativeUiTest, TextFieldReportsPhasesForInjectedInput) {
  auto field = ui.newTextField(600, 200, 300, 64);
  field->setPlaceholder("Name");
  std::vector<std::string> log;
  field->setUserInputListener([&](eng::UserInputEvent& e) {
    // Editing reports also carry the old text, the inserted characters, the position and the
    // number deleted; for the other phases the current text is enough.
    std::string line = e.phaseName();
    if (e.phase == eng::UserInputPhase::Editing) {
      line += " '" + e.text + "' old '" + e.oldText + "' new '" + e.newCharacters + "' at " +
              std::to_string(e.startPosition) + " del " + std::to_string(e.numDeleted);
    } else {
      line += " '" + e.text + "'";
    }
    // The line is stored before the text is cut, so the log shows the full 19 bytes of "Aleandra
    // Longname X" while the field ends up with the first 13, "Aleandra Long". Calling setText
    // inside the listener must not set off another editing report.
    log.push_back(line);
    // The profile form's rule: keep the first 13 bytes.
    if (e.phase == eng::UserInputPhase::Editing && e.text.size() > 13) field->setText(e.text.substr(0, 13));
  });
  EXPECT_TRUE(field->placeholderLabel()->isVisible);

  // Typing before the field has the focus goes nowhere.
  ui.injectText("zz");
  engine.step();
  EXPECT_EQ(field->text(), "");

  // The tap gives the field the focus, which makes the "began" line with empty text.
  tapObject(*field);
  EXPECT_TRUE(field->hasKeyboardFocus());
  ui.injectText("Al");
  ui.injectText("ex");
  ui.injectKey(eng::TextKey::Backspace);
  engine.step();
  // The placeholder hides as soon as the field holds text.
  EXPECT_FALSE(field->placeholderLabel()->isVisible);
  // The clipboard text contains a line break, which a single-line field turns into a space on
  // paste. The paste lands at position 3, after "Ale", since Backspace had removed the x of "Alex"
  // and reported position 3 with 1 deleted.
  ui.setClipboardText("andra Longname\nX");
  ui.injectKey(eng::TextKey::Paste);
  ui.injectKey(eng::TextKey::Enter);
  engine.step();
  // Enter only submits and the field keeps the focus; "ended" comes from taking the focus away
  // here.
  ui.setKeyboardFocus(nullptr);
  EXPECT_FALSE(field->hasKeyboardFocus());
  EXPECT_EQ(field->text(), "Aleandra Long");
  EXPECT_EQ(log, (std::vector<std::string>{
                     "began ''",
                     "editing 'Al' old '' new 'Al' at 0 del 0",
                     "editing 'Alex' old 'Al' new 'ex' at 2 del 0",
                     "editing 'Ale' old 'Alex' new '' at 3 del 1",
                     "editing 'Aleandra Longname X' old 'Ale' new 'andra Longname X' at 3 del 0",
                     "submitted 'Aleandra Long'",
                     "ended 'Aleandra Long'",
                 }));
  // Setting the text from code reports nothing.
  log.clear();
  field->setText("Sam");
  EXPECT_TRUE(log.empty());
}

TEST_F(NativeUiTest, TextFieldFocusMovesAndMaxLengthCountsCharacters) {
  auto a = ui.newTextField(600, 200, 300, 64);
  auto group = eng::newGroup(&engine.sceneLayer());
  // Field b lives in its own group so that the end of the test can remove it together with its
  // parent, the way a closing form would.
  auto b = ui.newTextField(600, 400, 300, 64, group.get());
  std::vector<std::string> log;
  a->setUserInputListener([&](eng::UserInputEvent& e) { log.push_back(std::string("a ") + e.phaseName()); });
  b->setUserInputListener([&](eng::UserInputEvent& e) {
    log.push_back(std::string("b ") + e.phaseName());
    // Hiding the keyboard from a listener is allowed.
    if (e.phase == eng::UserInputPhase::Submitted) ui.setKeyboardFocus(nullptr);
  });
  // The limit counts characters, not bytes: "hél" is 3 characters in 4 bytes.
  b->setMaxLength(3);
  ui.setKeyboardFocus(a.get());
  // Moving the focus straight from one field to another ends the first before the second begins,
  // hence "a ended" ahead of "b began" in the log.
  ui.setKeyboardFocus(b.get());
  ui.injectText("h\xC3\xA9llo");  // "héllo": three characters fit, never half of é
  ui.injectKey(eng::TextKey::Enter);
  ui.injectText("x");  // after the keyboard went away: dropped
  engine.step();
  EXPECT_EQ(b->text(), "h\xC3\xA9l");
  EXPECT_EQ(eng::utf8Length(b->text()), 3u);
  EXPECT_EQ(a->text(), "");
  // The whole injected string makes a single editing report, not one for each character. "b ended"
  // follows "b submitted" because the listener drops the focus while handling the submission.
  EXPECT_EQ(log, (std::vector<std::string>{"a began", "a ended", "b began", "b editing", "b submitted",
                                           "b ended"}));

  // A focused field that is removed (its form closed) loses the keyboard without a report.
  log.clear();
  ui.setKeyboardFocus(b.get());
  // Removing the group takes the focused field with it. No "ended" may follow, so the log keeps
  // only the "began" from the new focus.
  group->removeSelf();
  engine.step();
  EXPECT_EQ(ui.keyboardFocus(), nullptr);
  ui.injectText("y");
  engine.step();
  EXPECT_EQ(log, (std::vector<std::string>{"b began"}));
}

// Text still being composed by an input method appears in the label but not in text(), so code
// that reads the field sees only what was committed.
TEST_F(NativeUiTest, CompositionShowsButIsNotText) {
  auto field = ui.newTextField(600, 200, 300, 64);
  ui.setKeyboardFocus(field.get());
  ui.injectEditing("ni");
  ui.injectKey(eng::TextKey::Backspace);  // the input method's, not the field's
  engine.step();
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(field->label()->text(), "ni");
  // These three bytes are one UTF-8 character. Committing it replaces the composition, so the
  // label shows it alone, without the earlier "ni".
  ui.injectText("\xE4\xBD\xA0");
  engine.step();
  EXPECT_EQ(field->text(), "\xE4\xBD\xA0");
  EXPECT_EQ(field->label()->text(), "\xE4\xBD\xA0");
}

TEST_F(NativeUiTest, ASecureFieldShowsOnlyMaskMarks) {
  auto field = ui.newTextField(600, 200, 300, 64);
  field->setSecure(true);
  ui.setKeyboardFocus(field.get());
  ui.injectText("s3cr\xC3\xA9t");
  ui.injectEditing("xy");
  engine.step();
  const std::string mark = eng::TextField::kMaskMark;
  EXPECT_EQ(field->text(), "s3cr\xC3\xA9t");
  // One mark a character (the two-byte one too), the composition masked as well.
  std::string eight;
  // Six characters of committed text, though seven bytes, plus the two of the composition "xy"
  // make eight marks.
  for (int i = 0; i < 8; ++i) eight += mark;
  EXPECT_EQ(field->label()->text(), eight);
  // Shown on request, masked again after; setText stays masked.
  field->setSecure(false);
  EXPECT_EQ(field->label()->text(), "s3cr\xC3\xA9txy");
  field->setSecure(true);
  // Giving up the focus also ends the composition: the label then shows two marks for "ab" and
  // none for "xy".
  ui.setKeyboardFocus(nullptr);
  field->setText("ab");
  EXPECT_EQ(field->label()->text(), mark + mark);
}

TEST_F(NativeUiTest, AnIndicatorWithoutItsCoverLetsTouchesThrough) {
  // The second argument leaves out the cover that otherwise holds off touches, so the rect below
  // must receive the tap.
  ui.setActivityIndicator(true, false);
  EXPECT_TRUE(ui.isActivityIndicatorShown());
  tapAt(100, 100);
  EXPECT_GT(belowTouches, 0);
  ui.setActivityIndicator(false);
  EXPECT_FALSE(ui.isActivityIndicatorShown());
}

TEST_F(NativeUiTest, ActivityIndicatorSpinsAndHoldsOffTouches) {
  // Shown twice but hidden once below: the calls are not counted, and a single false takes the
  // indicator away.
  ui.setActivityIndicator(true);
  ui.setActivityIndicator(true);
  auto spinner = engine.stage().findByName("activitySpinner");
  ASSERT_TRUE(spinner);
  float r0 = spinner->rotation;
  // Time has to pass for the spinner to turn, so its angle is compared across 200 ms of engine
  // time.
  engine.advance(200);
  EXPECT_NE(spinner->rotation, r0);
  tapAt(100, 100);
  EXPECT_EQ(belowTouches, 0);
  ui.setActivityIndicator(false);
  EXPECT_FALSE(ui.isActivityIndicatorShown());
  EXPECT_EQ(engine.stage().findByName("activityIndicator"), nullptr);
  tapAt(100, 100);
  EXPECT_GT(belowTouches, 0);
}

TEST_F(NativeUiTest, NativeLayerStaysAboveLaterOverlays) {
  ui.showAlert("Title", "Message", {"OK"});
  // This rect is added after the alert and covers the tapped point, so by order of creation alone
  // it would be on top. It must still get nothing, because the alert's layer stays above the
  // overlay layer.
  auto later = eng::newRect(&engine.overlayLayer(), 600, 400, 2000, 2000);
  int laterTouches = 0;
  later->addEventListener("touch", [&](eng::TouchEvent&) { return ++laterTouches, true; });
  engine.step();
  tapAt(100, 100);
  EXPECT_EQ(laterTouches, 0);
}

// An unknown build option falls back to "generic" rather than being passed on, so buildKind holds
// only a recognised name. Each row gets a fresh engine, since the option is read from its launch
// configuration.
TEST(NativeServices, InstalledOnTheEngineWithTheBuildKindOption) {
  struct Case {
    const char* option;
    const char* kind;
  } cases[] = {{"", "generic"}, {"ios", "ios"}, {"win32", "win32"}, {"ios; rm -rf /", "generic"}};
  for (const auto& c : cases) {
    eng::EngineConfig config;
    config.launch.deviceBuild = c.option;
    eng::Engine engine(config);
    auto docs = std::filesystem::temp_directory_path() / "lumora-native-install";
    eng::installNativeServices(engine, docs);
    EXPECT_EQ(engine.service<eng::DeviceInfo>().buildKind, c.kind) << c.option;
    EXPECT_EQ(engine.service<eng::MailForm>().outboxDir(), docs / "outbox_mail");
    EXPECT_TRUE(engine.findService<eng::NativeUi>());
    EXPECT_TRUE(engine.findService<eng::ClassKit>());
    EXPECT_TRUE(engine.findService<eng::ReviewPrompt>());
    EXPECT_FALSE(engine.service<eng::LinkOpener>().canOpenURL("file:///etc/passwd"));
    // Runs the engine for a while with the services installed, beyond merely checking that they
    // are registered.
    engine.advance(100);
  }
}
