#pragma once
// What the analog and the digital clock share, so that every stage can hold either kind:
//
//   ClockFace  a plain clock (analog_clock::init, digital_clock::init) at its normal size or
//              enlarged; it steps 15 minutes with a short animation, shows a hint, shakes and
//              fades. Both kinds shake and fade alike; the steps and the hint are their own.
//   HintClock  an enlarged clock that keeps its own time (getClockWithHintHand of either
//              module): its steps count from the kept time, not from what is shown.
//
// Tweens hold the clock weakly: removing a clock ends its animations quietly, without their
// callbacks. Every running tween is kept so that the stop operations can cancel it.
#include <functional>
#include <memory>
#include <vector>

#include "engine/display/Group.h"
#include "engine/tween/Tween.h"
#include "games/science/clockandtime/clock_utilities.h"
#include "games/science/clockandtime/clocks_data.h"

namespace eng {
class Engine;
}

namespace lumora::clockandtime {

using TimeDone = std::function<void(const ClockTime&)>;
using Done = std::function<void()>;

// What a clock is built from. `design` picks a row of the kind's catalogue (0-based); -1
// draws one at random.
struct ClockOptions {
  ClockTime time;
  bool autoFix = false;   // true: the enlarged look (autoFixPrms); false: conveyorPrms
  bool hideHint = false;  // true: no hint hand and no touch square, only the clock itself
  int design = -1;
};

class ClockFace : public eng::Group {
 public:
  // The times of the step and effect animations, in ms.
  static constexpr double kHintFadeMs = 50;
  static constexpr double kShakeLegMs = 90;
  static constexpr double kHideMs = 180;

  explicit ClockFace(eng::Engine& engine) : engine_(engine) {}

  virtual bool isDigital() const = 0;
  // Where the set-the-clock stage centres its pad (analog: the design's clockCenter; digital:
  // the digits' centre).
  virtual Point getClockCenter() const = 0;
  // Shows the time at once, then onDone(time) before returning.
  virtual void setTime(const ClockTime& time, TimeDone onDone = {}) = 0;
  // Animated steps to `time`, which the caller sets 15 minutes after (or before) the time
  // shown; then onDone(time).
  virtual void forwardTime(const ClockTime& time, TimeDone onDone = {}) = 0;
  virtual void reverseTime(const ClockTime& time, TimeDone onDone = {}) = 0;
  // The hint gesture, then onDone(); ignored while a hint plays.
  virtual void playHint(Done onDone = {}) = 0;

  // Fades the hint hand in or out (50 ms, out-quad), then onDone.
  void showHintHand(Done onDone = {});
  virtual void hideHintHand(Done onDone = {});
  // The wrong-answer shake: +6, -6, +6, -6 and 0 degrees, 90 ms in-back legs; ignored while
  // a shake plays.
  void playWrong();
  void stopWrong();
  // Fades the whole clock to alpha 0 in 180 ms, then onDone.
  void hide(Done onDone = {});
  void stopHide();
  // Cancels the steps, the hint and the hint hand's fades.
  void stopForwardTime();
  void stop();

  bool hintPlaying() const { return hintPlaying_; }
  bool shakePlaying() const { return shakePlaying_; }
  // The hint hand (an image, or a transparent square on a clock built with hideHint).
  const std::shared_ptr<eng::DisplayObject>& hintHand() const { return hintHand_; }

 protected:
  // A tween of a step or hint, kept until it ends or stopForwardTime cancels it.
  eng::TweenId stepTween(const std::shared_ptr<eng::DisplayObject>& object, const eng::TweenProps& props,
                         eng::TweenOptions options);
  std::weak_ptr<ClockFace> weakSelf() { return std::static_pointer_cast<ClockFace>(shared_from_this()); }
  eng::TweenManager& tweens() const;

  eng::Engine& engine_;
  std::shared_ptr<eng::DisplayObject> hintHand_;
  bool hintPlaying_ = false;

 private:
  void shakeLeg(std::size_t leg);

  std::vector<eng::TweenId> stepTweens_;
  eng::TweenId shakeTween_ = 0;
  eng::TweenId hideTween_ = 0;
  bool shakePlaying_ = false;
};

class HintClock : public eng::Group {
 public:
  HintClock(std::shared_ptr<ClockFace> face, const ClockTime& time);

  ClockFace& face() const { return *face_; }
  const std::shared_ptr<ClockFace>& facePtr() const { return face_; }
  bool isDigital() const { return face_->isDigital(); }
  // The time steps and drags count from.
  const ClockTime& keptTime() const { return kept_; }

  // The kept time moves 15 minutes; animated, the face plays the step and onDone(new time)
  // follows it; not animated, the face shows it at once and onDone runs before the return.
  void forwardTime(bool animate, TimeDone onDone = {});
  void reverseTime(bool animate, TimeDone onDone = {});
  // Turns the minute hand of an analog clock to a drag's angle (degrees clockwise from 12):
  // the minutes become angle / 6, and the hour moves on (or back) when the hand passes 12
  // from the 45-60 band into the 0-15 band (or back). The result becomes the kept time; then
  // onDone(it). A digital clock ignores it.
  void setTimeFromAngle(float angle, TimeDone onDone = {});
  // The face shows the time at once; the kept time stays.
  void setTime(const ClockTime& time);

  void playWrong() { face_->playWrong(); }
  void playHint(Done onDone = {}) { face_->playHint(std::move(onDone)); }
  void hide(Done onDone = {}) { face_->hide(std::move(onDone)); }
  Point getClockCenter() const { return face_->getClockCenter(); }
  void stop() { face_->stop(); }

 private:
  void step(const ClockTime& next, bool forward, bool animate, TimeDone onDone);

  std::shared_ptr<ClockFace> face_;
  ClockTime kept_;
};

// The catalogue row a clock is built from: `wanted` when it names one of the `count` rows,
// else one drawn at random from the app's generator.
int pickDesign(eng::Engine& engine, int count, int wanted);

// Wraps an enlarged face in a HintClock at (0, 0), keeping `time`.
std::shared_ptr<HintClock> makeHintClock(std::shared_ptr<ClockFace> face, const ClockTime& time);

// The builders both kinds share: a face of kind F from a design row, from the catalogue (the
// options' row or one at random), and enlarged in a HintClock.
template <class F, class D>
std::shared_ptr<F> buildFace(eng::Engine& engine, const ClockOptions& options, const D& design) {
  auto face = std::make_shared<F>(engine, design, options);
  face->build();
  return face;
}
template <class F, class D>
std::shared_ptr<F> buildFace(eng::Engine& engine, const ClockOptions& options, const std::vector<D>& catalogue) {
  int i = pickDesign(engine, static_cast<int>(catalogue.size()), options.design);
  return buildFace<F>(engine, options, catalogue[static_cast<std::size_t>(i)]);
}
template <class F, class D>
std::shared_ptr<HintClock> buildHintClock(eng::Engine& engine, const ClockTime& time, const std::vector<D>& catalogue) {
  ClockOptions o;
  o.time = time;
  o.autoFix = true;
  return makeHintClock(buildFace<F>(engine, o, catalogue), time);
}

}  // namespace lumora::clockandtime
