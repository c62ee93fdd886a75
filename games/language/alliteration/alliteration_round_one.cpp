/*
 * Runs the fruit tree stage from the intro to the report that ends it. The constructor picks the
 * fruit kind, builds the scene and lays out the first words; startPlay opens the tree to touches
 * once the intro time is over. A drag goes from onFruitTouch to release, which either sends the
 * fruit home or places it, and a full basket brings new words or, after the last one, stageEnd.
 * accepting_ decides whether a new drag may begin, and it is off during each wait.
 */
#include "games/language/alliteration/alliteration_round_one.h"

#include <cmath>

#include "app/App.h"
#include "engine/core/Engine.h"
#include "engine/data/Random.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "engine/native/DeviceInfo.h"
#include "toolkit/qel.h"

namespace lumora::alliteration {

namespace {
constexpr float kBackW = 338, kBackH = 287, kFrontW = 332, kFrontH = 184, kFrontBelow = 140;
constexpr float kDropSide = 30, kDropAboveFront = 30;
constexpr int kFruitSparkle = 10;
const char* kIntroClip = "voices/alliteration/alliteration_intro.mp3";
const char* kReadyClip = "voices/alliteration/you_are_ready_to_make_a_pie.mp3";
}  // namespace

const char* randomSparkle(eng::Random& random) {
  static const char* kinds[] = {"stars", "dots", "butterfly"};
  // The draw runs from 1 to 3, so 1 is taken off to index the array.
  return kinds[random.random(1, 3) - 1];
}

float basketXFor(App& app, float usual, float iPad, float halfWidth) {
  auto* info = app.engine.findService<eng::DeviceInfo>();
  // The comparison is exact, so only this model name takes the tablet position directly; other
  // devices go by the width test.
  if (info && info->model == "iPad") return iPad;
  // A screen too narrow for the whole basket at its usual place (the 3:2 desktop window)
  // takes the tablet's place, so no fruit in the basket is cut off at the edge.
  return app.screenMiddleX + usual - halfWidth < app.screenLeft ? iPad : usual;
}

TreeStage::TreeStage(App& app, StageParams params, std::shared_ptr<const std::vector<SoundGroup>> phrases)
    : GameStage(app, std::move(params)), phrases_(std::move(phrases)) {
  // A null table is replaced by the samples, because layouts and later baskets read it without
  // checking.
  if (!phrases_) phrases_ = std::make_shared<const std::vector<SoundGroup>>(samplePhrases());
  const auto& names = getFruitNames();
  kind_ = names[static_cast<std::size_t>(engine().service<eng::Random>().random(1, static_cast<std::int64_t>(names.size())) - 1)];
  layout_ = &layoutOf(kind_);
  basketX_ = basketXFor(app, kBasketX, kBasketXiPad, kBackW / 2);

  addBackground("images/bg/garden.jpg");
  basketBack_ = eng::newImage(this, "images/alliteration/fruit_basket_back.png", kBackW, kBackH);
  basketBack_->x = basketX_;
  basketBack_->y = kBasketY;
  // Created between the back and the front of the basket, so that placed fruit appears to lie
  // inside it.
  placed_ = eng::newGroup(this);
  basketFront_ = eng::newImage(this, "images/alliteration/fruit_basket_front.png", kFrontW, kFrontH);
  basketFront_->x = basketX_;
  basketFront_->y = kBasketY + kFrontBelow;
  // A nearly invisible marker. Only its position counts, read through dropPoint as the centre of
  // the drop area, 110 units below kBasketY.
  drop_ = eng::newRect(this, basketX_, kBasketY + kFrontBelow - kDropAboveFront, kDropSide, kDropSide);
  drop_->alpha = 0.01f;
  top_ = eng::newGroup(this);

  words_ = makeWordSet(*phrases_, app.qel, engine().service<eng::Random>());
  layOut();
}

eng::Vec2 TreeStage::dropPoint() const { return {drop_->x, drop_->y}; }

void TreeStage::startPlay(const PhaseEvent&) {
  voices().play({kIntroClip});
  // Starting again drops the earlier wait, so only one timer can open the tree.
  cancelTimer(introWait_);
  introWait_ = after(kIntroMs, [this] {
    introWait_ = 0;
    accepting_ = true;
  });
}

void TreeStage::onStop() {
  accepting_ = false;
  for (auto& f : fruits_) f->stop();
}

void TreeStage::layOut() {
  for (auto& f : fruits_) {
    f->stop();
    f->removeSelf();
  }
  fruits_.clear();
  // A copy is shuffled, which leaves the shared layout in its own order for later baskets.
  std::vector<Spot> spots = layout_->fruitPositions;
  app().qel.shuffle(spots);
  // The tree is made once and kept for all baskets. It goes into top_ before any fruit, so the
  // fruits hang in front of it.
  if (!tree_) {
    tree_ = eng::newImage(top_.get(), layout_->tree.path, layout_->tree.width, layout_->tree.height);
    tree_->x = layout_->tree.x;
    tree_->y = layout_->tree.y;
    tree_->xScale = tree_->yScale = layout_->tree.scale;
  }
  int answers = 0;
  for (std::size_t i = 0; i < words_.size() && i < spots.size(); ++i) {
    auto fruit = Fruit::make(*this, *layout_, words_[i].text);
    fruit->name = "fruit" + std::to_string(i + 1);
    fruit->isAnswer = words_[i].isAnswer;
    fruit->start = {layout_->tree.x + spots[i].x, layout_->tree.y + spots[i].y};
    fruit->x = fruit->start.x;
    fruit->y = fruit->start.y;
    // Slots are given out in the order answers turn up, counting from 1. A fruit that gets none
    // keeps its default slot, and release accepts only a slot above 0.
    if (fruit->isAnswer && answers < static_cast<int>(layout_->fruitBasketPositions.size())) {
      const BasketSlot& s = layout_->fruitBasketPositions[static_cast<std::size_t>(answers)];
      fruit->slot = ++answers;
      fruit->slotPoint = {basketX_ + s.x, kBasketY + s.y};
      fruit->basketScale = layout_->fruit.basketScale;
    }
    // The listener belongs to the fruit, so holding a shared pointer in it would make the fruit
    // keep itself alive.
    std::weak_ptr<Fruit> weak = fruit;
    fruit->addEventListener("touch", [this, weak](eng::TouchEvent& e) {
      auto f = weak.lock();
      return f ? onFruitTouch(f, e) : false;
    });
    top_->insert(fruit);
    fruits_.push_back(fruit);
  }
}

bool TreeStage::onFruitTouch(const std::shared_ptr<Fruit>& fruit, eng::TouchEvent& e) {
  auto& input = engine().input();
  switch (e.phase) {
    case eng::TouchPhase::Began: {
      // A placed fruit stays in the basket; a second finger on a dragged fruit is ignored.
      if (!accepting_ || fruit->isPlaced || fruit->dragging) return false;
      fruit->dragging = true;
      // Focus ties this finger to the fruit, so that the drag goes on when the finger slips off
      // its outline.
      input.setFocus(fruit.get(), e.id);
      fruit->stop();
      fruit->toFront();
      app().qel.sayWords({fruit->word});
      return true;
    }
    case eng::TouchPhase::Moved: {
      if (!fruit->dragging) return false;
      // Fruits on the tree are children of top_, so the touch point has to be turned into that
      // group's coordinates.
      auto p = top_->contentToLocal(e.x, e.y);
      fruit->x = p.x;
      fruit->y = p.y;
      return true;
    }
    case eng::TouchPhase::Ended:
    // A cancelled touch is settled like a lifted finger, so a fruit is not left hanging in
    // mid-drag.
    case eng::TouchPhase::Cancelled: {
      if (!fruit->dragging) return false;
      fruit->dragging = false;
      input.setFocus(nullptr, e.id);
      release(fruit);
      return true;
    }
  }
  return false;
}

void TreeStage::release(const std::shared_ptr<Fruit>& fruit) {
  eng::Vec2 d = dropPoint();
  // The drop area is a square, since each axis is tested alone. A distractor goes home even when
  // dropped right on the basket.
  if (fruit->isAnswer && fruit->slot > 0 && std::abs(fruit->x - d.x) <= kDropTolerance &&
      std::abs(fruit->y - d.y) <= kDropTolerance) {
    place(fruit);
    return;
  }
  // Keeps the release point for the distance test, apart from whatever the move home does to the
  // fruit's position.
  float fx = fruit->x, fy = fruit->y;
  fruit->moveTo(fruit->start.x, fruit->start.y);
  // A tap or a small slip returns quietly and is not counted as wrong.
  if (QelLibrary::distanceBetween(fx, fy, fruit->start.x, fruit->start.y) > kQuietReturn) {
    app().qel.playTryAgain();
    app().qel.playSound("spring");
    record("wrong");
  }
}

void TreeStage::place(const std::shared_ptr<Fruit>& fruit) {
  sparkle(fruit->x, fruit->y, kFruitSparkle);
  app().qel.playBonusSound();
  // Set before the loop below, which would otherwise find this fruit unplaced and never see the
  // basket as full.
  fruit->isPlaced = true;
  placed_->insert(fruit);
  fruit->moveCorrect(fruit->slotPoint.x, fruit->slotPoint.y, fruit->basketScale);
  record("correct");
  for (const auto& f : fruits_) {
    if (f->isAnswer && !f->isPlaced) return;
  }
  basketFull();
}

void TreeStage::basketFull() {
  accepting_ = false;
  cancelTimer(basketWait_);
  // With three baskets the count goes 0, 1, 2 and the third takes this branch, which ends the
  // stage instead of laying out more fruit.
  if (fullBaskets_ + 1 >= kBaskets) {
    fullBaskets_ = kBaskets;
    basketWait_ = after(kLastBasketMs, [this] {
      basketWait_ = 0;
      stageEnd();
    });
    return;
  }
  ++fullBaskets_;
  basketWait_ = after(kNextBasketMs, [this] {
    basketWait_ = 0;
    words_ = makeWordSet(*phrases_, app().qel, engine().service<eng::Random>());
    // Clears the old fruits, placed ones included, before the new words are hung; touches are let
    // in only after that.
    layOut();
    accepting_ = true;
  });
}

void TreeStage::stageEnd() {
  voices().play({kReadyClip});
  cancelTimer(handOverWait_);
  handOverWait_ = after(kHandOverMs, [this] {
    handOverWait_ = 0;
    PhaseEvent e{kLevelCompleted};
    // The fruit kind travels with the report so that the next stage can bake the matching pie.
    e.pieName = kind_;
    report(e);
  });
}

void TreeStage::sparkle(float x, float y, int count) {
  app().qel.createParticles(top_.get(), randomSparkle(engine().service<eng::Random>()), {}, count, x, y);
}

}  // namespace lumora::alliteration
