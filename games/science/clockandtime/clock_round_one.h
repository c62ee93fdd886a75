#pragma once
// Stage one of the clock game, the conveyor belt: clocks ride from left to right, and the
// child taps one that shows the target time on the banner. Six right taps end the stage; the
// belt speeds up by 0.5 px a frame after each right tap but the last.
//
// Each frame, in this order: a new clock when the belt is empty or the newest one has moved
// more than its width and the 100 px gap; every clock moves right by the speed; the first clock
// wholly past the right edge goes; the first faded-out right answer goes (one of each a frame).
//
// Which time a new clock shows: the target with a chance of 2 in 5; else, when more than four
// clocks ride and none shows the target, the target with a chance of 2 in 3; else any time not
// answered yet in this stage. Digital or analog, 1 in 2.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "games/science/clockandtime/clock_stage.h"

namespace lumora::clockandtime {

class ClockRoundOne : public ClockStage {
 public:
  static constexpr double kIntroMs = 9000, kEndClipMs = 1500, kReportMs = 6000;
  static constexpr int kNeeded = 6;
  static constexpr float kStartSpeed = 4, kSpeedStep = 0.5f, kGap = 100;

  // A clock on the belt, with what the stage keeps about it.
  struct BeltClock {
    std::shared_ptr<ClockFace> clock;
    ClockTime clockTime;
    float startX = 0;
    bool correctAndPressed = false;
    bool hiddenCompleted = false;
  };
  // The draws of the spawn rule (1 to n, both included); the app's generator unless a test
  // sets its own.
  using Draw = std::function<int(int n)>;

  ClockRoundOne(App& app, StageParams params);

  void startPlay(const PhaseEvent& handOver) override;

  // The time the next clock shows, by the spawn rule.
  ClockTime spawnTime();

  const std::vector<BeltClock>& belt() const { return belt_; }
  const std::vector<ClockTime>& answered() const { return answered_; }
  const std::optional<ClockTime>& target() const { return target_; }
  float speed() const { return speed_; }
  bool accepting() const { return accepting_; }
  bool running() const { return hook_ != 0; }
  void setDraw(Draw draw) { draw_ = std::move(draw); }

 protected:
  void onStop() override;

 private:
  void start321();
  void startConveyor();
  void stopConveyor();
  void beltFrame();
  void spawn();
  void onTap(BeltClock* entry);
  int draw(int n);

  std::shared_ptr<eng::Group> clockLayer_;
  std::vector<BeltClock> belt_;
  std::vector<ClockTime> answered_;
  std::optional<ClockTime> target_;
  float speed_ = kStartSpeed;
  bool accepting_ = false;
  eng::HookId hook_ = 0;
  Draw draw_;
};

}  // namespace lumora::clockandtime
