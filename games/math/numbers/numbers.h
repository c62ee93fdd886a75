#pragma once
// The numbers space shooter (scene "numbers"): the child picks one of five spaceships, which
// then sits at the left edge of a scrolling space background. Each wave has one sorting rule
// and three rounds; in each round four UFOs carrying numbers fly in from the right, two that
// fit the rule and two that do not, and a tap on a UFO fires the ship's laser at it. Shooting
// both fitting UFOs wins the round; a wrong shot, or UFOs reaching the ship, costs a life.
// Every wave flies faster than the one before. The options panel sets the speed and which
// families of rules are played.
//
// Results: a tap on a fitting UFO records "correct" and a tap on another UFO "wrong", at the
// tap; UFOs that reach the ship record nothing. A won wave gives 3 experience points.
// nextGame has its flag form: the round ends inside a wave call nextGame(true).
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "games/common/GameScene.h"
#include "games/math/numbers/numbers_rules.h"

namespace eng {
class DisplayObject;
class Group;
class Image;
}  // namespace eng

namespace lumora {

class CustomText;
class OptionsOverlay;

class NumbersGame : public GameScene {
 public:
  static constexpr const char* kKey = "numbers";
  static constexpr int kShips = 5, kLanes = 4, kRoundsPerWave = 3, kLives = 3;
  static constexpr float kScrollPerFrame = 7;
  // Names of display objects (for tests and scripts): "ship1".."ship5" on the ship choice,
  // "ufo1".."ufo4" by lane, "playerShip", "lifeIcon1".."lifeIcon3", "ruleCaption".

  explicit NumbersGame(App& app);
  ~NumbersGame() override;

  // Replaces the stand-in scene of "numbers".
  static void registerScene(App& app);

  // ---- What a test may read ----
  struct Ufo {
    std::shared_ptr<eng::Group> group;
    std::shared_ptr<eng::Image> image;
    std::shared_ptr<CustomText> text;
    int number = 0;
    bool fits = false;
    int lane = 0;
    eng::TweenId flight = 0;
  };
  bool paused() const { return paused_; }
  int ship() const { return ship_; }
  int wave() const { return wave_; }
  int round() const { return round_; }
  int lives() const { return lives_; }
  int rule() const { return rule_; }
  int threshold() const { return threshold_; }
  double baseFlightTime() const { return baseFlight_; }
  double flightTime() const { return flightTime_; }
  bool waveComplete() const { return waveComplete_; }
  const std::vector<Ufo>& ufos() const { return ufos_; }
  const std::shared_ptr<OptionsOverlay>& options() const { return options_; }
  std::shared_ptr<eng::Group> playerShip() const { return playerShip_; }

  // ---- Actions (what the touches do) ----
  void chooseShip(int ship);
  void shoot(std::size_t ufoIndex);

 protected:
  void onShowWill() override;
  void onShowDid() override;
  void onHideWill() override;
  void startNextRound(const NextGameArgs& args) override;

 private:
  struct Flame {
    float dx, dy, scale;
    bool wide;
  };
  static const std::vector<Flame>& flamesOf(int ship);

  void readSettings();
  numbers::Families families();
  void showShipChoice();
  std::shared_ptr<eng::Group> makeShip(int ship, float x, float y);
  void flicker(const std::weak_ptr<eng::DisplayObject>& flame, float baseX, float baseY, bool grow, int ship);
  void scroll();
  void buildOptions();
  void announceRule();
  void launchUfos();
  void laserLands(std::size_t index, const std::weak_ptr<eng::DisplayObject>& laser);
  void roundWon();
  void ufosReachShip();
  // Takes a life; true when the lives have run out.
  bool loseLife();
  void livesRunOut();
  void restart();
  void stopFlights();
  void explodeAt(float x, float y);
  void clearRound();
  std::shared_ptr<CustomText> bigCaption(const std::string& text);
  void keepTransient(const std::shared_ptr<eng::DisplayObject>& object);
  void setOptionsVisible(bool visible);

  bool paused_ = false;
  int ship_ = 0;
  int wave_ = 1, round_ = 1, lives_ = kLives;
  bool waveComplete_ = false, newRule_ = true;
  int rule_ = 0, threshold_ = 0;
  double baseFlight_ = numbers::kNormalMs, flightTime_ = numbers::kNormalMs;
  std::vector<int> ufoOrder_{1, 2, 3, 4};

  std::vector<std::shared_ptr<eng::Image>> backgrounds_;
  std::shared_ptr<CustomText> pickCaption_;
  std::vector<std::shared_ptr<eng::Group>> shipChoices_;
  std::shared_ptr<eng::Group> playerShip_;
  std::shared_ptr<CustomText> livesCaption_;
  std::vector<std::shared_ptr<eng::Image>> lifeIcons_;
  std::shared_ptr<CustomText> ruleCaption_;
  std::weak_ptr<CustomText> waveCaption_;
  std::vector<Ufo> ufos_;
  std::vector<std::weak_ptr<eng::DisplayObject>> transients_;
  std::shared_ptr<OptionsOverlay> options_;
};

}  // namespace lumora
