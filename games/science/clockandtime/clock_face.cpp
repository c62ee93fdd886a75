/*
 * Runs the animations that both clock kinds share and the time-keeping of the enlarged clock.
 * ClockFace files its tweens in three groups, the steps and hints in a list, the current shake
 * leg, and the fade, so each group can be cancelled alone and stop() cancels them together.
 * HintClock computes a new time from its kept one and gives it to the face to animate or show. A
 * drag instead turns an angle into the kept time.
 */
#include "games/science/clockandtime/clock_face.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/data/Random.h"
#include "games/science/clockandtime/analog_clock.h"

namespace lumora::clockandtime {

eng::TweenManager& ClockFace::tweens() const { return engine_.tweens(); }

eng::TweenId ClockFace::stepTween(const std::shared_ptr<eng::DisplayObject>& object, const eng::TweenProps& props,
                                  eng::TweenOptions options) {
  // Forget the handles of tweens that have ended, so the list stays short.
  std::erase_if(stepTweens_, [this](eng::TweenId id) { return !tweens().isActive(id); });
  eng::TweenId id = tweens().to(object, props, std::move(options));
  // An id of 0 means there is no tween to keep.
  if (id) stepTweens_.push_back(id);
  return id;
}

void ClockFace::showHintHand(Done onDone) {
  stepTween(hintHand_, {{"alpha", 1}},
            {.time = kHintFadeMs, .easing = eng::Easing::outQuad, .onComplete = [onDone] {
               if (onDone) onDone();
             }});
}

void ClockFace::hideHintHand(Done onDone) {
  stepTween(hintHand_, {{"alpha", 0}},
            {.time = kHintFadeMs, .easing = eng::Easing::outQuad, .onComplete = [onDone] {
               if (onDone) onDone();
             }});
}

void ClockFace::playWrong() {
  if (shakePlaying_) return;
  shakePlaying_ = true;
  shakeLeg(0);
}

void ClockFace::shakeLeg(std::size_t leg) {
  // Each leg starts the next from its completion, so shakeTween_ follows the leg in progress. The
  // final 0 sets the clock upright, and leg 5, past the end, frees the shake to play again.
  static constexpr float kLegs[] = {6, -6, 6, -6, 0};
  if (leg >= std::size(kLegs)) {
    shakeTween_ = 0;
    shakePlaying_ = false;
    return;
  }
  auto self = weakSelf();
  shakeTween_ = tweens().to(shared_from_this(), {{"rotation", kLegs[leg]}},
                            {.time = kShakeLegMs, .easing = eng::Easing::inBack, .onComplete = [self, leg] {
                               if (auto c = self.lock()) c->shakeLeg(leg + 1);
                             }});
}

void ClockFace::stopWrong() {
  if (shakeTween_) tweens().cancel(shakeTween_);
  shakeTween_ = 0;
  shakePlaying_ = false;
}

void ClockFace::hide(Done onDone) {
  // Cancelling the earlier fade first means that one fade runs at a time and hideTween_ names it.
  stopHide();
  hideTween_ = tweens().to(shared_from_this(), {{"alpha", 0}}, {.time = kHideMs, .onComplete = [onDone] {
                                                                   if (onDone) onDone();
                                                                 }});
}

void ClockFace::stopHide() {
  if (hideTween_) tweens().cancel(hideTween_);
  hideTween_ = 0;
}

void ClockFace::stopForwardTime() {
  for (eng::TweenId id : stepTweens_) tweens().cancel(id);
  stepTweens_.clear();
  // A cancelled hint never reaches its end; let the next one play.
  hintPlaying_ = false;
}

void ClockFace::stop() {
  stopForwardTime();
  stopHide();
  stopWrong();
}

int pickDesign(eng::Engine& engine, int count, int wanted) {
  if (wanted >= 0 && wanted < count) return wanted;
  // The generator's range is 1 to count, hence the minus 1: for 4 rows, 1-4 becomes 0-3.
  return static_cast<int>(engine.service<eng::Random>().random(1, count)) - 1;
}

// ---- HintClock ----

HintClock::HintClock(std::shared_ptr<ClockFace> face, const ClockTime& time) : face_(std::move(face)), kept_(time) {}

std::shared_ptr<HintClock> makeHintClock(std::shared_ptr<ClockFace> face, const ClockTime& time) {
  // The pointer is copied, not moved, because face is still used below.
  auto clock = std::make_shared<HintClock>(face, time);
  face->x = 0;
  face->y = 0;
  clock->insert(face);
  return clock;
}

void HintClock::step(const ClockTime& next, bool forward, bool animate, TimeDone onDone) {
  // The kept time moves before the animation ends, so quick steps add up: two forward calls at
  // 3:00 ask for 3:15, then 3:30.
  kept_ = next;
  if (animate) {
    auto done = [onDone](const ClockTime& t) {
      if (onDone) onDone(t);
    };
    if (forward) face_->forwardTime(next, done);
    else face_->reverseTime(next, done);
    return;
  }
  face_->setTime(next);
  if (onDone) onDone(kept_);
}

void HintClock::forwardTime(bool animate, TimeDone onDone) {
  step(getForwadedTime(kept_), true, animate, std::move(onDone));
}

void HintClock::reverseTime(bool animate, TimeDone onDone) {
  step(getPreviousTime(kept_), false, animate, std::move(onDone));
}

void HintClock::setTimeFromAngle(float angle, TimeDone onDone) {
  auto* analog = dynamic_cast<AnalogClock*>(face_.get());
  if (!analog) return;
  double newMinutes = angle / 6.0;
  // The old angle has to be read before setTime turns the hand. At 6 degrees a minute, 348 degrees
  // is minute 58.
  double oldMinutes = analog->getMinutesRotation() / 6.0;
  int h = kept_.hours;
  // Only a jump between the outer quarters counts as passing 12: at hour 3, minute 58 to 2 gives
  // hour 4, while 30 to 50 keeps hour 3.
  if (oldMinutes >= 45 && newMinutes <= 15) ++h;       // the hand passed 12 going clockwise
  else if (oldMinutes <= 15 && newMinutes >= 45) --h;  // and going back
  // Hours stay within 1-12: going back from 1 gives 0, which becomes 12, and going on from 12
  // gives 13, which becomes 1.
  if (h <= 0) h = 12;
  if (h > 12) h = 1;
  kept_ = {h, newMinutes};
  face_->setTime(kept_);
  if (onDone) onDone(kept_);
}

void HintClock::setTime(const ClockTime& time) { face_->setTime(time); }

}  // namespace lumora::clockandtime
