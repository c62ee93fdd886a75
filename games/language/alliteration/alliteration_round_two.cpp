/*
 * Runs the bakery from the first drag of the basket to the last bite of the pie. The constructor
 * builds the machine, and startPlay() adds what depends on the fruit kind and opens the drag. A
 * release over the mouth hands control to the basket's own animation, whose phases lead to
 * runMachine(); from there each timer or tween starts the next step, up to servePie() and the
 * taps. Two flags guard input: draggable_ closes at the accepted drop, and tappable_ closes during
 * each bite.
 */
#include "games/language/alliteration/alliteration_round_two.h"

#include <cmath>

#include "app/App.h"
#include "engine/core/Engine.h"
#include "engine/data/Random.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "games/language/alliteration/alliteration_round_one.h"
#include "toolkit/qel.h"

namespace lumora::alliteration {

namespace {
constexpr float kConveyorW = 1347, kConveyorH = 360, kConveyorY = 220;
constexpr float kFrontW = 215, kFrontH = 669, kFrontY = 72, kMouthSide = 30;
constexpr float kHintX = 0, kHintY = -380;
constexpr int kSparkle = 6;
constexpr float kBasketBackW = 338;
const char* kPourClip = "voices/alliteration/pour_the_basket_of_fruit_into_the_pie_machine.mp3";
const char* kMachineClip = "voices/alliteration/pie_machine_effect.mp3";
const char* kMadeClip = "voices/alliteration/you_made_an.mp3";
const char* kReadyClip = "voices/alliteration/your_pie_is_ready_enjoy.mp3";
const char* kEatingClip = "voices/alliteration/eating.mp3";
}  // namespace

BakeryStage::BakeryStage(App& app, StageParams params) : GameStage(app, std::move(params)) {
  addBackground("images/bg/bakery.jpg");
  machine_ = eng::newGroup(this);
  conveyor_ = eng::newImage(machine_.get(), "images/alliteration/pie_machine_conveyor.png", kConveyorW, kConveyorH);
  conveyor_->y = kConveyorY;
  // Made between the conveyor and the front, so the pie rides over the belt and passes behind the
  // front.
  sideLayer_ = eng::newGroup(machine_.get());
  front_ = eng::newImage(machine_.get(), "images/alliteration/pie_machine_front.png", kFrontW, kFrontH);
  front_->y = kFrontY;
  mouth_ = eng::newRect(machine_.get(), kMouthX, kMouthY, kMouthSide, kMouthSide);
  mouth_->alpha = 0.01f;
}

void BakeryStage::startPlay(const PhaseEvent& handOver) {
  kind_ = handOver.pieName.value_or("apple");
  // kind_ also goes into picture and voice file names, so an unknown kind is replaced here; the
  // fallback in layoutOf() would cover only the basket.
  if (getTreeFruitPrms().count(kind_) == 0) kind_ = "apple";
  basketX_ = basketXFor(app(), kBasketX, kBasketXiPad, kBasketBackW / 2 * kBasketScale);

  basket_ = FruitBasket::make(*this, layoutOf(kind_));
  basket_->name = "basket";
  basket_->x = basketX_;
  basket_->y = kBasketY;
  basket_->xScale = basket_->yScale = kBasketScale;
  machine_->insert(basket_);
  basket_->addEventListener("touch", [this](eng::TouchEvent& e) { return onBasketTouch(e); });

  hint_ = HintHand::make(*this, kHintX, kHintY);
  machine_->insert(hint_);

  sidePie_ = SidePosePie::make(*this, kind_);
  sidePie_->x = kSidePieX;
  sidePie_->y = kSidePieY;
  sidePie_->isVisible = false;
  sideLayer_->insert(sidePie_);

  hint_->start();
  voices().play({kPourClip});
  draggable_ = true;
}

void BakeryStage::onStop() {
  draggable_ = false;
  tappable_ = false;
  if (basket_) basket_->stop();
  if (sidePie_) sidePie_->stop();
  if (hint_) hint_->stop();
  if (pie_) pie_->stop();
}

bool BakeryStage::onBasketTouch(eng::TouchEvent& e) {
  auto& input = engine().input();
  switch (e.phase) {
    case eng::TouchPhase::Began:
      if (!draggable_ || dragging_) return false;
      dragging_ = true;
      input.setFocus(basket_.get(), e.id);
      // A flight home may still be running and would pull the basket away from the finger.
      basket_->stop();
      if (hint_ && !hintStopped_) {
        hintStopped_ = true;
        hint_->stop();
      }
      return true;
    case eng::TouchPhase::Moved: {
      if (!dragging_) return false;
      // The basket is a child of machine_, so the screen point is converted first; the basket's
      // centre then sits right under the finger.
      auto p = machine_->contentToLocal(e.x, e.y);
      basket_->x = p.x;
      basket_->y = p.y;
      return true;
    }
    case eng::TouchPhase::Ended:
    case eng::TouchPhase::Cancelled:
      if (!dragging_) return false;
      dragging_ = false;
      input.setFocus(nullptr, e.id);
      releaseBasket();
      return true;
  }
  return false;
}

void BakeryStage::releaseBasket() {
  // Compared on the screen: the basket's centre and the mouth's.
  eng::Vec2 b = machine_->localToContent(basket_->x, basket_->y);
  eng::Vec2 m = machine_->localToContent(mouth_->x, mouth_->y);
  // The area is a square, not a circle: 200 across and 208 down passes, though that is about 288
  // away.
  if (draggable_ && std::abs(b.x - m.x) <= kDropTolerance && std::abs(b.y - m.y) <= kDropTolerance) {
    // Closed before the pour starts, because another grab would call basket_->stop() and cancel
    // it.
    draggable_ = false;
    float rx = basket_->x, ry = basket_->y;
    basket_->moveAndDrop(kEndX, kEndY, [this](const PhaseEvent& e) { onBasketPhase(e); });
    record("correct");
    sparkle(rx, ry);
    app().qel.playBonusSound();
    return;
  }
  // The release point is kept for the distance test below: 50 units from home is a quiet return,
  // 125 counts as wrong.
  float rx = basket_->x, ry = basket_->y;
  basket_->moveTo(basketX_, kBasketY);
  if (QelLibrary::distanceBetween(rx, ry, basketX_, kBasketY) > kQuietReturn) {
    app().qel.playTryAgain();
    app().qel.playSound("spring");
    record("wrong");
  }
}

void BakeryStage::onBasketPhase(const PhaseEvent& e) {
  if (e.is("basket_moved")) {
    // The basket tips behind the machine's front, into the mouth.
    front_->toFront();
  } else if (e.is("fruit_dropped")) {
    runMachine();
  }
}

// Counted from the end of the pour, the empty pie appears at 1000 ms, rides from 2500 to 8500, is
// served at 11500 and takes taps from 13500.
void BakeryStage::runMachine() {
  cancelTimer(machineChain_);
  machineChain_ = after(kMachineMs, [this] {
    sidePie_->isVisible = true;
    voices().play({kMachineClip});
    machineChain_ = after(kRideDelayMs, [this] {
      machineChain_ = 0;
      // The ride is linear, so at 2800 ms the pie is at -400 + 800 * 2800 / 6000, about -27,
      // behind the front, which spans -107.5 to 107.5.
      sidePie_->moveTo(kSidePieX + kRide, kSidePieY, kRideMs, [this] {
        voices().stop();
        voices().play({kMadeClip, "voices/alliteration/" + kind_ + ".mp3"});
        cancelTimer(serveWait_);
        serveWait_ = after(kServeMs, [this] {
          serveWait_ = 0;
          servePie();
        });
      });
      // Filled while it is hidden inside the machine.
      after(kFillAtMs, [this] { sidePie_->madePie(); });
    });
  });
}

void BakeryStage::servePie() {
  machine_->isVisible = false;
  pie_ = FourPiecePie::make(*this, kind_);
  pie_->xScale = pie_->yScale = kPieScale;
  insert(pie_);
  for (const auto& piece : pie_->pieces()) {
    piece->addEventListener("touch", [this](eng::TouchEvent& e) { return onPieTouch(e); });
  }
  voices().play({kReadyClip});
  cancelTimer(tapWait_);
  tapWait_ = after(kFirstTapMs, [this] {
    tapWait_ = 0;
    tappable_ = true;
  });
}

bool BakeryStage::onPieTouch(eng::TouchEvent& e) {
  if (e.phase != eng::TouchPhase::Ended) return true;
  if (!tappable_ || !pie_) return true;
  tappable_ = false;
  // Whichever piece is touched, the one whose turn it is gets eaten. Its id and place are read
  // before hide() moves the index on.
  int id = pie_->getActiveIndex();
  eng::Vec2 at = pie_->getPiecePos(id);
  ++bites_;
  pie_->hide(id, [this] {
    // hide() has already advanced the index, so after the piece with id 4 it reads 5.
    if (pie_->getActiveIndex() > 4) {
      cancelTimer(levelEnd_);
      levelEnd_ = after(kLevelEndMs, [this] {
        levelEnd_ = 0;
        report(PhaseEvent{kLevelCompleted});
      });
      return;
    }
    cancelTimer(tapWait_);
    tapWait_ = after(kBitePauseMs, [this] {
      tapWait_ = 0;
      tappable_ = true;
    });
  });
  // Piece offsets are in the pie's unscaled units; an offset of 100 becomes 140 on the stage.
  sparkle(pie_->x + at.x * kPieScale, pie_->y + at.y * kPieScale);
  app().qel.playBonusSound();
  voices().play({kEatingClip});
  return true;
}

void BakeryStage::sparkle(float x, float y) {
  app().qel.createParticles(this, randomSparkle(engine().service<eng::Random>()), {}, kSparkle, x, y);
}

}  // namespace lumora::alliteration
