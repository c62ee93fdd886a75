/*
 * Draws a clock with turning hands and animates its steps forward, its steps back and its hint.
 * build() must run before the other display methods, as it creates the hands and the hint layer
 * they use. setTime jumps to a time at once, while forwardTime and reverseTime choose target
 * angles that make the tweens run the right way round and hand them to turnTo. Those targets may
 * lie outside the resting range, so a settle function brings each angle back once its turn is
 * over.
 */
#include "games/science/clockandtime/analog_clock.h"

#include "engine/core/Engine.h"
#include "engine/display/Display.h"
#include "games/science/clockandtime/clock_art.h"

namespace lumora::clockandtime {

namespace {

constexpr const char* kHintHandImage = "images/clockandtime/hint_hand.png";
constexpr float kHintHandW = 93 * 0.7f, kHintHandH = 123 * 0.7f;
constexpr float kHintHandX = -54, kHintHandY = -80;
constexpr float kSmallSquare = 10;

// The scale applies to the image size only; the position is used as given. The anchor puts the
// image's pivot on that position, so changing rotation alone swings the hand round the dial.
std::shared_ptr<eng::Image> hand(eng::Group* parent, const ImageSpec& image, const HandPos& pos, float scale) {
  auto h = eng::newImage(parent, image.imagePath, image.width * scale, image.height * scale);
  h->anchorX = pos.anchorX;
  h->anchorY = pos.anchorY;
  h->x = pos.x;
  h->y = pos.y;
  return h;
}

// The end of a step forward: the hands pass 12 as 360 and rest at 0.
float settleForward(float angle) { return angle == 360 ? 0.f : angle; }
// The end of a step back: -90 (the minute hand back through 12) rests at 270, -7.5 (12:00
// back to 11:45) at 352.5.
float settleBack(float angle) {
  // The exact comparisons work because -90 and -7.5 are exact in a float and are set as such by
  // reverseTime; they need the tween to end on its target value itself.
  if (angle == -90) return 270;
  if (angle == -7.5f) return 352.5f;
  return angle;
}

}  // namespace

AnalogClock::AnalogClock(eng::Engine& engine, const AnalogClockDesign& design, const ClockOptions& options)
    : ClockFace(engine),
      design_(design),
      params_(options.autoFix ? design.autoFixPrms : design.conveyorPrms),
      options_(options) {}

// 60 minutes give 360 and come back as 0. A single subtraction is enough for minutes below 120.
float AnalogClock::minuteAngle(double minutes) {
  float a = static_cast<float>(6 * minutes);
  return a >= 360 ? a - 360 : a;
}

// At 3:30 this is 90 + 15 = 105; at 12:30 it is 360 + 15 = 375, brought back to 15.
float AnalogClock::hourAngle(int hours, double minutes) {
  float a = static_cast<float>(30 * hours + minutes / 2);
  return a >= 360 ? a - 360 : a;
}

void AnalogClock::build() {
  installClockArt();
  const float s = params_.scale;
  dial_ = eng::newImage(this, design_.clock.imagePath, design_.clock.width * s, design_.clock.height * s);
  hourHand_ = hand(this, design_.hours, params_.hoursPos, s);
  minuteHand_ = hand(this, design_.minutes, params_.minutesPos, s);

  hintLayer_ = eng::newGroup(this);
  // With its origin on the minute hand's pivot, the layer carries the hint hand round the dial
  // when only its rotation changes.
  hintLayer_->x = params_.minutesPos.x;
  hintLayer_->y = params_.minutesPos.y;
  float side = options_.hideHint ? kSmallSquare : kTouchSquare;
  square_ = eng::newRect(hintLayer_.get(), 0, 0, side, side);
  square_->setFillColor(1, 0, 0);
  square_->alpha = 0.001f;
  if (options_.hideHint) {
    // A plain rectangle fills hintHand_ here, so the lines that set its rotation, alpha and name
    // serve both kinds of clock.
    hintHand_ = eng::newRect(hintLayer_.get(), 0, 0, kSmallSquare, kSmallSquare);
  } else {
    hintHand_ = eng::newImage(hintLayer_.get(), kHintHandImage, kHintHandW, kHintHandH);
    hintHand_->x = kHintHandX;
    hintHand_->y = kHintHandY;
  }
  hintHand_->rotation = 90;
  hintHand_->alpha = 0;
  hintHand_->name = "hintHand";
  // Comes last because setTime writes to both hands and to the hint layer.
  setTime(options_.time);
}

Point AnalogClock::getClockCenter() const { return design_.clockCenter.value_or(Point{}); }

float AnalogClock::getMinutesRotation() const { return minuteHand_->rotation; }
float AnalogClock::getHoursRotation() const { return hourHand_->rotation; }

// No tween runs here, so onDone is called before this returns.
void AnalogClock::setTime(const ClockTime& time, TimeDone onDone) {
  minuteHand_->rotation = minuteAngle(time.minutes);
  hourHand_->rotation = hourAngle(time.hours, time.minutes);
  hintLayer_->rotation = minuteHand_->rotation;
  if (onDone) onDone(time);
}

void AnalogClock::turnTo(float minuteTarget, float hourTarget, float (*settle)(float), const ClockTime& time,
                         TimeDone onDone) {
  showHintHand();
  // The turns start as the fade-in ends; made now with its length as their delay, they keep
  // their times however the frames fall.
  eng::TweenOptions turn{.time = kTurnMs, .delay = kHintFadeMs};
  auto hourHand = hourHand_, minuteHand = minuteHand_;
  auto settleHand = [settle](std::weak_ptr<eng::DisplayObject> w) {
    return [settle, w] {
      if (auto o = w.lock()) o->rotation = settle(o->rotation);
    };
  };
  // The same options serve three tweens, with only onComplete exchanged before each. The hands are
  // held weakly in these callbacks, which do nothing if the hand has gone.
  turn.onComplete = settleHand(hourHand);
  stepTween(hourHand, {{"rotation", hourTarget}}, turn);
  turn.onComplete = settleHand(minuteHand);
  stepTween(minuteHand, {{"rotation", minuteTarget}}, turn);
  auto self = weakSelf();
  // The hint layer's tween carries the end of the whole step: onDone waits for the hint hand to
  // fade out. If the clock has gone by then, onDone is not called.
  turn.onComplete = [self, settle, time, onDone] {
    auto c = std::static_pointer_cast<AnalogClock>(self.lock());
    if (!c) return;
    c->hintLayer_->rotation = settle(c->hintLayer_->rotation);
    c->hideHintHand([onDone, time] {
      if (onDone) onDone(time);
    });
  };
  stepTween(hintLayer_, {{"rotation", minuteTarget}}, turn);
}

// Targets must lie ahead of the present angles, as a tween runs straight from one number to the
// other. From 11:45 to 12:00 the minute hand goes from 270 to 360, not back to 0, and the hour
// hand from 352.5 to 360.
void AnalogClock::forwardTime(const ClockTime& time, TimeDone onDone) {
  float minuteTarget = static_cast<float>(6 * time.minutes);
  if (minuteTarget == 0) minuteTarget = 360;  // on through 12
  float hourTarget = static_cast<float>(30 * time.hours + time.minutes / 2);
  // For 12:30 the sum is 375, which becomes 15, ahead of the 7.5 where the hour hand stands at
  // 12:15.
  if (hourTarget > 360) hourTarget -= 360;  // 12:00 turns on to 360
  turnTo(minuteTarget, hourTarget, settleForward, time, std::move(onDone));
}

void AnalogClock::reverseTime(const ClockTime& time, TimeDone onDone) {
  float minuteTarget = static_cast<float>(6 * time.minutes);
  // From a full hour the minute hand stands at 0, so a target of 270 would sweep it forward three
  // quarters of the dial; -90 is the same place reached backward.
  if (minuteTarget == 270) minuteTarget = -90;  // back through 12
  float hourTarget = hourAngle(time.hours, time.minutes);
  if (hourTarget == 352.5f) hourTarget = -7.5f;  // 12:00 back to 11:45
  turnTo(minuteTarget, hourTarget, settleBack, time, std::move(onDone));
}

void AnalogClock::playHint(Done onDone) {
  // A call during a running hint is dropped together with its onDone.
  if (hintPlaying_) return;
  hintPlaying_ = true;
  float start = hintLayer_->rotation;
  showHintHand();
  auto self = weakSelf();
  // A sweep of 90 degrees shows the minute hand's way over 15 minutes; the hands themselves stay
  // still.
  stepTween(hintLayer_, {{"rotation", start + 90}},
            {.time = kHintSweepMs, .delay = kHintFadeMs, .onComplete = [self, start, onDone] {
               auto c = std::static_pointer_cast<AnalogClock>(self.lock());
               if (!c) return;
               c->hideHintHand([self, start, onDone] {
                 auto c = std::static_pointer_cast<AnalogClock>(self.lock());
                 if (!c) return;
                 // The layer returns to its start only after the fade-out, so the jump back is not
                 // seen. The flag is cleared before onDone, which may therefore start another
                 // hint.
                 c->hintLayer_->rotation = start;
                 c->hintPlaying_ = false;
                 if (onDone) onDone();
               });
             }});
}

namespace analog_clock {

std::shared_ptr<AnalogClock> init(eng::Engine& engine, const ClockOptions& options, const AnalogClockDesign& design) {
  return buildFace<AnalogClock>(engine, options, design);
}

std::shared_ptr<AnalogClock> init(eng::Engine& engine, const ClockOptions& options) {
  return buildFace<AnalogClock>(engine, options, getAnalogClocks());
}

std::shared_ptr<HintClock> getClockWithHintHand(eng::Engine& engine, const ClockTime& time) {
  return buildHintClock<AnalogClock>(engine, time, getAnalogClocks());
}

}  // namespace analog_clock

}  // namespace lumora::clockandtime
