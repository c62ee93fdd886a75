#pragma once
// Telling time with the owl (scene "time"): the owl stands on its branch beside a large clock,
// and each round asks one quarter-hour time in one of two modes. In tell mode the clock shows a
// time and the child picks it among four buttons; in set mode a prompt says a time and the
// child drags the clock's hands until they show it, within the accuracy setting's windows. A
// solved round makes the owl dance and gives 2 experience points (tell) or 1 (set). The options
// panel picks the modes, the accuracy and whether times are written in digits or in words.
//
// Results: one "correct" a solved round; "wrong" for each wrong button, and for every third
// release of a hand that leaves the clock wrong. nextGame takes no flag: the first round (at
// once when the scene shows) and every round after it count one lesson-plan play.
#include <memory>
#include <string>
#include <vector>

#include "games/common/GameScene.h"
#include "games/math/time/time_rules.h"

namespace eng {
class DisplayObject;
class Group;
class Image;
}  // namespace eng

namespace lumora {

class Button;
class CustomText;
class GameOwl;
class OptionsOverlay;

class TimeGame : public GameScene {
 public:
  static constexpr const char* kKey = "time";
  static constexpr float kFaceSize = 660, kFaceDx = 260;
  static constexpr double kShortWaitMs = 1750, kCelebrationWaitMs = 7000;
  // Names of display objects (for tests and scripts): "clock", "hourHand", "minuteHand",
  // "answer1".."answer4" (answer1 is the right one), "setPrompt1", "setPrompt2",
  // "praiseCaption".

  explicit TimeGame(App& app);
  ~TimeGame() override;

  static void registerScene(App& app);

  enum class Mode { Tell, Set };

  struct Hand {
    std::shared_ptr<eng::Image> image;
    bool minute = false;    // its type: "minute" or "hour"
    bool dragging = false;  // a finger holds it
    bool isFocus = false;
    float x0 = 0, y0 = 0;   // the pivot, taken when a touch begins
  };

  struct Answer {
    std::shared_ptr<Button> button;
    telltime::ClockTime time;
    std::string text;
    bool right = false;
  };

  // ---- What a test may read ----
  Mode mode() const { return mode_; }
  telltime::ClockTime roundTime() const { return time_; }
  bool solved() const { return solved_; }
  int failedReleases() const { return failedReleases_; }
  const std::vector<Answer>& answers() const { return answers_; }
  const std::shared_ptr<eng::Group>& clock() const { return clock_; }
  const Hand& hourHand() const { return hour_; }
  const Hand& minuteHand() const { return minute_; }
  bool handsTakeTouches() const { return handsLive_; }
  const std::shared_ptr<OptionsOverlay>& options() const { return options_; }
  const std::shared_ptr<GameOwl>& owl() const { return owl_; }
  // The centre of the clock's face in canvas units.
  float clockX() const;
  float clockY() const;

  // ---- Actions (what the touches do) ----
  void pickAnswer(std::size_t answer);
  // A hand released after it was turned to `rotation` (what a drag that ends there does).
  void releaseHand(bool minute, float rotation);

 protected:
  void onShowWill() override;
  void onShowDid() override;
  void onHideWill() override;
  void startNextRound(const NextGameArgs& args) override;

 private:
  void readSettings();
  bool textTimes();
  void buildOptions();
  void setOptionsVisible(bool visible);
  void clearRound();
  void buildClock();
  void showOnClock(telltime::ClockTime t);
  void startTell();
  void startSet();
  bool onHandTouch(Hand& hand, eng::TouchEvent& e);
  void testClock();
  void solvedTell(const std::shared_ptr<Button>& right);
  void solvedSet();
  void celebrateAndMoveOn();
  float leftRegionCentre() const;
  float leftRegionWidth() const;
  void fitWidth(const std::shared_ptr<CustomText>& text, float scale, float width);

  Mode mode_ = Mode::Tell;
  telltime::ClockTime time_;
  bool solved_ = false;
  int failedReleases_ = 0;
  bool handsLive_ = false;
  std::shared_ptr<eng::Group> clock_;
  Hand hour_, minute_{nullptr, true};
  std::vector<Answer> answers_;
  std::shared_ptr<CustomText> prompt1_, prompt2_;
  std::vector<std::shared_ptr<eng::DisplayObject>> items_;
  std::shared_ptr<GameOwl> owl_;
  std::shared_ptr<OptionsOverlay> options_;
};

}  // namespace lumora
