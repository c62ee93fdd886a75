// The exit control of a game scene: a faint button at the top right that takes two taps to
// leave for the menu, and refuses while a lesson plan runs.
#include <any>

#include "app/App.h"
#include "app/core.h"
#include "app/lesson.h"
#include "app/ui.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/display/Display.h"
#include "engine/scene/SceneManager.h"
#include "engine/timer/Timer.h"
#include "engine/tween/Tween.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {

constexpr const char* kExitImage = "images/exit.png";
constexpr const char* kExitCaption = "images/exit_text.png";
constexpr float kButtonSize = 120;
constexpr float kCornerInset = 74;
constexpr float kCaptionBelow = 75;
constexpr double kGrowMs = 300;
constexpr float kRefusedToastSize = 54;
constexpr double kRefusedToastMs = 2400;

// Arming and disarming share these options, so both run for 300 ms. outBack goes a little past its
// target before settling.
eng::TweenOptions backOut() {
  eng::TweenOptions o;
  o.time = kGrowMs;
  o.easing = eng::Easing::outBack;
  return o;
}

}  // namespace

// The pointer form of any_cast gives null instead of throwing when data is empty or holds another
// type. The match is exact, so data must hold the same shared_ptr type that makeExitUI stores.
std::shared_ptr<QelLibrary::ExitControl> QelLibrary::exitControlOf(const Button& button) {
  if (auto* c = std::any_cast<std::shared_ptr<ExitControl>>(&button.data)) return *c;
  return nullptr;
}

// The state resets at once and only the look is animated, so a tap while the button is still
// shrinking counts as a first tap and arms it again.
void QelLibrary::disarmExit(const std::shared_ptr<ExitControl>& control,
                            const std::shared_ptr<eng::DisplayObject>& button) {
  // Zero means no timer is pending. The timeout callback zeroes the field before it calls here, so
  // a timer that is already firing isn't cancelled.
  if (control->timer) engine().timers().cancel(control->timer);
  control->timer = 0;
  control->activated = false;
  auto& tweens = engine().tweens();
  tweens.to(button, {{"alpha", control->origAlpha}, {"xScale", control->origScale}, {"yScale", control->origScale}},
            backOut());
  if (auto caption = control->caption.lock()) tweens.to(caption, {{"alpha", 0}}, backOut());
}

std::shared_ptr<Button> QelLibrary::makeExitUI(eng::Group& group) {
  auto control = std::make_shared<ExitControl>();
  // The callbacks hold the control weakly, which leaves the button's data as its lasting owner.
  std::weak_ptr<ExitControl> weakControl = control;
  std::weak_ptr<const void> life = lifeToken();

  ButtonOptions o;
  o.defaultSrc = o.overSrc = kExitImage;
  o.defaultX = o.defaultY = o.overX = o.overY = kButtonSize;
  o.onRelease = [this, weakControl, life](eng::TouchEvent& e) {
    auto c = weakControl.lock();
    // life is tested before anything reaches through this, since the library may be gone by the
    // time a touch arrives.
    if (life.expired() || !c || !e.target) return;
    std::shared_ptr<eng::DisplayObject> button = e.target->shared_from_this();
    auto caption = c->caption.lock();
    // The order matters: the caption is raised last and so ends up above the button.
    button->toFront();
    if (caption) caption->toFront();

    if (!c->activated) {
      // Arm: click, grow to full size and show the caption; disarm after 1200 ms.
      c->activated = true;
      if (eng::Sound click = sharedSound("click")) {
        eng::PlayOptions po;
        po.channel = kPraiseChannel;
        audio().play(click, po);
      }
      auto& tweens = engine().tweens();
      tweens.to(button, {{"alpha", 1}, {"xScale", 1}, {"yScale", 1}}, backOut());
      if (caption) tweens.to(caption, {{"alpha", 1}}, backOut());
      std::weak_ptr<eng::DisplayObject> weakButton = button;
      c->timer = engine().timers().performWithDelay(
          kExitArmMs,
          [this, weakControl, weakButton, life](const eng::TimerEvent&) {
            auto c2 = weakControl.lock();
            auto b2 = weakButton.lock();
            if (life.expired() || !c2 || !b2 || b2->isRemoved()) return;
            c2->timer = 0;
            disarmExit(c2, b2);
          },
          1, weakButton);
      return;
    }

    // Armed: this release leaves, unless a lesson plan is running.
    if (c->timer) engine().timers().cancel(c->timer);
    // The timeout is stopped before the plan is asked, so it can't disarm the button while the
    // scene fades out.
    c->timer = 0;
    // Stays false when there is no hook and no lesson, or when the question throws, so a failure
    // lets the child leave.
    bool planRunning = false;
    try {
      // A hook that is set takes precedence, and the lesson is then not asked.
      if (hideExitButton) {
        planRunning = hideExitButton();
      } else if (Lesson* lesson = app_.core.lesson.get()) {
        planRunning = lesson->hideExitButton();
      }
    } catch (...) {
      eng::logLine("qel: asking the lesson plan failed");
    }
    // After a refusal the button is at rest again, so another try takes two taps.
    if (planRunning) {
      disarmExit(c, button);
      showToast(kExitRefusedText, kRefusedToastSize, kRefusedToastMs, static_cast<float>(app_.screenMiddleY));
      return;
    }
    engine().scenes().gotoScene("selectLevel", {"crossFade", kExitFadeMs});
  };

  auto button = Ui(app_).newButton(o);
  button->name = "exitButton";
  button->data = control;
  button->x = static_cast<float>(app_.screenRight - kCornerInset);
  button->y = static_cast<float>(app_.screenTop + kCornerInset);
  // These resting values are the ones disarmExit returns to.
  button->xScale = button->yScale = control->origScale;
  button->alpha = control->origAlpha;
  group.insert(button);

  auto caption = eng::newImage(&group, kExitCaption, 120, 31);
  caption->name = "exitCaption";
  caption->x = button->x;
  // With screenTop at 0 the button sits at y 74 and the caption at 149.
  caption->y = button->y + kCaptionBelow;
  caption->alpha = 0;
  control->caption = caption;
  return button;
}

}  // namespace lumora
