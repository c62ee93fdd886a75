#pragma once
// Stage four of the clock game, the clock wall: nine clocks (digital and analog mixed) show
// nine different times in three rows. One time after another is shown and spoken, and the
// child taps the clock that shows it; a found clock fades from the wall. Every tap while a
// time is asked records "correct" or "wrong". After the ninth the stage reports its end.
#include <memory>
#include <vector>

#include "games/science/clockandtime/clock_stage.h"

namespace lumora::clockandtime {

// The scale that fits a clock of w x h into the wall's 200 x 200 box.
float wallScale(float width, float height);

class ClockRoundFour : public ClockStage {
 public:
  static constexpr double kIntroMs = 10500, kNextMs = 2500, kEndClipMs = 1500, kReportMs = 6000;
  static constexpr int kClocks = 9;
  static constexpr float kBox = 200, kSpacing = 210, kWallY = 80;

  struct WallClock {
    std::shared_ptr<HintClock> clock;
    ClockTime clockTime;
    float nWidth = 0, nHeight = 0;
  };

  ClockRoundFour(App& app, StageParams params);

  void startPlay(const PhaseEvent& handOver) override;

  // The times in the order they are asked.
  const std::vector<ClockTime>& levelTimes() const { return level_; }
  const std::vector<WallClock>& clocks() const { return clocks_; }
  const std::shared_ptr<eng::Group>& wall() const { return wall_; }
  // 1-based index of the time being asked (0 before the first).
  int index() const { return index_; }
  bool tapsCount() const { return taps_; }
  const std::optional<ClockTime>& target() const { return target_; }

 protected:
  void onStop() override;

 private:
  void setClocksOnWall();
  void setActiveClock();
  void onTap(const WallClock& entry);
  void faded();

  std::shared_ptr<eng::Group> wall_;
  std::vector<ClockTime> level_, used_;
  std::vector<WallClock> clocks_;
  std::optional<ClockTime> target_;
  int index_ = 0;
  bool taps_ = false;
};

}  // namespace lumora::clockandtime
