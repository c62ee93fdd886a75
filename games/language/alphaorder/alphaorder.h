#pragma once
// The alphabetical-order rocket (scene "alphaorder"): a stack of 4 to 8 word tiles in shuffled
// order; the child drags the tiles up and down until the words read in alphabetical order
// from top to bottom. The other tiles make room as one is dragged past them. Each solved
// puzzle moves a rocket a fifth of its way towards a planet; the fifth lands it, ends the
// journey, and a new journey begins with a new planet. The options panel sets the number of
// words, the letter case, and whether words may share their first letter.
//
// Results: "correct" when a release leaves the tiles in order; "wrong" each time the counted
// moves of a puzzle pass 8 + N. nextGame has its flag form: the puzzles inside a journey go
// on with nextGame(true); the first puzzle and each new journey count one lesson-plan play.
#include <memory>
#include <string>
#include <vector>

#include "games/common/GameScene.h"
#include "games/language/alphaorder/alphaorder_rules.h"

namespace eng {
class DisplayObject;
class Group;
class Image;
struct TouchEvent;
}  // namespace eng

namespace lumora {

class CustomText;
class OptionsOverlay;

class AlphaOrderGame : public GameScene {
 public:
  static constexpr const char* kKey = "alphaorder";
  static constexpr int kJourney = 5;
  // Names of display objects (for tests and scripts): "tile1".."tileN" in the order built,
  // "rocket", "flame", "planet", "flag", "praiseCaption", "wayToGo".

  explicit AlphaOrderGame(App& app);
  ~AlphaOrderGame() override;

  // Replaces the stand-in scene of "alphaorder".
  static void registerScene(App& app);

  struct Tile {
    std::shared_ptr<eng::Group> group;  // the tile image and its word, moved together
    std::shared_ptr<CustomText> text;
    std::string word;  // as shown
    bool isFocus = false, isMoving = false;
    float rorigx = 0, rorigy = 0;  // where the current drag began
    float origx = 0, origy = 0;    // where the tile stood at the last re-layout of this drag
    float grabDx = 0, grabDy = 0;
  };

  // ---- What a test may read ----
  int wordCount() const { return count_; }
  bool upperCase() const { return upper_; }
  bool sharedInitials() const { return diff_; }
  bool solved() const { return solved_; }
  bool landing() const { return landing_; }
  int progress() const { return progress_; }
  int moves() const { return moves_.moves; }
  const std::vector<std::shared_ptr<Tile>>& tiles() const { return tiles_; }
  const std::vector<std::string>& target() const { return target_; }
  // The words top to bottom as the tiles stand now.
  std::vector<std::string> shownOrder() const;
  const std::shared_ptr<OptionsOverlay>& options() const { return options_; }
  std::shared_ptr<eng::Image> rocket() const { return rocket_; }
  std::shared_ptr<eng::Image> planet() const { return planet_; }
  float rocketStartX() const { return rocketStartX_; }

  bool touchTile(const std::shared_ptr<Tile>& tile, eng::TouchEvent& event);

 protected:
  void onShowDid() override;
  void onShowWill() override { layBackground(); }
  void startNextRound(const NextGameArgs& args) override;

 private:
  void readSettings();
  void buildOptions();
  void buildPuzzle();
  void layout();
  void released(const std::shared_ptr<Tile>& tile);
  void solve();
  void rocketStep();
  void newJourney();
  void newPlanet();
  std::shared_ptr<CustomText> riseCaption(const std::string& text, float toY, const char* name);
  void keepExtra(const std::shared_ptr<eng::DisplayObject>& object);
  void setOptionsVisible(bool visible);

  int count_ = alphaorder::kDefaultWords;
  bool upper_ = true, diff_ = true;
  bool solved_ = false, landing_ = false;
  int progress_ = 0;
  alphaorder::MoveCount moves_;
  std::vector<std::string> target_;
  std::vector<std::shared_ptr<Tile>> tiles_;
  std::vector<std::weak_ptr<eng::DisplayObject>> extras_;
  std::shared_ptr<eng::Image> rocket_, flame_, planet_;
  float rocketStartX_ = 0, flameStartX_ = 0;
  bool saved_ = false;
  std::shared_ptr<OptionsOverlay> options_;
};

}  // namespace lumora
