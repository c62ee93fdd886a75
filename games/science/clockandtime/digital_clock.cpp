/*
 * Draws a digital clock as a face image, a text and a hint hand, and animates the hand.
 * forwardTime, reverseTime and playHint each set the hand at a mark and then share swipe, which
 * chains the hand's move, the text change and the fade-out. setTime changes the text at once and
 * leaves the hand alone. build must come before all of these, since it makes the objects and works
 * out the marks.
 */
#include "games/science/clockandtime/digital_clock.h"

#include "engine/core/Engine.h"
#include "engine/display/Display.h"
#include "games/science/clockandtime/clock_art.h"
#include "toolkit/qel.h"

namespace lumora::clockandtime {

namespace {
constexpr const char* kHintHandImage = "images/clockandtime/hint_hand.png";
constexpr float kHintHandW = 93 * 0.7f, kHintHandH = 123 * 0.7f;
constexpr float kSmallSquare = 10;
}  // namespace

// The size is settled here for the clock's whole life: autoFix picks the enlarged parameters,
// otherwise the normal ones are used.
DigitalClock::DigitalClock(eng::Engine& engine, const DigitalClockDesign& design, const ClockOptions& options)
    : ClockFace(engine),
      design_(design),
      params_(options.autoFix ? design.autoFixPrms : design.conveyorPrms),
      options_(options) {}

void DigitalClock::build() {
  installClockArt();
  const float s = params_.scale;
  face_ = eng::newImage(this, design_.imagePath, design_.width * s, design_.height * s);
  eng::TextOptions t;
  t.parent = this;
  t.text = clockandtime::timeText(options_.time);
  t.x = params_.textPosition.x;
  t.y = params_.textPosition.y;
  t.font = kAppFont;
  t.fontSize = params_.textSize;
  t.align = eng::TextAlign::Center;
  text_ = eng::newText(t);
  text_->setFillColor(params_.textColor[0], params_.textColor[1], params_.textColor[2]);

  hintLayer_ = eng::newGroup(this);
  // The square gives hintHand_ an object even without a hand. Both marks stay 0 in this case.
  if (options_.hideHint) {
    hintHand_ = eng::newRect(hintLayer_.get(), 0, 0, kSmallSquare, kSmallSquare);
  } else {
    // Digits 60 px high centred at y 0 give a lower mark of 30 + 40 = 70 and an upper mark of 70 -
    // 60 - 40 = -30, which is level with their top edge.
    lower_ = text_->y + text_->height() / 2 + kMarkGap;
    upper_ = lower_ - text_->height() - kMarkGap;
    hintHand_ = eng::newImage(hintLayer_.get(), kHintHandImage, kHintHandW, kHintHandH);
    // 0.4 of the width to the right of the centre puts the hand near the right end of the digits.
    hintHand_->x = text_->x + 0.4f * text_->width();
    hintHand_->y = lower_;
    hintHand_->rotation = -45;
  }
  hintHand_->alpha = 0;
  hintHand_->name = "hintHand";
}

const std::string& DigitalClock::text() const { return text_->text(); }

void DigitalClock::setTime(const ClockTime& time, TimeDone onDone) {
  text_->setText(clockandtime::timeText(time));
  // Called before setTime returns, unlike the animated steps, which report after the hand has
  // faded out.
  if (onDone) onDone(time);
}

// The hand goes back to its lower mark only after the fade, so the jump is not seen. The mark is
// copied and the hand held weakly, so the callback does not need the clock itself.
void DigitalClock::hideHintHand(Done onDone) {
  std::weak_ptr<eng::DisplayObject> hand = hintHand_;
  float lower = lower_;
  ClockFace::hideHintHand([hand, lower, onDone] {
    if (auto h = hand.lock()) h->y = lower;
    if (onDone) onDone();
  });
}

void DigitalClock::startIndicationHintHand(Done onDone) {
  stepTween(hintHand_, {{"y", upper_}}, {.time = kSwipeMs, .easing = eng::Easing::outQuad, .onComplete = [onDone] {
                                           if (onDone) onDone();
                                         }});
}

void DigitalClock::startReverseIndicationHintHand(Done onDone) {
  stepTween(hintHand_, {{"y", lower_}}, {.time = kSwipeMs, .easing = eng::Easing::outQuad, .onComplete = [onDone] {
                                           if (onDone) onDone();
                                         }});
}

void DigitalClock::swipe(float to, std::optional<ClockTime> time, Done onDone) {
  showHintHand();
  // The swipe starts as the fade-in ends; made now with its length as its delay, the text
  // changes 430 ms after the step began however the frames fall.
  auto self = weakSelf();
  stepTween(hintHand_, {{"y", to}},
            {.time = kSwipeMs, .delay = kHintFadeMs, .easing = eng::Easing::outQuad, .onComplete = [self, time, onDone] {
               auto c = std::static_pointer_cast<DigitalClock>(self.lock());
               // When the clock is gone the chain ends here, and onDone is not called.
               if (!c) return;
               // A hint gives no time, so the gesture is shown and the digits stay as they are.
               if (time) c->text_->setText(clockandtime::timeText(*time));
               c->hideHintHand(onDone);
             }});
}

void DigitalClock::forwardTime(const ClockTime& time, TimeDone onDone) {
  hintHand_->y = lower_;
  swipe(upper_, time, [onDone, time] {
    if (onDone) onDone(time);
  });
}

// The mirror of forwardTime: the hand starts at the upper mark, already opaque when swipe begins.
void DigitalClock::reverseTime(const ClockTime& time, TimeDone onDone) {
  hintHand_->y = upper_;
  hintHand_->alpha = 1;
  swipe(lower_, time, [onDone, time] {
    if (onDone) onDone(time);
  });
}

void DigitalClock::playHint(Done onDone) {
  // A call during a running hint is dropped, and its onDone is not called.
  if (hintPlaying_) return;
  hintPlaying_ = true;
  hintHand_->y = lower_;
  auto self = weakSelf();
  swipe(upper_, std::nullopt, [self, onDone] {
    // Cleared before onDone, so that the callback can ask for the next hint.
    if (auto c = std::static_pointer_cast<DigitalClock>(self.lock())) c->hintPlaying_ = false;
    if (onDone) onDone();
  });
}

namespace digital_clock {

std::shared_ptr<DigitalClock> init(eng::Engine& engine, const ClockOptions& options, const DigitalClockDesign& design) {
  return buildFace<DigitalClock>(engine, options, design);
}

std::shared_ptr<DigitalClock> init(eng::Engine& engine, const ClockOptions& options) {
  return buildFace<DigitalClock>(engine, options, getDigitalClocks());
}

std::shared_ptr<HintClock> getClockWithHintHand(eng::Engine& engine, const ClockTime& time) {
  return buildHintClock<DigitalClock>(engine, time, getDigitalClocks());
}

}  // namespace digital_clock

}  // namespace lumora::clockandtime
