#pragma once
// The pieces of the bakery stage: the basket of fruit that pours into the pie machine, the
// sampler of the pour curves, the hint hand over the machine's mouth, and the pies (seen from
// the side on the conveyor, and from above in four pieces to eat).
//
// Every timer and tween of these objects is started through their stage, so the stage's
// stop() ends them all; each object's own stop() ends just its own.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Geometry.h"
#include "engine/display/Group.h"
#include "engine/timer/Timer.h"
#include "engine/tween/Tween.h"
#include "games/common/GameStage.h"
#include "games/language/alliteration/fruit_tree_data.h"

namespace eng {
class Image;
}

namespace lumora::alliteration {

// The points of a Bézier curve at t = 0, step, 2 step, ... up to 1, both ends included
// (11 points for the step 0.1). A step of 0 or less, or none, is 0.01.
struct PourCurve {
  std::vector<float> xv, yv;
  float distanceFactor = 0.01f;
};
std::vector<eng::Vec2> getPoints(const PourCurve& curveData);

// A group of a stage whose timers and tweens the stage owns.
class StagePiece : public eng::Group {
 public:
  explicit StagePiece(GameStage& stage) : stage_(&stage) {}

 protected:
  GameStage& stage() const { return *stage_; }

 private:
  GameStage* stage_;  // the stage holds the piece, so it outlives it
};

class FruitBasket : public StagePiece {
 public:
  static constexpr double kMoveMs = 200, kTurnMs = 200, kPointMs = 60, kFadeDelayMs = 400, kFadeMs = 100;
  static constexpr float kTurnTo = -60, kTurnPerPoint = 8;

  struct BasketFruit {
    std::shared_ptr<eng::Image> image;
    eng::Vec2 place;                // its slot offset in the basket
    std::vector<eng::Vec2> path;    // its pour path (offsets from `place`)
  };

  static std::shared_ptr<FruitBasket> make(GameStage& stage, const FruitKindLayout& kind);
  using StagePiece::StagePiece;

  const std::vector<BasketFruit>& fruits() const { return fruits_; }

  void moveTo(float x, float y, std::function<void()> onComplete = {});
  // Every fruit falls along its path at once; the last one's end calls onComplete.
  void dropFruits(std::function<void()> onComplete);
  // To (x, y), turns to -60 degrees ("basket_moved" as the turn starts), pours, fades out,
  // then "fruit_dropped".
  void moveAndDrop(float x, float y, PhaseCallback callback);
  void stop();

 private:
  void fall(std::size_t fruit, std::size_t point, const std::shared_ptr<std::function<void()>>& done);

  std::vector<BasketFruit> fruits_;
  std::vector<eng::TweenId> tweens_;
  eng::TweenId move_ = 0;
};

class HintHand : public StagePiece {
 public:
  static constexpr double kDownMs = 800, kFadeMs = 200, kRestartMs = 1000;
  static constexpr float kDrop = 70;

  static std::shared_ptr<HintHand> make(GameStage& stage, float x, float y);
  using StagePiece::StagePiece;

  void start();
  void hide();
  void setNext();
  void stop();
  bool running() const { return running_; }

 private:
  std::shared_ptr<eng::Image> image_;
  float homeY_ = 0;
  bool running_ = false;
  eng::TweenId tween_ = 0;
  eng::TimerId next_ = 0;
};

// The pie as it rides the conveyor: an empty crust, and over it the filled pie at alpha 0.
class SidePosePie : public StagePiece {
 public:
  static constexpr float kScale = 1.2f;
  static constexpr double kFillMs = 100;

  static std::shared_ptr<SidePosePie> make(GameStage& stage, const std::string& kind);
  using StagePiece::StagePiece;

  void moveTo(float x, float y, double ms, std::function<void()> onComplete);
  // Fades the filled pie in.
  void madePie();
  void stop();
  const std::shared_ptr<eng::Image>& filled() const { return complete_; }

 private:
  std::shared_ptr<eng::Image> empty_, complete_;
  eng::TweenId move_ = 0, fill_ = 0;
};

// The pie from above in four quarter pieces, each with an id from a random order of 1 to 4;
// the piece eaten next is the one whose id is the active index.
class FourPiecePie : public StagePiece {
 public:
  static constexpr float kPiece = 125;
  static constexpr double kHideMs = 160;

  static std::shared_ptr<FourPiecePie> make(GameStage& stage, const std::string& kind);
  using StagePiece::StagePiece;

  int getActiveIndex() const { return active_; }
  // The offset of the piece with that id.
  eng::Vec2 getPiecePos(int id) const;
  // Fades the piece with that id out and moves the active index on.
  void hide(int id, std::function<void()> onComplete);
  void stop();
  const std::vector<std::shared_ptr<eng::Image>>& pieces() const { return pieces_; }
  const std::vector<int>& ids() const { return ids_; }

 private:
  std::vector<std::shared_ptr<eng::Image>> pieces_;  // 01 top left, 02 top right, 03, 04
  std::vector<int> ids_;
  int active_ = 1;
  std::vector<eng::TweenId> tweens_;
};

}  // namespace lumora::alliteration
