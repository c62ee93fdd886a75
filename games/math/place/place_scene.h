#pragma once
// The place-value car race (scene "place"): the child picks one of three cars, which then races
// a computer-driven car of another colour along an endless road. After every 4.5 s of driving
// both cars brake and a question comes up: a digit and a place ("7 in the" / "tens place") and
// four numbers on four steering wheels, exactly one of which has that digit in that place. A
// right wheel moves the child's car one of five steps toward the right edge; a wrong wheel
// moves the opponent's car by a step that the difficulty sets (half a step on Easy, two on
// Hard). The first car to complete five steps wins; a won race gives 3 experience points.
// The options panel sets the difficulty and which places are asked.
//
// Results: every answer records "correct" or "wrong" at the wheel's release. nextGame takes no
// flag: the first race (after the pick) and every race after it count one lesson-plan play.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/display/Group.h"
#include "games/common/GameScene.h"
#include "games/math/place/place_rules.h"

namespace eng {
class Image;
}  // namespace eng

namespace lumora {

class Button;
class CustomText;
class OptionsOverlay;

// A car: its body and two wheels in one group, centred on the body.
class RaceCar : public eng::Group {
 public:
  std::shared_ptr<eng::Image> car, wheelL, wheelR;
  int i = 1;              // which of the three cars
  double progress = 0;    // steps made in this race (the opponent's may be fractional)
  bool player = false;    // the child's car
  float origX = 0;        // x on the start line, taken when driving begins
  bool hasOrigX = false;
  eng::TweenId move = 0;  // the step being driven
};

class PlaceGame : public GameScene {
 public:
  static constexpr const char* kKey = "place";
  static constexpr int kCars = 3;
  static constexpr float kRoadPerFrame = 22;
  static constexpr double kQuestionDelayMs = 4500;
  static constexpr double kBaseMs = 600;  // a car's entry; the others are multiples of it
  static constexpr double kStepMs = kBaseMs * 1.5, kCaptionHoldMs = kBaseMs * 2, kDriveOffMs = kBaseMs + 500;
  static constexpr double kFirstRaceMs = 1200, kNextRaceMs = 3500;
  // Names of display objects (for tests and scripts): "car1".."car3" on the pick screen,
  // "playerCar", "opponentCar", "steering1".."steering4" (steering1 is the right one),
  // "placePrompt1", "placePrompt2", "speakButton", "praiseCaption", "raceResult".

  explicit PlaceGame(App& app);
  ~PlaceGame() override;

  static void registerScene(App& app);

  struct Wheel {
    std::shared_ptr<Button> button;
    bool correct = false;
    long number = 0;
    std::string text;  // the number as shown
  };

  // ---- What a test may read ----
  bool paused() const { return paused_; }
  const std::string& difficulty() const { return difficulty_; }
  const std::string& roadImage() const { return roadImage_; }
  const std::shared_ptr<RaceCar>& playerCar() const { return playerCar_; }
  const std::shared_ptr<RaceCar>& opponentCar() const { return opponentCar_; }
  bool questionUp() const { return !wheels_.empty(); }
  int askedPlace() const { return place_; }
  int askedDigit() const { return digit_; }
  const std::vector<Wheel>& wheels() const { return wheels_; }
  bool questionTimerRunning() const;
  const std::shared_ptr<OptionsOverlay>& options() const { return options_; }
  bool raceOver() const { return raceOver_; }
  bool childWon() const { return childWon_; }
  const std::vector<std::shared_ptr<eng::Image>>& road() const { return road_; }

  // ---- Actions (what the touches do) ----
  void pickCar(int car);
  void answer(std::size_t wheel);
  void speakQuestion();

 protected:
  void onShowWill() override;
  void onShowDid() override;
  void onHideWill() override;
  void onDestroy() override;
  void startNextRound(const NextGameArgs& args) override;

 private:
  void readSettings();
  place::Places places();
  void buildOptions();
  void setOptionsVisible(bool visible);
  void scrollRoad();
  void showPickScreen();
  std::shared_ptr<RaceCar> makeCar(int car, float x, float y);
  void spinWheels();
  void stopWheels();
  void startDriving();
  void startEngine();
  void stopEngine();
  void askQuestion();
  void clearQuestion();
  void dropCaption(const std::string& text, float toY, bool fadeAfterHold, const std::string& name);
  void step(const std::shared_ptr<RaceCar>& car);
  void endRace(bool childWon);

  bool paused_ = true;
  std::string roadImage_;
  std::string difficulty_ = place::kDefaultDifficulty;
  std::vector<std::shared_ptr<eng::Image>> road_;
  std::shared_ptr<CustomText> pickTitle_;
  std::vector<std::shared_ptr<RaceCar>> choices_;
  std::shared_ptr<RaceCar> playerCar_, opponentCar_;
  std::vector<std::weak_ptr<eng::DisplayObject>> captions_;
  eng::TimerId questionTimer_ = 0;
  int place_ = 0, digit_ = 0;
  std::vector<Wheel> wheels_;
  std::vector<std::shared_ptr<eng::DisplayObject>> questionParts_;
  bool raceOver_ = false, childWon_ = false;
  eng::Sound engineSound_, brakeSound_;
  int engineChannel_ = 0;
  std::shared_ptr<OptionsOverlay> options_;
};

}  // namespace lumora
