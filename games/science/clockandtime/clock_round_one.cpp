/*
 * A frame hook drives the stage: each frame may add a clock at the left, moves them along and
 * takes away those that left the screen or faded out. Taps erase nothing themselves. A right tap
 * starts a fade whose callback flags the entry, and a later frame removes it, so the belt list
 * shrinks in beltFrame alone. The target and the answered times are shared by the spawn rule and
 * the tap check, so a new target applies at once to the clocks already riding.
 */
#include "games/science/clockandtime/clock_round_one.h"

#include <algorithm>

#include "app/App.h"
#include "engine/core/Engine.h"
#include "engine/data/Random.h"
#include "engine/display/Display.h"
#include "games/science/clockandtime/analog_clock.h"
#include "games/science/clockandtime/digital_clock.h"
#include "games/science/clockandtime/owned_frame_hook.h"
#include "toolkit/qel.h"

namespace lumora::clockandtime {

namespace {
constexpr float kBeltW = 2000, kBeltH = 460, kBeltY = 326;
constexpr float kStandY = 100;  // clocks stand with their bottom on this line
constexpr const char* kPromptClip = "clockandtime/tapclockthatsetto";
}  // namespace

ClockRoundOne::ClockRoundOne(App& app, StageParams params) : ClockStage(app, std::move(params)) {
  addBackground("images/clockandtime/bg_round_1.jpg");
  auto belt = eng::newImage(this, "images/clockandtime/conveyor_belt.png", kBeltW, kBeltH);
  belt->y = kBeltY;
  clockLayer_ = eng::newGroup(this);
}

int ClockRoundOne::draw(int n) {
  if (draw_) return draw_(n);
  return static_cast<int>(random().random(1, n));
}

void ClockRoundOne::startPlay(const PhaseEvent&) {
  app().qel.sayWords({"clockandtime/quozzleintroround1"});
  after(kIntroMs, [this] { start321(); });
}

// The target is picked before the belt starts, because spawnTime falls back to a free random time
// while there is none.
void ClockRoundOne::start321() {
  target_ = newTarget(answered_, kPromptClip);
  startConveyor();
  accepting_ = true;
}

void ClockRoundOne::startConveyor() {
  // A second hook would run beltFrame twice a frame and double the speed, so a nonzero id blocks
  // another start.
  if (hook_) return;
  hook_ = addOwnedFrameHook<ClockRoundOne>(engine(), sharedAs<ClockRoundOne>(),
                                           [](ClockRoundOne& s) { s.beltFrame(); });
}

void ClockRoundOne::stopConveyor() {
  if (hook_) engine().removeFrameHook(hook_);
  hook_ = 0;
}

// With five clocks riding and none on target, the target comes up with a chance of 2/5 + 3/5 * 2/3
// = 4/5. The last fallback leaves out the answered times but not the target, so it can also give
// the target by luck.
ClockTime ClockRoundOne::spawnTime() {
  if (target_) {
    if (draw(5) <= 2) return *target_;
    bool shown = std::any_of(belt_.begin(), belt_.end(),
                             [&](const BeltClock& b) { return sameTime(b.clockTime, *target_); });
    if (!shown && belt_.size() > 4 && draw(3) <= 2) return *target_;
  }
  return freeTime(answered_);
}

void ClockRoundOne::spawn() {
  ClockOptions o;
  o.time = spawnTime();
  o.hideHint = true;
  BeltClock b;
  b.clockTime = o.time;
  if (draw(2) == 1) b.clock = digital_clock::init(engine(), o);
  else b.clock = analog_clock::init(engine(), o);
  auto& c = *b.clock;
  // The clock starts just outside the left edge: on a screen 1000 wide a clock 200 wide gets x =
  // -500 - 100 = -600.
  c.x = static_cast<float>(-app().screenWidth / 2 - c.width() / 2);
  c.y = kStandY - c.height() / 2;
  b.startX = c.x;
  clockLayer_->insert(b.clock);
  // The handler finds its entry by the clock, since the belt list moves its entries.
  std::weak_ptr<ClockFace> weakClock = b.clock;
  std::weak_ptr<ClockRoundOne> self = sharedAs<ClockRoundOne>();
  c.addEventListener("touch", [self, weakClock](eng::TouchEvent& e) {
    if (e.phase != eng::TouchPhase::Ended) return true;
    auto s = self.lock();
    auto clock = weakClock.lock();
    if (!s || !clock) return true;
    // onTap adds and erases no belt entries, so the pointer and this loop stay valid through the
    // call.
    for (auto& entry : s->belt_)
      if (entry.clock == clock) s->onTap(&entry);
    return true;
  });
  belt_.push_back(std::move(b));
}

// The newest clock is at the back, since spawn appends and erasing keeps the order. At 4 px a
// frame a clock 200 wide must pass 300 px, so its successor comes once it has moved 304 px, after
// 76 frames. If the newest is removed early, the one before it has already passed its gap and a
// new clock comes in the next frame.
void ClockRoundOne::beltFrame() {
  // doNeedNextObj
  if (belt_.empty() || belt_.back().clock->x > belt_.back().startX + belt_.back().clock->width() + kGap) spawn();
  // moveObjsToRight
  for (auto& b : belt_) b.clock->x += speed_;
  // doObjMovedOut: at most one a frame
  const float right = static_cast<float>(app().screenWidth / 2);
  auto out = std::find_if(belt_.begin(), belt_.end(),
                          [&](const BeltClock& b) { return b.clock->x - b.clock->width() / 2 > right; });
  if (out != belt_.end()) {
    out->clock->stop();
    out->clock->removeSelf();
    belt_.erase(out);
  }
  // removeHiddenObjs: at most one a frame
  auto faded = std::find_if(belt_.begin(), belt_.end(), [](const BeltClock& b) { return b.hiddenCompleted; });
  // A clock that left the screen while fading is already erased above; its hide callback then
  // finds no entry and changes nothing.
  if (faded != belt_.end()) {
    faded->clock->stop();
    faded->clock->removeSelf();
    belt_.erase(faded);
  }
}

void ClockRoundOne::onTap(BeltClock* entry) {
  // The pressed flag matters because the target changes after a right tap: a second tap on the
  // fading clock would be judged against the new target and recorded as wrong.
  if (!accepting_ || static_cast<int>(answered_.size()) >= kNeeded || entry->correctAndPressed || !target_) return;
  auto clock = entry->clock;
  if (sameTime(entry->clockTime, *target_)) {
    entry->correctAndPressed = true;
    std::weak_ptr<ClockRoundOne> self = sharedAs<ClockRoundOne>();
    std::weak_ptr<ClockFace> weakClock = clock;
    clock->hide([self, weakClock] {
      auto s = self.lock();
      auto c = weakClock.lock();
      if (!s || !c) return;
      for (auto& b : s->belt_)
        if (b.clock == c) b.hiddenCompleted = true;
    });
    // The time goes into the list before newTarget draws, which keeps the same target from coming
    // twice.
    answered_.push_back(entry->clockTime);
    if (static_cast<int>(answered_.size()) == kNeeded) {
      voices().stop();
      // stopAsCompleted: the belt freezes where it is.
      accepting_ = false;
      stopConveyor();
      after(kEndClipMs, [this] { app().qel.sayWords({"clockandtime/clockrageous"}); });
      after(kReportMs, [this] { report(PhaseEvent{kLevelCompleted}); });
    } else {
      target_ = newTarget(answered_, kPromptClip);
      // Five of the six right taps reach this, so the speed ends at 4 + 5 * 0.5 = 6.5 px a frame.
      speed_ += kSpeedStep;
    }
    sparkle(clock->x, clock->y, 6);
    app().qel.playBonusSound();
    record("correct");
  } else {
    clock->playWrong();
    app().qel.playTryAgain();
    playSound("spring");
    record("wrong");
  }
}

void ClockRoundOne::onStop() {
  accepting_ = false;
  stopConveyor();
  for (auto& b : belt_) b.clock->stop();
}

}  // namespace lumora::clockandtime
