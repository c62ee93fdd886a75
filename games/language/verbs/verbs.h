#pragma once
// The parts-of-speech train (scene "verbs"). A steam train of three wagons rolls in; at each
// wagon a board opens with a sentence on two lines and a heading naming a class of word
// (noun, verb or adjective), and the child taps every word of that class. A right word turns
// green; a word of another class costs the whole score. After the third wagon the train drives
// off and, behind a white flash, the scene becomes a runner: the locomotive with one wagon on
// three tracks, steered by swiping up and down past barriers and over coins. The third barrier
// hit flashes back to a new train of wagons, and so on until the child leaves. One score runs
// through both phases.
//
// Results: a right word records "correct" and a word of another class "wrong", at the tap;
// untagged words and words already green record nothing. Each finished wagon gives 1
// experience point and calls nextGame(), which takes no argument (every call counts one
// lesson-plan play): once when the scene shows, once after each wagon and when a reward screen
// closes. The runner records nothing, gives nothing and never calls nextGame.
//
// The phases share the status line (score, "Lives:" and three train icons): each finished
// wagon lights an icon, each barrier hit dims one again.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/Text.h"
#include "engine/input/Input.h"
#include "games/common/GameScene.h"
#include "games/language/verbs/verbs_rules.h"

namespace eng {
class Group;
class Image;
class ParticleEmitter;
class Rect;
struct TouchEvent;
}  // namespace eng

namespace lumora {

class Button;
class CustomText;

// A word of the board: a text that knows its class tag and whether it was tapped right.
class BoardWord : public eng::Text {
 public:
  explicit BoardWord(const eng::TextOptions& o) : eng::Text(o) {}
  std::string tag;
  bool touched = false;
};

class VerbsGame : public GameScene {
 public:
  static constexpr const char* kKey = "verbs";
  enum class Mode { Lesson, Play };

  // Sizes and times of the wagons.
  static constexpr float kWordSize = 82, kWordGap = 22, kLine1Dy = 120, kLine2Dy = 220;
  static constexpr float kLocoW = 397, kWagonW = 381, kTrainH = 110, kTrackW = 1176, kCoupling = 2;
  static constexpr double kArriveMs = 4000, kNextWagonMs = 1000, kLeaveMs = 3000, kSmokeAfterMs = 1000;
  static constexpr double kBoardWaitMs = 500, kBoardMs = 700, kMoveWaitMs = 500;
  static constexpr double kCelebrateAfterMs = 500, kNextWagonAfterMs = 3750, kNextAfterWinMs = 7000;
  static constexpr double kFlashInMs = 500, kFlashHoldMs = 1000, kFlashOutMs = 500;
  static constexpr int kPointsPerWagon = 50;
  // The runner.
  static constexpr float kStartSpeed = 15, kTopSpeed = 25, kSpeedStep = 0.01f;
  static constexpr float kPieceW = 882, kGap = 200, kTrainX = 200;
  static constexpr double kListenAfterMs = 2000, kLaneMoveMs = 300, kRecoverMs = 3000, kDueAgainMs = 1000;
  static constexpr int kPieces = 4, kTreesPerRow = 11;
  static constexpr const char* kIntroText =
      "   Swipe up and down to move\n     the train to avoid barriers\non the tracks and collect coins";

  // Names of display objects (for tests and scripts): "scoreText", "livesText",
  // "trainIcon1".."trainIcon3", "train", "board", "word1".."wordN" (in the sentence's order),
  // "heading", "definitionButton", "praiseCaption", "flash", "runnerTrain", "locomotive",
  // "introText", "coin", "barrier".

  explicit VerbsGame(App& app);
  ~VerbsGame() override;

  // Replaces the stand-in scene of "verbs".
  static void registerScene(App& app);

  // ---- The runner's world ----
  struct Coin {
    std::shared_ptr<eng::Image> image;
    int type = 1;  // 1 is worth 100, 2 is worth 50
  };
  struct Runner {
    float speed = kStartSpeed;
    int lane = 2;
    verbs::Swipe pending = verbs::Swipe::None;
    std::optional<int> trackedTouch;
    int dueLane = 0;  // the lane of the next barrier; 0: none yet
    bool recovering = false;
    bool running = false;  // the world moves and swipes count
    std::shared_ptr<eng::Group> tracks, coinLayer, barrierLayer, train, treeLayer;
    std::shared_ptr<eng::Image> locomotive, wagon;
    std::array<std::vector<std::shared_ptr<eng::Image>>, verbs::kLanes> pieces;
    std::vector<Coin> coins;
    std::vector<std::shared_ptr<eng::Group>> barriers;
    std::array<std::vector<std::shared_ptr<eng::Image>>, 2> trees;  // top row, bottom row
    eng::TweenId laneMove = 0;
  };

