#pragma once
// Digital clocks: a face image with the time written over it ("09:30"), and a pointing hint
// hand that swipes up over the digits (the gesture that sets a digital clock). The hand rests
// at its lower mark (below the digits) and moves to its upper mark (above them):
//   lower = digits' y + half their height + 40, upper = lower - their height - 40.
// A clock built with hideHint has a transparent 10 x 10 square in place of the hand and is
// never stepped or hinted.
#include <memory>
#include <optional>
#include <string>

#include "games/science/clockandtime/clock_face.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

namespace lumora::clockandtime {

class DigitalClock : public ClockFace {
 public:
  static constexpr double kSwipeMs = 380;
  static constexpr float kMarkGap = 40;

  DigitalClock(eng::Engine& engine, const DigitalClockDesign& design, const ClockOptions& options);
  void build();

  bool isDigital() const override { return true; }
  Point getClockCenter() const override { return params_.textPosition; }
  void setTime(const ClockTime& time, TimeDone onDone = {}) override;
  void forwardTime(const ClockTime& time, TimeDone onDone = {}) override;
  void reverseTime(const ClockTime& time, TimeDone onDone = {}) override;
  void playHint(Done onDone = {}) override;
  // Fades the hand out and puts it back at its lower mark, then onDone.
  void hideHintHand(Done onDone = {}) override;
  // Moves the hand to its upper (or lower) mark in 380 ms, out-quad, then onDone.
  void startIndicationHintHand(Done onDone = {});
  void startReverseIndicationHintHand(Done onDone = {});

  const std::string& text() const;
  const std::shared_ptr<eng::Text>& timeText() const { return text_; }
  float lowerMark() const { return lower_; }
  float upperMark() const { return upper_; }
  const DigitalClockDesign& design() const { return design_; }
  const TextParams& params() const { return params_; }

 private:
  // A swipe of the hand to `to` after its fade-in; at its end the text shows `time` (when
  // given) and the hand fades out, then onDone.
  void swipe(float to, std::optional<ClockTime> time, Done onDone);

  DigitalClockDesign design_;
  TextParams params_;
  ClockOptions options_;
  std::shared_ptr<eng::Image> face_;
  std::shared_ptr<eng::Text> text_;
  std::shared_ptr<eng::Group> hintLayer_;
  float lower_ = 0, upper_ = 0;
};

namespace digital_clock {
std::shared_ptr<DigitalClock> init(eng::Engine& engine, const ClockOptions& options = {});
std::shared_ptr<DigitalClock> init(eng::Engine& engine, const ClockOptions& options, const DigitalClockDesign& design);
std::shared_ptr<HintClock> getClockWithHintHand(eng::Engine& engine, const ClockTime& time = {});
}  // namespace digital_clock

}  // namespace lumora::clockandtime
