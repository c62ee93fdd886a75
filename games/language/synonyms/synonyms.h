#pragma once
// The synonyms ship shooter (scene "synonyms"), the word twin of the numbers game: the child's
// sailing boat sits at the left of a scrolling sea, and pirate ships carrying words sail in from
// the right. The prompt at the top asks for the synonyms (or antonyms) of a word; a tap on a
// ship fires the boat's cannon at it, and holding a finger on a ship for a second reads its
// word aloud instead. Sinking both fitting ships wins the round, and every won round is a wave
// of its own, each sailing faster than the last. A wrong shot, or ships reaching the boat,
// costs a life; the fourth loss ends the run, and the best wave a child reached is kept.
//
// Results: a release on a fitting ship records "correct", on another ship "wrong", at the
// release; a hold records nothing. A won round gives 1 experience point. nextGame has its flag
// form: the round end after a wrong shot calls nextGame(true) and does not count.
#include <memory>
#include <string>
#include <vector>

#include "games/common/GameScene.h"
#include "games/common/Shooter.h"
#include "games/language/synonyms/synonyms_words.h"

namespace eng {
class DisplayObject;
class Group;
class Image;
class Rect;
class Sprite;
struct TouchEvent;
}  // namespace eng

namespace lumora {

class CustomText;
class OptionsOverlay;

class SynonymsGame : public GameScene {
 public:
  static constexpr const char* kKey = "synonyms";
  static constexpr int kLanes = 4, kShipImages = 5;
  static constexpr float kWaterPerFrame = 8, kForegroundPerFrame = 3;
  static constexpr double kHoldMs = 1000, kInstructionsMs = 9000;
  static constexpr const char* kIntroClip = "voices/synonyms/syndef.mp3";
  static constexpr const char* kInstructionsVoice = "synonyms/ins";
  // Names of display objects (for tests and scripts): "boat", "boatShadow", "introCard",
  // "ship1".."ship4" by lane, "lifeIcon1".."lifeIcon3", "promptCaption", "cannonball".

  explicit SynonymsGame(App& app);
  ~SynonymsGame() override;

  // Replaces the stand-in scene of "synonyms".
  static void registerScene(App& app);

  // ---- What a test may read ----
  struct Ship : ShooterTarget {
    std::string word;
  };
  bool paused() const { return paused_; }
  bool introShowing() const { return !introCard_.expired(); }
  int wave() const { return shooter_.wave(); }
  int lives() const { return shooter_.lives(); }
  int bestWave() const { return best_; }
  double baseFlightTime() const { return shooter_.baseFlightTime(); }
  double flightTime() const { return shooter_.flightTime(); }
  const std::optional<synonyms::Prompt>& prompt() const { return prompt_; }
  const std::vector<Ship>& ships() const { return ships_; }
  bool holdPending() const { return hold_ != 0; }
  const std::shared_ptr<OptionsOverlay>& options() const { return options_; }
  std::shared_ptr<eng::Sprite> boat() const { return boat_; }

  // ---- Actions (what the touches do) ----
  // A tap on the intro card.
  void closeIntro();
  // The touch handler of ship `index`.
  bool touchShip(std::size_t index, eng::TouchEvent& e);

 protected:
  void onShowWill() override;
  void onShowDid() override;
  void onHideWill() override;
  void startNextRound(const NextGameArgs& args) override;

 private:
  void readSettings();
  void layBoat();
  void showIntro();
  void scroll();
  void buildOptions();
  void beginRound();
  void announcePrompt();
  void launchShips();
  void fire(std::size_t index);
  void ballLands(std::size_t index, const std::weak_ptr<eng::DisplayObject>& ball);
  void roundWon();
  void shipsReachBoat();
  void boatHit();
  void livesRunOut();
  void restart();
  void explodeAt(float x, float y);
  void puffSmoke(float xFrom, float xTo, float yFrom, float yTo, bool slowRise);
  void setBoatShown(bool shown);
  void cancelHold();
  void setOptionsVisible(bool visible);
  std::shared_ptr<CustomText> line(const std::string& text, float size, float border, float y);

  bool paused_ = false;
  bool firstTime_ = true;
  int best_ = 1;
  Shooter shooter_;
  synonyms::Mode mode_ = synonyms::Mode::Synonyms;
  int lastGroup_ = 0, lastPair_ = 0;
  std::optional<synonyms::Prompt> prompt_;
  std::vector<int> shipOrder_{1, 2, 3, 4, 5};
  eng::TimerId hold_ = 0;
  int introChannel_ = 0;

  std::vector<std::shared_ptr<eng::Image>> water_, foreground_;
  std::shared_ptr<eng::Sprite> boat_;
  std::shared_ptr<eng::Image> shadow_;
  std::weak_ptr<eng::DisplayObject> veil_;
  std::weak_ptr<eng::Group> introCard_;
  std::shared_ptr<CustomText> promptCaption_;
  std::vector<Ship> ships_;
  std::shared_ptr<OptionsOverlay> options_;
};

}  // namespace lumora
