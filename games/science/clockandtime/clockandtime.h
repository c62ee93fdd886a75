#pragma once
// The clock game's scene ("clockandtime"): the play controller over the wood background.
// Every level (one pass through the four stages) begins with the voice "clockandtime/intro";
// a finished level gives 3 experience points, the win effects, and 5000 ms later nextGame.
// It is reached from its menu tile only: lesson plans do not hold it.
#include <memory>

#include "games/common/GamePlayScene.h"

namespace lumora::clockandtime {

class ClockAndTimePlay;

class ClockAndTimeGame : public GamePlayScene {
 public:
  static constexpr const char* kKey = "clockandtime";
  static constexpr double kPoints = 3, kCelebrationMs = 5000;

  explicit ClockAndTimeGame(App& app);
  static void registerScene(App& app);

  ClockAndTimePlay* clockPlay() const;

 protected:
  std::shared_ptr<GamePlay> makePlay(PhaseCallback callback) override;
  std::string backgroundImage() const override { return "images/bg/wood.jpg"; }
  void startLevel(bool first) override;
};

}  // namespace lumora::clockandtime
