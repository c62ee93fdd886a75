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
#include "games/common/Shooter.h"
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
  struct Ufo : ShooterTarget {
    int number = 0;
  };
  bool paused() const { return paused_; }
  int ship() const { return ship_; }
  int wave() const { return shooter_.wave(); }
  int round() const { return shooter_.round(); }
  int lives() const { return shooter_.lives(); }
  int rule() const { return rule_; }
  int threshold() const { return threshold_; }
  double baseFlightTime() const { return shooter_.baseFlightTime(); }
  double flightTime() const { return shooter_.flightTime(); }
  bool waveComplete() const { return shooter_.waveComplete(); }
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
  // Takes a life (the encouragement follows); true when the lives have run out.
  bool loseLife();
  void livesRunOut();
  void restart();
  void explodeAt(float x, float y);
  void setOptionsVisible(bool visible);

  bool paused_ = false;
  int ship_ = 0;
  Shooter shooter_;
  bool newRule_ = true;
  int rule_ = 0, threshold_ = 0;
  std::vector<int> ufoOrder_{1, 2, 3, 4};

  std::vector<std::shared_ptr<eng::Image>> backgrounds_;
  std::shared_ptr<CustomText> pickCaption_;
  std::vector<std::shared_ptr<eng::Group>> shipChoices_;
  std::shared_ptr<eng::Group> playerShip_;
  std::shared_ptr<CustomText> ruleCaption_;
  std::vector<Ufo> ufos_;
  std::shared_ptr<OptionsOverlay> options_;
};

}  // namespace lumora
