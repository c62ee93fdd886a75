// The exit control: two taps within 1200 ms leave for the menu; a lesson plan refuses.
#include <gtest/gtest.h>

#include "ResultsFixture.h"
#include "app/lesson.h"
#include "app/ui.h"
#include "engine/audio/Audio.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"

namespace lumora::test {
namespace {

// The fixture builds the button on the "numbers" scene and keeps strong references to the button
// and its control, so a test can read both after a tap. The caption is held weakly by the control,
// so caption() returns null once the caption itself is gone.
struct ExitFixture : ResultsFixture {
  ExitFixture() {
    // The scene has to be current before the next line, because the button is placed in the view
    // of the current scene.
    show("numbers");
    button = qel().makeExitUI(*engine().scenes().currentScene()->view());
    control = QelLibrary::exitControlOf(*button);
  }
  void tapExit() { driver->tap(bx(), by()); }
  float bx() const { return button->x; }
  float by() const { return button->y; }
  // The click is recognised by its channel alone, so any other sound on that channel would count
  // as well.
  bool clickPlaying() { return engine().service<eng::Audio>().isPlaying(QelLibrary::kPraiseChannel); }
  std::shared_ptr<eng::DisplayObject> caption() { return control->caption.lock(); }
  std::string scene() { return engine().scenes().currentName(); }

  std::shared_ptr<Button> button;
  std::shared_ptr<QelLibrary::ExitControl> control;
};

TEST(ExitControl, RestsFaintAtTheTopRightWithItsCaptionHidden) {
  ExitFixture fx;
  ASSERT_TRUE(fx.control);
  EXPECT_FLOAT_EQ(fx.bx(), static_cast<float>(fx.app->screenRight - 74));
  EXPECT_FLOAT_EQ(fx.by(), static_cast<float>(fx.app->screenTop + 74));
  EXPECT_FLOAT_EQ(fx.button->alpha, 0.35f);
  EXPECT_FLOAT_EQ(fx.button->xScale, 0.65f);
  ASSERT_TRUE(fx.caption());
  EXPECT_FLOAT_EQ(fx.caption()->y, fx.by() + 75);
  EXPECT_FLOAT_EQ(fx.caption()->alpha, 0);
  EXPECT_FALSE(fx.control->activated);
}

TEST(ExitControl, ASecondReleaseWithinTheArmWindowLeavesForTheMenu) {
  ExitFixture fx;
  fx.tapExit();
  EXPECT_TRUE(fx.control->activated);
  EXPECT_TRUE(fx.clickPlaying());
  // 400 ms gives the button time to go from alpha 0.35 and scale 0.65 up to 1, and the caption
  // from 0 to 1.
  fx.driver->advance(400);
  EXPECT_NEAR(fx.button->alpha, 1, 0.01);
  EXPECT_NEAR(fx.button->xScale, 1, 0.01);
  EXPECT_NEAR(fx.caption()->alpha, 1, 0.01);

  fx.driver->advance(700);  // 1100 ms and a little after arming
  // The arming click is silenced here, so the check after the second tap can see a sound only if
  // that tap started one.
  fx.engine().service<eng::Audio>().stopAll();
  fx.tapExit();
  EXPECT_FALSE(fx.clickPlaying());  // leaving plays nothing
  fx.driver->advance(600);
  EXPECT_EQ(fx.scene(), "selectLevel");
}

TEST(ExitControl, AfterTheArmWindowTheControlRestsAndTheNextReleaseArmsAgain) {
  ExitFixture fx;
  fx.tapExit();
  // 1300 ms lies past the 1200 ms window, so the disarm has run. The 400 ms further down let the
  // control fade and shrink back.
  fx.driver->advance(1300);
  EXPECT_FALSE(fx.control->activated);
  fx.driver->advance(400);
  EXPECT_NEAR(fx.button->alpha, 0.35, 0.01);
  EXPECT_NEAR(fx.button->xScale, 0.65, 0.01);
  EXPECT_NEAR(fx.caption()->alpha, 0, 0.01);

  fx.engine().service<eng::Audio>().stopAll();
  fx.tapExit();
  EXPECT_TRUE(fx.control->activated);
  EXPECT_TRUE(fx.clickPlaying());
  fx.driver->advance(600);
  EXPECT_EQ(fx.scene(), "numbers");
}

TEST(ExitControl, ALessonPlanRefusesWithAToastAndTheControlRests) {
  ExitFixture fx;
  bool planRunning = true;
  // The hook reads planRunning by reference, so setting the variable to false further down changes
  // its answer without a new hook.
  fx.qel().hideExitButton = [&] { return planRunning; };
  fx.tapExit();
  fx.tapExit();
  EXPECT_FALSE(fx.control->activated);
  EXPECT_EQ(fx.control->timer, 0u);
  EXPECT_TRUE(fx.driver->findByText(QelLibrary::kExitRefusedText));
  fx.driver->advance(700);
  EXPECT_EQ(fx.scene(), "numbers");
  EXPECT_NEAR(fx.button->alpha, 0.35, 0.01);

  // The next release arms again; the plan ending while armed does not stop the leave.
  fx.tapExit();
  EXPECT_TRUE(fx.control->activated);
  planRunning = false;
  fx.tapExit();
  fx.driver->advance(600);
  EXPECT_EQ(fx.scene(), "selectLevel");
}

TEST(ExitControl, ARunningLessonPlanOfTheHubRefusesTheExit) {
  ExitFixture fx;
  Lesson& lesson = *fx.app->core.lesson;
  // No hook is replaced in this test. One entry in the plan is enough for a refusal, and clearing
  // the list lets the next two taps leave.
  lesson.plan = {{"numbers", 2, 0}};
  fx.tapExit();
  fx.tapExit();
  fx.driver->advance(600);
  EXPECT_EQ(fx.scene(), "numbers");
  EXPECT_FALSE(fx.control->activated);
  lesson.plan.clear();
  fx.tapExit();
  fx.tapExit();
  fx.driver->advance(600);
  EXPECT_EQ(fx.scene(), "selectLevel");
}

TEST(ExitControl, AFingerLiftedOutsideTheButtonNeitherArmsNorLeaves) {
  ExitFixture fx;
  auto& input = fx.engine().input();
  input.injectTouch(eng::TouchPhase::Began, 0, fx.bx(), fx.by());
  fx.driver->step();
  input.injectTouch(eng::TouchPhase::Ended, 0, 600, 400);
  fx.driver->step();
  EXPECT_FALSE(fx.control->activated);
  fx.tapExit();
  // The control is armed by now, so this touch would leave if it ended on the button. The step
  // between the two phases lets them be handled in separate frames.
  input.injectTouch(eng::TouchPhase::Began, 0, fx.bx(), fx.by());
  fx.driver->step();
  input.injectTouch(eng::TouchPhase::Ended, 0, 600, 400);
  fx.driver->step();
  fx.driver->advance(600);
  EXPECT_EQ(fx.scene(), "numbers");
}

TEST(ExitControl, ADisarmAfterTheSceneWasRemovedDoesNothing) {
  ExitFixture fx;
  fx.tapExit();
  fx.show("facts");
  fx.engine().scenes().removeScene("numbers");
  // The fixture still holds the control, and 1500 ms runs past the disarm. The expiry below shows
  // that neither of them keeps the button alive.
  std::weak_ptr<Button> weak = fx.button;
  fx.button.reset();
  fx.driver->advance(1500);
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(fx.scene(), "facts");
}

}  // namespace
}  // namespace lumora::test
