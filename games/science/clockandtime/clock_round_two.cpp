/*
 * The clock steps itself in a loop: a timer fires, the clock makes an animated step, and the
 * step's callback stores the new time and starts the next wait. The stopAccepted_ flag follows
 * that loop, off during a step and on at rest, so a press of Stop is judged against a settled
 * time. A wrong press restarts the wait, while a right one takes the clock away and breaks the
 * loop until startNewClock begins it again.
 */
#include "games/science/clockandtime/clock_round_two.h"

#include "app/App.h"
#include "app/ui.h"
#include "engine/display/Display.h"
#include "toolkit/qel.h"

namespace lumora::clockandtime {

namespace {
constexpr float kStopX = 64, kStopY = 310, kStopW = 300, kStopH = 130;
constexpr float kToggle = 113, kToggleGap = 40, kToggleDrop = 10;
constexpr float kDigitalY = 200, kAnalogY = 220;
}  // namespace

ClockRoundTwo::ClockRoundTwo(App& app, StageParams params) : ClockStage(app, std::move(params)) {
  addBackground("images/clockandtime/bg_round_2.jpg");
  ButtonOptions stop;
  stop.defaultSrc = "images/clockandtime/stop_button.png";
  stop.defaultX = kStopW;
  stop.defaultY = kStopH;
  stop.overSrc = stop.defaultSrc;
  stop.overX = 290;
  stop.overY = 126;
  stop.text = "Stop";
  stop.size = 80;
  stop.font = kAppFont;
  stop.x = kStopX;
  stop.y = kStopY;
  stop.onRelease = [this](eng::TouchEvent&) { checkIfAnswerMatched(); };
  stop_ = app.ui.newButton(stop);
  stop_->name = "clockStop";
  insert(stop_);

  ButtonOptions toggle;
  toggle.defaultSrc = "images/clockandtime/direction_button.png";
  toggle.defaultX = toggle.defaultY = kToggle;
  toggle.overSrc = toggle.defaultSrc;
  toggle.overX = toggle.overY = 110;
  toggle.text = "";
  toggle.size = 80;
  toggle.font = kAppFont;
  // 64 - 150 - 56.5 - 40 = -182.5, which leaves 40 px between the edges of the two buttons.
  toggle.x = kStopX - kStopW / 2 - kToggle / 2 - kToggleGap;
  toggle.y = kStopY + kToggleDrop;
  toggle.onRelease = [this](eng::TouchEvent&) { toggleDirection(); };
  toggle_ = app.ui.newButton(toggle);
  toggle_->name = "clockDirection";
  insert(toggle_);
  arrow_ = eng::newImage(toggle_.get(), "images/clockandtime/direction_arrow.png", kToggle, kToggle);
  arrow_->rotation = 180;  // forward
  // Both buttons stay hidden through the intro, until startNewClock shows them with the first
  // clock.
  stop_->isVisible = toggle_->isVisible = false;

  clockLayer_ = eng::newGroup(this);
}

void ClockRoundTwo::toggleDirection() {
  // The direction is read when the wait ends, so a toggle during the wait already affects the
  // coming step, and one during a step affects the one after.
  forward_ = !forward_;
  arrow_->rotation = forward_ ? 180.f : 0.f;
}

void ClockRoundTwo::startPlay(const PhaseEvent&) {
  app().qel.sayWords({"clockandtime/quozzleintroround2"});
  after(kIntroMs, [this] { start321(); });
}

void ClockRoundTwo::start321() {
  firstWait_ = true;
  startNewClock();
}

void ClockRoundTwo::startNewClock() {
  target_ = newTarget(answered_, {});
  clock_ = clockBefore(*target_, *clockLayer_, kDigitalY, kAnalogY);
  clockTime_ = clock_->keptTime();
  startMovingTime();
  stop_->isVisible = toggle_->isVisible = true;
  stopAccepted_ = true;
}

void ClockRoundTwo::startMovingTime() {
  // A wrong press can come here with a wait still pending; two waits would make the clock step
  // twice as often.
  cancelTimer(stepWait_);
  stepWait_ = after(firstWait_ ? kFirstStepMs : kStepMs, [this] {
    stepWait_ = 0;
    // The longer first wait, 2600 ms instead of 1600, is used up by the first step of the stage
    // and does not return for later clocks.
    firstWait_ = false;
    stopAccepted_ = false;
    if (!clock_) return;
    std::weak_ptr<ClockRoundTwo> self = sharedAs<ClockRoundTwo>();
    auto stepDone = [self](const ClockTime& t) {
      auto s = self.lock();
      if (!s) return;
      s->clockTime_ = t;
      s->stopAccepted_ = true;
      s->startMovingTime();
    };
    if (forward_) clock_->forwardTime(true, stepDone);
    else clock_->reverseTime(true, stepDone);
  });
}

void ClockRoundTwo::removeClock() {
  if (!clock_) return;
  clock_->stop();
  clock_->removeSelf();
  clock_.reset();
}

void ClockRoundTwo::checkIfAnswerMatched() {
  if (!stopAccepted_ || !clock_ || !target_) return;
  // The pending step is dropped before the comparison, and after a wrong press the clock rests for
  // a full wait again.
  cancelTimer(stepWait_);
  if (sameTime(clockTime_, *target_)) {
    // The buttons remain visible during the 2500 ms before the next clock, so the cleared flag is
    // what makes further presses do nothing.
    stopAccepted_ = false;
    tripleSparkle(clock_->x, clock_->y);
    answered_.push_back(clockTime_);
    removeClock();
    if (static_cast<int>(answered_.size()) == kNeeded) {
      voices().stop();
      after(kEndClipMs, [this] { app().qel.sayWords({"clockandtime/clocktacular"}); });
      after(kReportMs, [this] { report(PhaseEvent{kLevelCompleted}); });
    } else {
      after(kNextClockMs, [this] { startNewClock(); });
    }
    record("correct");
  } else {
    clock_->playWrong();
    startMovingTime();
    app().qel.playTryAgain();
    playSound("spring");
    record("wrong");
  }
}

void ClockRoundTwo::onStop() {
  stopAccepted_ = false;
  if (clock_) clock_->stop();
}

}  // namespace lumora::clockandtime
