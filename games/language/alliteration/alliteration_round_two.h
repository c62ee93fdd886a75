#pragma once
// The bakery, the second stage of an alliteration level. The child drags the basket of fruit
// onto the pie machine's mouth; the fruits pour in, a pie crust rides the conveyor through the
// machine and comes out filled, the voice names the pie, and the pie is served from above in
// four pieces that four taps eat.
//
//   startPlay(pieName)  the basket of that kind ("apple" when none), the hint hand looping over
//                       the mouth until the basket is first touched, the instruction voice
//   drop                the basket within 220 units (both axes) of the mouth records "correct"
//                       and pours; elsewhere it flies back in 200 ms, and more than 100 units
//                       from its place records "wrong"
//   machine             1000 ms after the pour, the machine sound; 1500 ms later the 6000 ms
//                       ride (filled at 2800 ms); "you made a" and the kind; 3000 ms later the
//                       pie is served at scale 1.4 and may be tapped 2000 ms after that
//   eating              each accepted tap eats the piece whose id is the active index, then
//                       2000 ms pause; 2000 ms after the fourth, "level_completed"
//
// Names (tests and scripts): "basket", "piePiece1".."piePiece4" (top left, top right, bottom
// left, bottom right).
#include <memory>
#include <string>

#include "engine/display/Geometry.h"
#include "games/common/GameStage.h"
#include "games/language/alliteration/pie_parts.h"

namespace eng {
class Image;
class Rect;
struct TouchEvent;
}  // namespace eng

namespace lumora::alliteration {

class BakeryStage : public GameStage {
 public:
  static constexpr float kMouthX = 0, kMouthY = -228, kDropTolerance = 220, kQuietReturn = 100;
  static constexpr float kBasketX = -525, kBasketXiPad = -450, kBasketY = 180, kBasketScale = 0.8f;
  static constexpr float kEndX = kMouthX + 110, kEndY = kMouthY - 200;
  static constexpr float kSidePieX = -400, kSidePieY = 7, kRide = 800, kPieScale = 1.4f;
  static constexpr double kMachineMs = 1000, kRideDelayMs = 1500, kRideMs = 6000, kFillAtMs = 2800;
  static constexpr double kServeMs = 3000, kFirstTapMs = 2000, kBitePauseMs = 2000, kLevelEndMs = 2000;

  BakeryStage(App& app, StageParams params);

  void startPlay(const PhaseEvent& handOver) override;

  const std::string& kind() const { return kind_; }
  bool basketDraggable() const { return draggable_; }
  bool pieTappable() const { return tappable_; }
  const std::shared_ptr<FruitBasket>& basket() const { return basket_; }
  const std::shared_ptr<HintHand>& hintHand() const { return hint_; }
  const std::shared_ptr<SidePosePie>& sidePie() const { return sidePie_; }
  const std::shared_ptr<FourPiecePie>& pie() const { return pie_; }
  eng::Group* machine() const { return machine_.get(); }
  eng::Vec2 basketHome() const { return {basketX_, kBasketY}; }
  int bites() const { return bites_; }

 protected:
  void onStop() override;

 private:
  bool onBasketTouch(eng::TouchEvent& e);
  void releaseBasket();
  void onBasketPhase(const PhaseEvent& e);
  void runMachine();
  void servePie();
  bool onPieTouch(eng::TouchEvent& e);
  void sparkle(float x, float y);

  std::string kind_ = "apple";
  float basketX_ = kBasketX;
  std::shared_ptr<eng::Group> machine_, sideLayer_;
  std::shared_ptr<eng::Image> conveyor_, front_;
  std::shared_ptr<eng::Rect> mouth_;
  std::shared_ptr<FruitBasket> basket_;
  std::shared_ptr<HintHand> hint_;
  std::shared_ptr<SidePosePie> sidePie_;
  std::shared_ptr<FourPiecePie> pie_;
  bool draggable_ = false, dragging_ = false, tappable_ = false, hintStopped_ = false;
  int bites_ = 0;
  eng::TimerId tapWait_ = 0, machineChain_ = 0, serveWait_ = 0, levelEnd_ = 0;
};

}  // namespace lumora::alliteration
