#pragma once
// Suffix asteroids (scene "suffixes"): four asteroids, each carrying a root word, fall slowly
// towards the ground, which shows a suffix. A tap on an asteroid whose root takes that suffix
// is right: the suffix flies up to it, the asteroid explodes, the whole word is spoken, a new
// asteroid with a new root starts from the top of the same lane and the ground shows the next
// suffix. The ninth right tap of a round wins it (a round makes 12 asteroids); the first
// asteroid that lands loses it. A streak at the top counts right taps in a row.
//
// Results: "correct" for every right tap, "wrong" for every wrong one; a landing records
// nothing. A win adds 2 experience points. nextGame has the plain form (every call counts one
// lesson-plan play): 350 ms after the intro's tap, 7000 ms after a win, 2100 ms after a landing.
// The options panel sets the falling speed; asteroids made after Save fall at the new speed.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "games/common/GameScene.h"
#include "games/language/suffixes/suffixes_rules.h"

namespace eng {
class DisplayObject;
class Group;
class Image;
class Rect;
struct TouchEvent;
}  // namespace eng

namespace lumora {

class CustomText;
class OptionsOverlay;

class SuffixesGame : public GameScene {
 public:
  static constexpr const char* kKey = "suffixes";
  static constexpr double kFirstRoundMs = 350, kFlyMs = 400, kSayAfterMs = 500, kReplaceMs = 1500;
  static constexpr double kWinNextMs = 7000, kTryAgainMs = 400, kLostNextMs = 2100;
  // Names of display objects (for tests and scripts): "asteroid1".."asteroid4" by slot,
  // "groundLabel", "streak", "introCover", "formedWord", "tryAgain", "winCaption".

  explicit SuffixesGame(App& app);
  ~SuffixesGame() override;

  // Replaces the stand-in scene of "suffixes".
  static void registerScene(App& app);

  struct Asteroid {
    std::shared_ptr<eng::Image> image;
    std::shared_ptr<CustomText> text;   // the root label
    std::string speech;                 // the root
    std::vector<std::string> answers;   // the root's suffixes, in a random order
    int lane = 0;                       // 0-based row of suffixes::kLanes
    int slot = 0;                       // 1 to 4
    int r = 1;                          // the picture, 1 to 8
    double fallMs = 0;                  // its fall time, fixed when it was made
  };

  // ---- What a test may read ----
  const std::array<std::shared_ptr<Asteroid>, suffixes::kSlots>& slots() const { return slots_; }
  const std::shared_ptr<Asteroid>& slot(int i) const { return slots_[static_cast<std::size_t>(i - 1)]; }
  const std::string& groundSuffix() const { return groundSuffix_; }
  // The slot whose asteroid the ground suffix was taken from.
  int groundSlot() const { return groundSlot_; }
  int nextRootIndex() const { return nextRoot_; }
  int streak() const { return streak_; }
  bool lost() const { return lost_; }
  bool won() const { return won_; }
  bool introShown() const { return !introCover_.expired(); }
  const std::string& difficulty() const { return difficulty_; }
  // The roots this round has used so far, in the order made.
  const std::vector<std::string>& roundRoots() const { return roundRoots_; }
  const std::shared_ptr<OptionsOverlay>& options() const { return options_; }
  std::shared_ptr<eng::Image> ground() const { return ground_; }
  std::shared_ptr<CustomText> groundLabel() const { return groundLabel_; }
  // The distance from an asteroid's centre to the ground's centre.
  float distanceToGround(const Asteroid& a) const;

  // What a touch on an asteroid does (true: the touch is taken, as for every phase).
  bool touchAsteroid(const std::shared_ptr<Asteroid>& asteroid, const eng::TouchEvent& event);

 protected:
  void onShowWill() override;
  void onShowDid() override;
  void startNextRound(const NextGameArgs& args) override;

 private:
  void buildIntro();
  void endIntro();
  void buildOptions();
  void clearRound();
  std::shared_ptr<Asteroid> makeAsteroid(int slot, int lane);
  void removeAsteroid(const std::shared_ptr<Asteroid>& a);
  void keepControlsOnTop();
  void setFalling(bool falling);
  void showGroundSuffix(int fromSlot);
  void tappedRight(const std::shared_ptr<Asteroid>& a);
  void rightAnswer(const std::shared_ptr<Asteroid>& a);
  void replace(const std::shared_ptr<Asteroid>& a);
  void stopAsteroids();
  void dropBanner(const std::string& text, const char* name, float fromY, float toY, double ms);
  void win();
  void landed();
  void explode(float x, float y, const suffixes::Rgb* colour);
  void setStreak(int streak);
  std::shared_ptr<CustomText> passingText(const std::string& text, float size, float border, const char* name);
  int randomInt(int a, int b);

  std::string difficulty_;
  std::vector<suffixes::SuffixRoot> rootList_;
  std::vector<std::string> roundRoots_;
  std::array<int, suffixes::kSlots> lanes_{0, 1, 2, 3};
  std::array<std::shared_ptr<Asteroid>, suffixes::kSlots> slots_;
  int nextRoot_ = 1;
  std::string groundSuffix_;
  int groundSlot_ = 0;
  bool lost_ = false, won_ = false;
  int streak_ = 0;
  std::shared_ptr<CustomText> streakText_;
  std::shared_ptr<eng::Image> ground_;
  std::shared_ptr<CustomText> groundLabel_;
  std::vector<std::weak_ptr<eng::DisplayObject>> passing_;
  std::weak_ptr<eng::DisplayObject> introCover_;
  std::vector<std::weak_ptr<eng::DisplayObject>> intro_;
  int introChannel_ = 0;
  std::shared_ptr<OptionsOverlay> options_;
};

}  // namespace lumora
