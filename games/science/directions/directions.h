#pragma once
// The directions game: a pirate walks a treasure map by compass moves ("Move 2 steps north,
// 1 step east."); the child taps the cell where he will stop, he walks there leaving a trinket,
// and after eight moves he finds the treasure (one experience point), then a new hunt begins.
// An options panel sets how many legs a move may have and whether a direction may repeat.
//
// Names for tests and scripts: "directionsCover", "compass", "pirate", "cell_<i>_<j>",
// "moveText", "treasure".
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "engine/audio/Audio.h"
#include "games/common/GameScene.h"
#include "games/science/directions/directions_moves.h"

namespace eng {
class DisplayObject;
class Group;
class Image;
class RoundedRect;
class Text;
}  // namespace eng

namespace lumora {

class CustomText;
class OptionsOverlay;

class DirectionsGame : public GameScene {
 public:
  static constexpr const char* kKey = "directions";

  explicit DirectionsGame(App& app);
  ~DirectionsGame() override;
  static void registerScene(App& app);

  // A touch that ended on cell (i, j).
  void tapCell(int i, int j);
  // A touch that ended on the intro's cover.
  void startHunting();

  // ---- For tests ----
  bool introShowing() const { return static_cast<bool>(cover_.lock()); }
  const std::optional<directions::Cell>& target() const { return target_; }
  directions::Cell pirateCell() const { return pirateCell_; }
  int moveCount() const { return moveCount_; }
  const directions::Move& move() const { return move_; }
  bool used(directions::Cell c) const;
  const std::shared_ptr<eng::Image>& pirate() const { return pirate_; }
  std::shared_ptr<eng::RoundedRect> cell(int i, int j) const;
  const std::shared_ptr<OptionsOverlay>& options() const { return options_; }
  int huntsFinished() const { return hunts_; }

 protected:
  void onShowWill() override;
  void onShowDid() override;
  void onHideWill() override;
  void onDestroy() override;
  void startNextRound(const NextGameArgs& args) override;

 private:
  void loadSounds();
  void releaseSounds();
  void buildBoard();
  void buildOptions();
  void doIntro();
  void newMove();
  void showMoveText(const std::string& text);
  void walk(std::size_t leg);
  void treasure();
  float cellX(int i) const;
  float cellY(int j) const;

  std::vector<eng::Sound> pirateSounds_;
  float mapLeft_ = 0, mapTop_ = 0, mapW_ = 0, mapH_ = 0, cellW_ = 0, cellH_ = 0;
  std::array<std::array<std::shared_ptr<eng::RoundedRect>, directions::kRows>, directions::kColumns> cells_{};
  std::array<std::array<bool, directions::kRows>, directions::kColumns> used_{};
  std::shared_ptr<OptionsOverlay> options_;
  std::weak_ptr<eng::DisplayObject> cover_;
  std::weak_ptr<eng::DisplayObject> tapToStart_;
  std::shared_ptr<eng::Group> compass_;
  std::vector<std::shared_ptr<eng::Image>> letters_;
  std::shared_ptr<eng::Image> pirate_;
  directions::Cell pirateCell_{};
  directions::Move move_;
  std::optional<directions::Cell> target_;
  int moveCount_ = 0;
  int hunts_ = 0;
  int instructionsChannel_ = 0;
  std::vector<std::weak_ptr<eng::DisplayObject>> huntObjects_;
  std::shared_ptr<eng::Text> textFace_, textShadow_;
};

}  // namespace lumora
