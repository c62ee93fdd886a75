#pragma once
// Stage two of the clock game, stop the clock: one large clock starts at a random quarter of
// the hour before the target and steps 15 minutes at a time; the child presses Stop when it
// shows the target. A toggle beside the button turns the stepping backward or forward (it
// starts forward and keeps its direction for the whole stage). Stop counts only while the
// clock rests between steps; six right stops end the stage.
#include <memory>
#include <vector>

#include "games/science/clockandtime/clock_stage.h"

namespace eng {
class Image;
}

namespace lumora {
class Button;
}

namespace lumora::clockandtime {

class ClockRoundTwo : public ClockStage {
 public:
  static constexpr double kIntroMs = 6400, kFirstStepMs = 2600, kStepMs = 1600, kNextClockMs = 2500;
  static constexpr double kEndClipMs = 1500, kReportMs = 6000;
  static constexpr int kNeeded = 6;

  ClockRoundTwo(App& app, StageParams params);

  void startPlay(const PhaseEvent& handOver) override;
  // A press of Stop (the button's release runs it).
  void checkIfAnswerMatched();
  // A release of the direction toggle.
  void toggleDirection();

  bool forward() const { return forward_; }
  bool stopAccepted() const { return stopAccepted_; }
  const std::shared_ptr<HintClock>& clock() const { return clock_; }
  const ClockTime& clockTime() const { return clockTime_; }
  const std::optional<ClockTime>& target() const { return target_; }
  const std::vector<ClockTime>& answered() const { return answered_; }
  const std::shared_ptr<Button>& stopButton() const { return stop_; }
  const std::shared_ptr<Button>& directionButton() const { return toggle_; }
  const std::shared_ptr<eng::Image>& directionArrow() const { return arrow_; }

 protected:
  void onStop() override;

 private:
  void start321();
  void startNewClock();
  void startMovingTime();
  void removeClock();

  std::shared_ptr<Button> stop_, toggle_;
  std::shared_ptr<eng::Image> arrow_;
  std::shared_ptr<eng::Group> clockLayer_;
  std::shared_ptr<HintClock> clock_;
  ClockTime clockTime_;
  std::optional<ClockTime> target_;
  std::vector<ClockTime> answered_;
  bool forward_ = true;
  bool stopAccepted_ = false;
  bool firstWait_ = false;
  eng::TimerId stepWait_ = 0;
};

}  // namespace lumora::clockandtime
