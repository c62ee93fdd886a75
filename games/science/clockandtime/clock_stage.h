#pragma once
// What the four stages of the clock game share: the target banner at the top of the screen,
// spoken prompts through the stage's own voice queue, sparkle bursts, and clocks of a random
// kind. Each stage is a GameStage that the game's controller places at the screen centre, so
// (0, 0) of a stage is the middle of the screen.
#include <memory>
#include <string>
#include <vector>

#include "games/common/GameStage.h"
#include "games/science/clockandtime/clock_face.h"
#include "games/science/clockandtime/clock_utilities.h"

namespace eng {
class Random;
}

namespace lumora {
class CustomText;
}

namespace lumora::clockandtime {

class ClockStage : public GameStage {
 public:
  ClockStage(App& app, StageParams params) : GameStage(app, std::move(params)) {}

  // The banner showing the target now (null before the first target).
  const std::shared_ptr<CustomText>& banner() const { return banner_; }

 protected:
  // A new banner for the time (replacing the old one), centred at the top of the screen.
  void showBanner(const ClockTime& time);
  // Stops the stage's voice queue, then plays the lead-in clip (none when empty) and the
  // time's spoken form.
  void speakTime(const std::string& leadIn, const ClockTime& time);
  // One burst of `count` + 1 particles of a random kind ("stars", "dots", "butterfly") at
  // (x, y) of the stage.
  void sparkle(float x, float y, int count);
  // Three bursts of 11 around (x, y), each at its own point within 100 px, then one bonus
  // sound.
  void tripleSparkle(float x, float y);
  // An enlarged clock of a random kind (digital or analog, 1 in 2) at `time`.
  std::shared_ptr<HintClock> newHintClock(const ClockTime& time);
  // A new target not in `answered`, spoken after the lead-in (none when empty) and shown on
  // the banner.
  ClockTime newTarget(const std::vector<ClockTime>& answered, const std::string& leadIn);
  // An enlarged clock of a random kind at a random quarter of the hour before `target`, put in
  // `layer` at x 0 and y = digitalY or analogY less half its height.
  std::shared_ptr<HintClock> clockBefore(const ClockTime& target, eng::Group& layer, float digitalY, float analogY);
  // A time not in `excluded` (12:00 when, against every caller's limits, none is left).
  ClockTime freeTime(const std::vector<ClockTime>& excluded);
  eng::Random& random() const;
  void playSound(const std::string& key);

 private:
  std::shared_ptr<CustomText> banner_;
};

}  // namespace lumora::clockandtime
