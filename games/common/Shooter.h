#pragma once
// What the wave shooters share (the numbers game's UFOs, the synonyms game's pirate ships):
// targets that carry a label and fly in a straight line at the player, the lives row with its
// icons, waves that fly faster each time, the big captions that rise from below the screen,
// and the transient objects of a round that the next round clears.
//
// A game owns one Shooter and keeps its targets in a vector of a type derived from
// ShooterTarget (so it can add what its targets carry: a number, a word):
//
//   Shooter shooter{*this, {.perWave = 500}};
//   shooter.showLives("images/numbers/player1.png", 60, 56, false);
//   double delay = shooter.openRound([&] { hideOptions(); });   // 250 ms, or 2500 at a new wave
//   shooter.fly(target, toX, [&] { targetsArrive(); });
//   shooter.stopFlights(targets);
//   if (shooter.loseLife()) livesRunOut();
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tween/Tween.h"

namespace eng {
class DisplayObject;
class Group;
class Image;
}  // namespace eng

namespace lumora {

class CustomText;
class GameScene;

// The base flight time of each speed setting: "slow", "normal", and any other value ("fast",
// or whatever an edited file holds).
struct FlightSpeeds {
  double slow = 0, normal = 0, fast = 0;
  double of(std::string_view speed) const;
};

// The flight time of a new wave: the current one lowered by perWave x the new wave's number,
// and never below half the base.
double flightTimeForWave(double current, int newWave, double base, double perWave);

// One flying target: its group (at the lane's place), picture and label, whether it fits the
// round's rule, its lane (1 to 4) and its running flight.
struct ShooterTarget {
  std::shared_ptr<eng::Group> group;
  std::shared_ptr<eng::Image> image;
  std::shared_ptr<CustomText> text;
  bool fits = false;
  int lane = 0;
  eng::TweenId flight = 0;
  // Shot down: its picture hidden (its label may still be swelling where it was).
  bool down() const;
};

class Shooter {
 public:
  static constexpr int kLives = 3;
  static constexpr double kRoundDelayMs = 250, kNewWaveDelayMs = 2500, kWaveCaptionMs = 500;
  static constexpr double kCaptionRiseMs = 600;
  static constexpr float kBigCaption = 122;
  static constexpr const char* kNextWaveClip = "voices/numbers/nextwave.mp3";
  static constexpr const char* kOutOfLivesClip = "voices/numbers/outoflives.mp3";

  struct Config {
    double perWave = 500;  // how much faster each new wave flies (see flightTimeForWave)
  };
  Shooter(GameScene& game, Config config);

  // ---- Waves and flight times ----
  int wave() const { return wave_; }
  int round() const { return round_; }
  void setRound(int round) { round_ = round; }
  bool waveComplete() const { return waveComplete_; }
  void setWaveComplete() { waveComplete_ = true; }
  double baseFlightTime() const { return baseFlight_; }
  double flightTime() const { return flightTime_; }
  // A new base (the speed read or saved); `andCurrent` also resets the current flight time.
  void setBaseFlightTime(double base, bool andCurrent);

  // The start of a round: when the last wave was completed, opens the next (wave up by one,
  // round back to 1, `hideOptions` called, and 500 ms later the next-wave voice, the faster
  // flight time and the caption "Wave n"). Returns the delay before the round's announcement:
  // 250 ms, or 2500 ms at a new wave.
  double openRound(const std::function<void()>& hideOptions);
  // The "Wave n" caption while it shows (removed when the round's rule or prompt shows).
  void removeWaveCaption();

  // ---- Lives ----
  // "Lives:" at the bottom left and one icon per life to its right, fading in over 600 ms.
  void showLives(const std::string& image, float size, float gap, bool mirrored);
  int lives() const { return lives_; }
  // Takes a life and fades its icon out; true when the lives have run out (the fourth loss).
  bool loseLife();
  // A new run: three lives with their icons, wave 1, round 1, the base flight time.
  void resetRun();

  // ---- Targets ----
  // Flies the target's group in a straight line to x = toX in the current flight time;
  // `arrive` runs when the flight completes.
  void fly(ShooterTarget& target, float toX, std::function<void()> arrive);
  template <class Targets>
  void stopFlights(Targets& targets) {
    for (auto& t : targets) stopFlight(t);
  }
  void stopFlight(ShooterTarget& target);
  // Whether a fitting target is still up.
  template <class Targets>
  static bool fittingLeft(const Targets& targets) {
    for (const auto& t : targets) {
      if (t.fits && !t.down()) return true;
    }
    return false;
  }
  // A fitting target hit: its flight stops, its picture hides, and its label comes to the
  // front, swells to full size in 1000 ms and fades out in 200 ms.
  void shootDown(ShooterTarget& target);
  // Removes the targets of the last round and the transient objects.
  template <class Targets>
  void clearRound(Targets& targets) {
    for (auto& t : targets) removeTarget(t);
    targets.clear();
    clearTransients();
  }

  // ---- Captions and transient objects ----
  // A big caption (size 122, border 4) that rises from 200 below the screen to the middle in
  // 600 ms; transient.
  std::shared_ptr<CustomText> riseCaption(const std::string& text);
  // Objects of a round (captions, shots, veils) that the next round removes.
  void keepTransient(const std::shared_ptr<eng::DisplayObject>& object);
  void clearTransients();

 private:
  void removeTarget(ShooterTarget& target);

  GameScene& game_;
  Config config_;
  int wave_ = 1, round_ = 1, lives_ = kLives;
  bool waveComplete_ = false;
  double baseFlight_ = 0, flightTime_ = 0;
  std::shared_ptr<CustomText> livesCaption_;
  std::vector<std::shared_ptr<eng::Image>> lifeIcons_;
  std::weak_ptr<CustomText> waveCaption_;
  std::vector<std::weak_ptr<eng::DisplayObject>> transients_;
};

}  // namespace lumora
