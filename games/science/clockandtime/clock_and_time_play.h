#pragma once
// The clock game's play controller: the intro scenery, the four stages in order (the conveyor
// belt, stop the clock, set the clock, the clock wall) and the finale.
//
//   start()         the scenery's intro; stage one starts when it has faded (12.8 s)
//   continuePlay()  the scenery back at its start, fresh stages under it, start()
//   finale          when stage four reports: the scenery at once, zoomed, the professor
//                   cheering, "clockandtime/won"; 4000 ms later the professor waves again and
//                   the scene hears "level_completed"
//   stop()          the scenery's scroll, fade and drift, every stage, the finale wait
#include <memory>

#include "games/common/GamePlay.h"
#include "games/science/clockandtime/cloud_moving_bg.h"

namespace lumora::clockandtime {

class ClockAndTimePlay : public GamePlay {
 public:
  static constexpr double kFinaleMs = 4000;

  ClockAndTimePlay(App& app, PhaseCallback callback);

  void start() override;
  void continuePlay() override;
  void stop() override;

  const std::shared_ptr<CloudMovingBg>& scenery() const { return scenery_; }

 protected:
  void onStagesBuilt() override;
  void onLastStageDone() override;
  void beforeReport() override;

 private:
  std::shared_ptr<CloudMovingBg> scenery_;
};

namespace clock_and_time_play {
std::shared_ptr<ClockAndTimePlay> init(App& app, PhaseCallback callback);
}

}  // namespace lumora::clockandtime
