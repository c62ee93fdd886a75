/*
 * Holds the moving parts of the bakery: the basket that pours, the hint hand, the pie on the
 * conveyor and the pie that is eaten. Each is a display group whose tweens and timers run on the
 * stage, and longer sequences are chained, with the completion of one step starting the next. The
 * parts keep the ids of what they start, so that stop() can cancel it. They decide nothing about
 * the game; the stage learns of progress through the callbacks it passes in.
 */
#include "games/language/alliteration/pie_parts.h"

#include <cmath>

#include "app/App.h"
#include "engine/display/Display.h"
#include "engine/math/Bezier.h"
#include "toolkit/qel.h"

namespace lumora::alliteration {

namespace {
constexpr float kBackW = 338, kBackH = 287, kFrontW = 332, kFrontH = 184, kFrontBelow = 140;
constexpr float kBasketFruitShrink = 0.9f;
constexpr float kHandW = 93 * 0.7f, kHandH = 123 * 0.7f;
constexpr float kSideW = 180, kSideH = 62;
}  // namespace

std::vector<eng::Vec2> getPoints(const PourCurve& curveData) {
  // Zero or a negative factor would break the division below, so it becomes 0.01, which gives 100
  // steps.
  float step = curveData.distanceFactor > 0 ? curveData.distanceFactor : 0.01f;
  auto curve = eng::bezier::curve(curveData.xv, curveData.yv);
  // Whole steps from 0 to 1; a step that does not divide 1 evenly still ends on t = 1.
  int steps = std::max(1, static_cast<int>(std::lround(1.0 / step)));
  std::vector<eng::Vec2> points;
  points.reserve(static_cast<std::size_t>(steps) + 1);
  // Both ends are included: a factor of 0.1 gives 10 steps and 11 points, and 0.3 rounds to 3
  // steps and 4 points, at t = 0, 1/3, 2/3 and 1.
  for (int k = 0; k <= steps; ++k) {
    auto [x, y] = curve(static_cast<float>(k) / static_cast<float>(steps));
    points.push_back({x, y});
  }
  return points;
}

// ---- Basket ----

std::shared_ptr<FruitBasket> FruitBasket::make(GameStage& stage, const FruitKindLayout& kind) {
  // The order of creation is the order of drawing: back, fruits, front, so the fruits look as if
  // they lie inside the basket.
  auto b = std::make_shared<FruitBasket>(stage);
  eng::newImage(b.get(), "images/alliteration/fruit_basket_back.png", kBackW, kBackH);
  auto layer = eng::newGroup(b.get());
  for (const BasketSlot& s : kind.fruitBasketPositions) {
    auto img = eng::newImage(layer.get(), kind.fruit.path, kind.fruit.width, kind.fruit.height);
    // An apple gets 0.65 * 0.9 = 0.585, so its 170-wide picture shows about 99 wide before the
    // basket's own scale.
    img->xScale = img->yScale = kind.fruit.basketScale * kBasketFruitShrink;
    img->x = s.x;
    img->y = s.y;
    // The resting place is stored apart from the image because the path points are offsets from it
    // and the image moves away during the pour.
    b->fruits_.push_back({img, {s.x, s.y}, getPoints({s.xv, s.yv, s.distanceFactor})});
  }
  auto front = eng::newImage(b.get(), "images/alliteration/fruit_basket_front.png", kFrontW, kFrontH);
  front->y = kFrontBelow;
  return b;
}

void FruitBasket::moveTo(float x, float y, std::function<void()> onComplete) {
  stage().cancelTween(move_);
  eng::TweenOptions o;
  o.time = kMoveMs;
  o.onComplete = std::move(onComplete);
  move_ = stage().tweenTo(sharedAs<FruitBasket>(), {{"x", x}, {"y", y}}, o);
}

void FruitBasket::dropFruits(std::function<void()> onComplete) {
  if (fruits_.empty()) {
    if (onComplete) onComplete();
    return;
  }
  auto done = std::make_shared<std::function<void()>>(std::move(onComplete));
  // All fruits start together, but only the last one carries the callback, so it runs once. This
  // marks the end of the whole pour as long as no other path has more points than the last.
  for (std::size_t i = 0; i < fruits_.size(); ++i) fall(i, 0, i + 1 == fruits_.size() ? done : nullptr);
}

// Walks one fruit along its path, one tween per point, each completion calling this again with the
// next index. An apple in the first slot starts at (-90, 50) and ends at (-370, 70). These are
// basket coordinates, so the basket's tilt turns the curve as well.
void FruitBasket::fall(std::size_t i, std::size_t point, const std::shared_ptr<std::function<void()>>& done) {
  const BasketFruit& f = fruits_[i];
  if (point >= f.path.size()) {
    if (done && *done) (*done)();
    return;
  }
  eng::TweenOptions o;
  o.time = kPointMs;
  o.onComplete = [this, i, point, done] { fall(i, point + 1, done); };
  float x = f.place.x + f.path[point].x, y = f.place.y + f.path[point].y;
  tweens_.push_back(stage().tweenTo(f.image, {{"x", x}, {"y", y}, {"rotation", f.image->rotation - kTurnPerPoint}}, o));
}

// The steps run strictly in turn: fly, tilt, pour, wait, fade. The callback hears "basket_moved"
// on arrival, just as the tilt begins, and "fruit_dropped" only once the basket has faded out.
void FruitBasket::moveAndDrop(float x, float y, PhaseCallback callback) {
  auto report = orNothing(std::move(callback));
  moveTo(x, y, [this, report] {
    eng::TweenOptions turn;
    turn.time = kTurnMs;
    turn.onComplete = [this, report] {
      dropFruits([this, report] {
        eng::TweenOptions fade;
        fade.time = kFadeMs;
        fade.delay = kFadeDelayMs;
        fade.onComplete = [report] { report(PhaseEvent{"fruit_dropped"}); };
        tweens_.push_back(stage().tweenTo(sharedAs<FruitBasket>(), {{"alpha", 0}}, fade));
      });
    };
    tweens_.push_back(stage().tweenTo(sharedAs<FruitBasket>(), {{"rotation", kTurnTo}}, turn));
    report(PhaseEvent{"basket_moved"});
  });
}

void FruitBasket::stop() {
  stage().cancelTween(move_);
  // The list also holds tweens that have already finished, since the pour only adds to it; it is
  // emptied here.
  for (auto& id : tweens_) stage().cancelTween(id);
  tweens_.clear();
}

// ---- Hint hand ----

std::shared_ptr<HintHand> HintHand::make(GameStage& stage, float x, float y) {
  auto h = std::make_shared<HintHand>(stage);
  h->image_ = eng::newImage(h.get(), "images/clockandtime/hint_hand.png", kHandW, kHandH);
  h->image_->rotation = 180;  // pointing down
  h->x = x;
  h->y = y;
  h->homeY_ = y;
  h->alpha = 0;
  return h;
}

// Begins one round of a loop: start() slides the hand down, hide() fades it, setNext() waits and
// calls start() again. Cancelling the tween and the timer first keeps a second call from running
// two loops side by side.
void HintHand::start() {
  running_ = true;
  stage().cancelTween(tween_);
  stage().cancelTimer(next_);
  alpha = 1;
  y = homeY_;
  eng::TweenOptions o;
  o.time = kDownMs;
  o.easing = eng::Easing::outQuad;
  o.onComplete = [this] { hide(); };
  tween_ = stage().tweenTo(sharedAs<HintHand>(), {{"y", homeY_ + kDrop}}, o);
}

void HintHand::hide() {
  stage().cancelTween(tween_);
  eng::TweenOptions o;
  o.time = kFadeMs;
  o.onComplete = [this] {
    // Moved back up only after the fade, so the jump is not seen.
    y = homeY_;
    setNext();
  };
  tween_ = stage().tweenTo(sharedAs<HintHand>(), {{"alpha", 0}}, o);
}

void HintHand::setNext() {
  stage().cancelTimer(next_);
  next_ = stage().after(kRestartMs, [this] {
    next_ = 0;
    start();
  });
}

void HintHand::stop() {
  running_ = false;
  alpha = 0;
  // The loop may be in a tween or in its wait, so both are cancelled; either one left alive would
  // bring the hand back.
  stage().cancelTween(tween_);
  stage().cancelTimer(next_);
}

// ---- Pies ----

std::shared_ptr<SidePosePie> SidePosePie::make(GameStage& stage, const std::string& kind) {
  auto p = std::make_shared<SidePosePie>(stage);
  std::string base = "images/alliteration/side_pies/" + kind;
  p->empty_ = eng::newImage(p.get(), base + "_pie_empty.png", kSideW, kSideH);
  p->complete_ = eng::newImage(p.get(), base + "_pie_complete.png", kSideW, kSideH);
  // Both pictures lie in the same place, the complete one on top and transparent. madePie() fades
  // it in over the empty one, so the crust never vanishes in between.
  p->complete_->alpha = 0;
  p->xScale = p->yScale = kScale;
  return p;
}

void SidePosePie::moveTo(float x, float y, double ms, std::function<void()> onComplete) {
  stage().cancelTween(move_);
  eng::TweenOptions o;
  o.time = ms;
  o.onComplete = std::move(onComplete);
  move_ = stage().tweenTo(sharedAs<SidePosePie>(), {{"x", x}, {"y", y}}, o);
}

void SidePosePie::madePie() {
  stage().cancelTween(fill_);
  eng::TweenOptions o;
  o.time = kFillMs;
  fill_ = stage().tweenTo(complete_, {{"alpha", 1}}, o);
}

void SidePosePie::stop() {
  stage().cancelTween(move_);
  stage().cancelTween(fill_);
}

std::shared_ptr<FourPiecePie> FourPiecePie::make(GameStage& stage, const std::string& kind) {
  auto p = std::make_shared<FourPiecePie>(stage);
  const float h = kPiece / 2;
  const eng::Vec2 at[4] = {{-h, -h}, {h, -h}, {-h, h}, {h, h}};
  auto order = stage.app().qel.getRandomArray(4, 4);
  // ids_[i] is the turn at which piece i + 1 is eaten, so it must hold each of 1 to 4 once. With
  // {3, 1, 4, 2} the pieces go in the order 2, 4, 1, 3.
  p->ids_ = order ? *order : std::vector<int>{1, 2, 3, 4};
  for (int i = 0; i < 4; ++i) {
    auto img = eng::newImage(p.get(), "images/alliteration/front_pies/" + kind + "_pie_0" + std::to_string(i + 1) + ".png",
                             kPiece, kPiece);
    img->x = at[i].x;
    img->y = at[i].y;
    img->name = "piePiece" + std::to_string(i + 1);
    p->pieces_.push_back(img);
  }
  return p;
}

// Gives the piece's centre in the pie's own coordinates, before the pie's scale; an unknown id
// gives the pie's centre.
eng::Vec2 FourPiecePie::getPiecePos(int id) const {
  for (std::size_t i = 0; i < ids_.size() && i < pieces_.size(); ++i) {
    if (ids_[i] == id) return {pieces_[i]->x, pieces_[i]->y};
  }
  return {0, 0};
}

void FourPiecePie::hide(int id, std::function<void()> onComplete) {
  for (std::size_t i = 0; i < ids_.size() && i < pieces_.size(); ++i) {
    if (ids_[i] != id) continue;
    // Advanced before the fade begins, so the callback already sees the next turn. An id that is
    // not found changes nothing and its callback is not called.
    ++active_;
    eng::TweenOptions o;
    o.time = kHideMs;
    o.onComplete = std::move(onComplete);
    tweens_.push_back(stage().tweenTo(pieces_[i], {{"alpha", 0}}, o));
    return;
  }
}

void FourPiecePie::stop() {
  for (auto& id : tweens_) stage().cancelTween(id);
  tweens_.clear();
}

}  // namespace lumora::alliteration
