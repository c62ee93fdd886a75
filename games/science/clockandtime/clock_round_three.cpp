/*
 * Each round picks a target, builds a clock from it and lays a touch pad over that clock. Swipes
 * and drags write the shown time into clockTime_, and checkIfAnswerMatched then either restarts
 * the idle timer or rewards the child and schedules the next clock. The pad lives as long as its
 * clock can still be set. A hint that finishes checks for the pad before it turns input back on.
 */
#include "games/science/clockandtime/clock_round_three.h"

#include <cmath>

#include "app/App.h"
#include "engine/core/Engine.h"
#include "engine/display/Display.h"
#include "engine/timer/Timer.h"
#include "games/science/clockandtime/circular_joystick.h"
#include "games/science/clockandtime/digital_swipe.h"
#include "toolkit/qel.h"

namespace lumora::clockandtime {

namespace {
constexpr float kDigitalY = 170, kAnalogY = 180;
constexpr int kTolerance = 5;
}  // namespace

// For a target of 3:15 the accepted minutes are 10 to 20 after rounding down, so 3:20.9 counts and
// 3:21 does not. On the early side 3:10 counts and 3:09.9 does not.
bool analogClockIsSet(const ClockTime& shown, const ClockTime& target) {
  const int m = static_cast<int>(std::floor(shown.minutes));
  const int h = shown.hours;
  const int tm = static_cast<int>(target.minutes), th = target.hours;
  if (m == tm && h == th) return true;
  for (int k = 1; k <= kTolerance; ++k) {
    // A few minutes past the target (back through the hour counts as the same hour).
    int before = m - k;
    if (before < 0) before += 60;
    if (before == tm && h == th) return true;
    // A few minutes short of it, across the full hour into the next.
    int after = m + k, hour = h;
    if (after > 59) {
      after -= 60;
      // Shown 12:57 for a target of 1:00: at k = 3 the minutes reach 60 and become 0, and hour 13
      // becomes 1, which matches.
      hour = hour + 1 > 12 ? 1 : hour + 1;
    }
    if (after == tm && hour == th) return true;
  }
  return false;
}

ClockRoundThree::ClockRoundThree(App& app, StageParams params) : ClockStage(app, std::move(params)) {
  addBackground("images/clockandtime/bg_round_3.jpg");
  clockLayer_ = eng::newGroup(this);
}

bool ClockRoundThree::idleRunning() const { return idle_ && engine().timers().isActive(idle_); }

void ClockRoundThree::startPlay(const PhaseEvent&) {
  app().qel.sayWords({"clockandtime/quozzleintroround3"});
  after(kIntroMs, [this] { startNewClock(); });
}

void ClockRoundThree::startNewClock() {
  target_ = newTarget(answered_, "clockandtime/settheclockfor");
  clock_ = clockBefore(*target_, *clockLayer_, kDigitalY, kAnalogY);
  // The kept time is copied at once, so that clockTime_ no longer holds the last clock's time if a
  // check comes before the first move.
  clockTime_ = clock_->keptTime();
  setClockTouch();
  input_ = true;
  startIdle();
}

void ClockRoundThree::setClockTouch() {
  removePad();
  std::weak_ptr<ClockRoundThree> self = sharedAs<ClockRoundThree>();
  // The gate reads input_ each time it is asked, so a hint can block and reopen touches without
  // rebuilding the pad.
  PadGate gate = [self] {
    auto s = self.lock();
    return s && s->input_;
  };
  Point centre = clock_->getClockCenter();
  if (clock_->isDigital()) {
    auto pad = digital_swipe::init(engine(), {.canSwipe = gate, .callback = [self](const PadEvent& e) {
                                                if (auto s = self.lock()) s->onSwipe(e);
                                              }});
    pad->setBounds(clock_->width(), clock_->height());
    pad->x = clock_->x + centre.x;
    pad->y = clock_->y + centre.y;
    pad_ = pad;
  } else {
    auto pad = circular_joystick::init(engine(), {.callBack = [self](const PadEvent& e) {
                                                    if (auto s = self.lock()) s->onDrag(e);
                                                  },
                                                  .canMove = gate});
    pad->x = centre.x;
    pad->y = centre.y;
    // The stage's (0, 0) lies at the middle of the screen, so the pad gets that point as the
    // origin of its parent.
    pad->parentGroup.x = static_cast<float>(app().screenMiddleX);
    pad->parentGroup.y = static_cast<float>(app().screenMiddleY);
    pad_ = pad;
  }
  pad_->alpha = kPadAlpha;
  pad_->name = "clockPad";
  insert(pad_);
}

void ClockRoundThree::removePad() {
  if (!pad_) return;
  // The drag pad's listener has to be unsubscribed before the pad is dropped; the swipe pad has no
  // such step.
  if (auto* drag = dynamic_cast<CircularJoystick*>(pad_.get())) drag->unSubscribeListener();
  pad_->removeSelf();
  pad_.reset();
}

void ClockRoundThree::onSwipe(const PadEvent& e) {
  if (!clock_) return;
  // The check below reads clockTime_ straight away, so this callback must have run by the time the
  // step call returns.
  auto set = [this](const ClockTime& t) { clockTime_ = t; };
  if (e.phase == "swipe_up") clock_->forwardTime(false, set);
  else if (e.phase == "swipe_down") clock_->reverseTime(false, set);
  else return;
  cancelTimer(idle_);
  checkIfAnswerMatched();
}

// The idle timer stays off for the whole drag, so no hint starts under the child's finger. Passing
// over the target does not count; the release is what gets checked, and a miss there starts the
// timer again.
void ClockRoundThree::onDrag(const PadEvent& e) {
  if (!clock_) return;
  cancelTimer(idle_);
  if (e.phase == "move") {
    clock_->setTimeFromAngle(e.angle, [this](const ClockTime& t) { clockTime_ = t; });
  } else if (e.phase == "ended") {
    checkIfAnswerMatched();
  }
}

void ClockRoundThree::checkIfAnswerMatched() {
  if (!clock_ || !target_) return;
  bool set = clock_->isDigital() ? sameTime(clockTime_, *target_) : analogClockIsSet(clockTime_, *target_);
  if (!set) {
    startIdle();
    return;
  }
  tripleSparkle(clock_->x, clock_->y);
  // The target is stored, not the shown time: an analog clock accepted at 3:18 is no quarter-hour,
  // getRandomTime would ignore it, and 3:15 could be asked again. The next line moves the hands
  // onto the exact target.
  answered_.push_back(*target_);
  clock_->setTime(*target_);
  voices().stop();
  if (static_cast<int>(answered_.size()) == kNeeded) {
    after(kEndClipMs, [this] { app().qel.sayWords({"clockandtime/nice"}); });
    after(kReportMs, [this] { report(PhaseEvent{kLevelCompleted}); });
  } else {
    // The set clock stays for 3000 ms and the next one comes 2000 ms after it goes, 5000 ms in
    // all.
    after(kRemoveMs, [this] {
      if (clock_) {
        clock_->stop();
        clock_->removeSelf();
        clock_.reset();
      }
      after(kNextClockMs, [this] { startNewClock(); });
    });
  }
  // Without the pad no further swipe or drag can have the same clock counted twice.
  removePad();
}

void ClockRoundThree::startIdle() {
  // Cancelling first keeps a single idle timer, and a repeated call starts the full 4000 ms again.
  cancelTimer(idle_);
  idle_ = after(kIdleMs, [this] {
    idle_ = 0;
    startHint();
  });
}

void ClockRoundThree::startHint() {
  if (!clock_) return;
  // Input goes off before the hint starts, since a touch during it would change the time while the
  // clock is moving by itself.
  input_ = false;
  std::weak_ptr<ClockRoundThree> self = sharedAs<ClockRoundThree>();
  clock_->playHint([self] {
    auto s = self.lock();
    if (!s || !s->pad_) return;  // set or stopped meanwhile
    s->input_ = true;
    s->startIdle();
  });
}

void ClockRoundThree::onStop() {
  input_ = false;
  // The pad goes too: a drag's per-frame report would go on turning a stopped stage's clock.
  removePad();
  if (clock_) clock_->stop();
}

}  // namespace lumora::clockandtime
