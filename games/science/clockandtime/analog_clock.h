#pragma once
// Dial clocks: a dial image, an hour hand and a minute hand (both drawn pointing to 12), and
// a hint layer at the minute hand's pivot that turns with the minute hand. The hint layer
// holds a 400 x 400 square at alpha 0.001 (unseen, but it takes touches and counts in the
// clock's size) and the pointing hint hand, which sits left of the minute hand as if pushing
// it clockwise. A clock built with hideHint has a 10 x 10 square and no hint hand to see.
//
// Angles are degrees clockwise from 12. At rest the minute hand stands at 6 m (60 minutes is
// 0) and the hour hand at 30 h + m / 2, below 360.
#include <memory>

#include "games/science/clockandtime/clock_face.h"

namespace eng {
class Image;
class Rect;
}  // namespace eng

namespace lumora::clockandtime {

class AnalogClock : public ClockFace {
 public:
  static constexpr double kTurnMs = 400;
  static constexpr double kHintSweepMs = 1200;
  static constexpr float kTouchSquare = 400;

  AnalogClock(eng::Engine& engine, const AnalogClockDesign& design, const ClockOptions& options);
  // Builds the display objects (after construction, once the clock is owned).
  void build();

  static float minuteAngle(double minutes);
  static float hourAngle(int hours, double minutes);

  bool isDigital() const override { return false; }
  Point getClockCenter() const override;
  void setTime(const ClockTime& time, TimeDone onDone = {}) override;
  void forwardTime(const ClockTime& time, TimeDone onDone = {}) override;
  void reverseTime(const ClockTime& time, TimeDone onDone = {}) override;
  void playHint(Done onDone = {}) override;

  float getMinutesRotation() const;
  float getHoursRotation() const;
  const AnalogClockDesign& design() const { return design_; }
  const HandParams& params() const { return params_; }
  const std::shared_ptr<eng::Image>& hourHand() const { return hourHand_; }
  const std::shared_ptr<eng::Image>& minuteHand() const { return minuteHand_; }
  const std::shared_ptr<eng::Group>& hintLayer() const { return hintLayer_; }
  const std::shared_ptr<eng::Rect>& touchSquare() const { return square_; }

 private:
  // Turns the hands and the hint layer to the targets after the hint hand's fade-in, then
  // corrects the resting angles with `settle`, fades the hint hand out and calls onDone.
  void turnTo(float minuteTarget, float hourTarget, float (*settle)(float), const ClockTime& time, TimeDone onDone);

  AnalogClockDesign design_;
  HandParams params_;
  ClockOptions options_;
  std::shared_ptr<eng::Image> dial_, hourHand_, minuteHand_;
  std::shared_ptr<eng::Group> hintLayer_;
  std::shared_ptr<eng::Rect> square_;
};

namespace analog_clock {
// A clock of a random analog design (or the options' design), showing the options' time.
std::shared_ptr<AnalogClock> init(eng::Engine& engine, const ClockOptions& options = {});
// The same with a design row of the caller's.
std::shared_ptr<AnalogClock> init(eng::Engine& engine, const ClockOptions& options, const AnalogClockDesign& design);
// An enlarged clock that keeps `time`.
std::shared_ptr<HintClock> getClockWithHintHand(eng::Engine& engine, const ClockTime& time = {});
}  // namespace analog_clock

}  // namespace lumora::clockandtime