  // ---- What a test may read ----
  Mode mode() const { return mode_; }
  int iconCounter() const { return k_; }
  double score() const { return score_; }
  const std::string& targetTag() const { return target_; }
  int tappedCount() const { return tapped_; }
  const verbs::TagCounts& counts() const { return counts_; }
  const std::vector<verbs::Sentence>& sentences() const { return sentences_; }
  // Index of the sentence on the board (the last one shown).
  std::size_t sentenceIndex() const { return position_; }
  const std::vector<std::shared_ptr<BoardWord>>& words() const { return words_; }
  bool boardOpen() const { return boardOpen_; }
  // The board shows a sentence whose words take taps (until the board starts closing).
  bool sentenceLive() const { return sentenceLive_; }
  const std::shared_ptr<eng::Group>& train() const { return train_; }
  const std::shared_ptr<eng::Group>& status() const { return status_; }
  const std::array<std::shared_ptr<eng::Image>, 3>& icons() const { return icons_; }
  const std::shared_ptr<eng::Group>& content() const { return content_; }
  const Runner* runner() const { return runner_.get(); }
  bool hasSmokeParameters() const { return !smokeText_.empty(); }
  bool runnerListening() const { return frameHook_ != 0 || touchListener_ != 0; }

  // ---- Actions ----
  // setScore(amount, true) adds (nothing once the score is 99999 or more); setScore(amount,
  // false) sets it. Either way the status line shows the new score.
  void setScore(double amount, bool add);
  // The white-flash change between the wagons and the runner.
  void switchMode();
  // The handler of every touch of the game: word taps on the board and, in the runner, the
  // swipes that reach the screen-wide listener. Returns whether the touch was handled.
  bool onTouch(eng::TouchEvent& event);
  // The definition button's release: says the asked class's definition.
  void sayDefinition();
  // The runner's pieces of the world, at x in the world's layers (which all move together):
  // a barrier whose post stands at x on a lane, a coin of a type (1 or 2) centred at (x, y).
  void placeBarrier(int lane, float x);
  void placeCoin(int type, float x, float y);
  // With chance 2 in 6 a coin at (x, y) of the coin layer: type 1 or type 2 alike.
  void createCoin(float x, float y);

 protected:
  void onShowWill() override;
  void onShowDid() override;
  void onHideWill() override;
  void startNextRound(const NextGameArgs& args) override;

 private:
  // The step nextGame and switchMode run: the train, the next wagon, or the runner.
  void nextStep();
  void nextLesson();
  void buildStatus();
  void buildTrain();
  void plantTrees(eng::Group& parent, int perRow, float firstX, float* lastX = nullptr);
  std::shared_ptr<eng::Image> makeTree(eng::Group& parent, float x, float y);
  std::shared_ptr<eng::ParticleEmitter> makeSmoke(eng::Group& parent, float x, float y);
  void moveTrain(int wagon, double ms);
  void openBoard();
  void closeBoard(std::function<void()> then = {});
  void showSentence();
  void clearSentence();
  void wordTap(BoardWord& word, float x, float y);
  void celebrateWagon();

  // ---- The runner (verbs_runner.cpp) ----
  void buildRunner();
  void startRunner();
  void runnerFrame();
  void runnerTouch(eng::TouchEvent& event);
  void changeLane();
  void scrollBackgrounds(float step);
  void moveCoins();
  void moveBarriers();
  void moveTrees();
  void moveTracks();
  void addTree(int row);
  void hitBarrier();
  void removeRunnerListeners();

  Mode mode_ = Mode::Lesson;
  int k_ = 1;
  bool fresh_ = true;
  bool switching_ = false;
  std::vector<verbs::Sentence> sentences_;
  std::size_t position_ = 0;
  bool shownAny_ = false;
  verbs::TagCounts counts_;
  std::string target_;
  int tapped_ = 0;
  double score_ = 0;
  std::string smokeText_;

  std::vector<std::shared_ptr<eng::Image>> backgrounds_;
  std::shared_ptr<eng::Group> content_, status_;
  std::shared_ptr<eng::Text> scoreText_;
  std::array<std::shared_ptr<eng::Image>, 3> icons_;

  // The wagons.
  std::shared_ptr<eng::Group> train_, board_;
  bool boardOpen_ = false;
  bool sentenceLive_ = false;
  std::vector<std::shared_ptr<BoardWord>> words_;
  std::vector<std::shared_ptr<eng::DisplayObject>> boardParts_;

  // The runner.
  std::unique_ptr<Runner> runner_;
  eng::HookId frameHook_ = 0;
  eng::Input::HandlerId touchListener_ = 0;
  std::vector<eng::TweenId> introTweens_;
};

}  // namespace lumora
