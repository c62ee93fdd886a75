#pragma once
// Stage three of the clock game, set the clock: a target is shown and spoken and one enlarged
// clock shows a time in the hour before it. The child sets it: a digital clock by swiping up
// or down (15 minutes a swipe) on a swipe pad over its digits, an analog clock by dragging the
// minute hand round on a drag pad over its dial. A digital clock must show the target exactly;
// an analog one counts from 5 minutes before the target up to 6 minutes after it, in the right
// hour. Left alone for 4000 ms the clock plays its hint (touches are off meanwhile), again and
// again. Six set clocks end the stage; it records no results.
#include <memory>
#include <vector>

#include "games/science/clockandtime/clock_pads.h"
#include "games/science/clockandtime/clock_stage.h"

namespace lumora::clockandtime {

class CircularJoystick;
class DigitalSwipe;

// Whether an analog clock released at `shown` is set to the quarter-hour `target`.
bool analogClockIsSet(const ClockTime& shown, const ClockTime& target);

class ClockRoundThree : public ClockStage {
 public:
  static constexpr double kIntroMs = 3600, kIdleMs = 4000, kRemoveMs = 3000, kNextClockMs = 2000;
  static constexpr double kEndClipMs = 1500, kReportMs = 6000;
  static constexpr int kNeeded = 6;
  static constexpr float kPadAlpha = 0.01f;

  ClockRoundThree(App& app, StageParams params);

  void startPlay(const PhaseEvent& handOver) override;

  const std::shared_ptr<HintClock>& clock() const { return clock_; }
  const ClockTime& clockTime() const { return clockTime_; }
  const std::optional<ClockTime>& target() const { return target_; }
  const std::vector<ClockTime>& answered() const { return answered_; }
  bool input() const { return input_; }
  bool idleRunning() const;
  // The pad in use (null when none).
  const std::shared_ptr<eng::Group>& pad() const { return pad_; }

 protected:
  void onStop() override;

 private:
  void startNewClock();
  void setClockTouch();
  void removePad();
  void onSwipe(const PadEvent& e);
  void onDrag(const PadEvent& e);
  void checkIfAnswerMatched();
  void startIdle();
  void startHint();

  std::shared_ptr<eng::Group> clockLayer_;
  std::shared_ptr<HintClock> clock_;
  ClockTime clockTime_;
  std::optional<ClockTime> target_;
  std::vector<ClockTime> answered_;
  std::shared_ptr<eng::Group> pad_;
  bool input_ = false;
  eng::TimerId idle_ = 0;
};

}  // namespace lumora::clockandtime
