/*
 * Runs the question loop of a times-tables scene: build a question, wait for the right tap, reward
 * it, and schedule the next one. Starting a round clears the previous objects, draws new factors,
 * queues the voices and lays out numbers, pictures, dots and buttons with staggered tweens. A tap
 * reaches pickAnswer, which hides a wrong button or hands over to award, and that sets the time of
 * the next round. Whatever a question puts on screen must go into items_, since clearing works
 * from that list.
 */
#include "games/math/multiply/multiply_scene.h"

#include <algorithm>

#include "app/ui.h"
#include "engine/data/Random.h"
#include "engine/display/Display.h"
#include "engine/timer/Timer.h"
#include "games/math/multiply/multiply_answers.h"
#include "games/math/multiply/multiply_art.h"
#include "games/math/multiply/multiply_model.h"
#include "toolkit/owl_furniture.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {

using eng::Easing;

constexpr float kPictureSize = 300, kDotSize = 50, kPictureStartScale = 0.2f, kDotStartScale = 0.5f;

}  // namespace

MultiplyGame::MultiplyGame(App& app) : GameScene(app, kKey, NextGameForm::None) {}

MultiplyGame::~MultiplyGame() = default;

void MultiplyGame::registerScene(App& app) {
  installMultiplyArt();
  // The factory keeps a reference to the app, which must outlive the registration.
  GameScene::registerGame(app, kKey, [&app] { return std::make_shared<MultiplyGame>(app); });
}

// ---- Scene hooks ----

void MultiplyGame::onShowWill() {
  layBackground();
  owl_ = layOwlAndBranch();
}

void MultiplyGame::onShowDid() {
  nextGame();  // the first question; it counts one play of a running lesson plan
  makeExitUI();
}

// Without this the example could still be spoken after the scene is left.
void MultiplyGame::onHideWill() { cancelTimer(exampleTimer_); }

bool MultiplyGame::examplePending() const {
  return exampleTimer_ != 0 && engine().timers().isActive(exampleTimer_);
}

// ---- Questions ----

void MultiplyGame::clearQuestion() {
  for (auto& item : items_) {
    // Tweens are cancelled before the removal, so none goes on moving an object that has left the
    // display.
    engine().tweens().cancelObject(item.get());
    item->removeSelf();
  }
  items_.clear();
  pictures_.clear();
  dots_.clear();
  answers_.clear();
}

std::shared_ptr<CustomText> MultiplyGame::bigNumber(const std::string& text, float size, float x) {
  auto t = multiply::equationText(*this, *view(), text, size, x, static_cast<float>(app().screenMiddleY) - multiply::kRowAbove);
  items_.push_back(t);
  return t;
}

void MultiplyGame::startNextRound(const NextGameArgs&) {
  clearQuestion();
  // The timer's callback reads the members when it fires, so a leftover one would speak the new
  // factors too early.
  cancelTimer(exampleTimer_);
  answered_ = false;
  auto& random = engine().service<eng::Random>();
  // The bounds 0 and 6 are the first and last index of the seven objects and must change with that
  // list.
  object_ = std::string(multiply::objects()[static_cast<std::size_t>(random.random(0, 6))]);
  a_ = static_cast<int>(random.random(1, multiply::kMaxFactor));
  b_ = static_cast<int>(random.random(1, multiply::kMaxFactor));
  // A copy serves the whole round, because first_ changes only once the example is spoken or the
  // right answer is picked.
  bool first = first_;

  app().qel.sayWords(multiply::questionVoices(first, a_, b_));
  // The first question has one more clip, so its example waits longer. In both cases the dots have
  // landed by then: 2500 + 500 is before 3500, and 2050 + 500 before 2750.
  exampleTimer_ = after(first ? 3500 : 2750, [this] {
    exampleTimer_ = 0;
    first_ = false;
    app().qel.sayWords(multiply::exampleVoices(object_, a_, b_));
  });

  float mx = static_cast<float>(app().screenMiddleX), my = static_cast<float>(app().screenMiddleY);
  auto numberA = bigNumber(std::to_string(a_), multiply::kNumberSize, mx - 360);
  numberA->name = "factorA";
  bigNumber("x", multiply::kTimesSize, mx - 180);
  auto numberB = bigNumber(std::to_string(b_), multiply::kNumberSize, mx);
  numberB->name = "factorB";
  bigNumber("=", multiply::kNumberSize, mx + 180);

  // The pictures fly out of the A, then the dots out of the B onto every picture.
  auto places = multiply::picturePlaces(a_, mx - 50, my + 100);
  double pictureAt = first ? 1000 : 550, dotsAt = first ? 2500 : 2050;
  std::string picturePath = "images/multiply/" + object_ + ".png", dotPath = "images/multiply/" + object_ + "_dot.png";
  for (std::size_t i = 0; i < places.size(); ++i) {
    auto p = eng::newImage(view(), picturePath, kPictureSize, kPictureSize);
    p->name = "picture" + std::to_string(i + 1);
    // Only the number's scale is being tweened, so its position is already final here.
    p->x = numberA->x;
    p->y = numberA->y;
    p->xScale = p->yScale = kPictureStartScale;
    items_.push_back(p);
    pictures_.push_back(p);
    const auto& to = places[i];
    tweenTo(p, {{"x", to.x}, {"y", to.y}, {"xScale", to.scale}, {"yScale", to.scale}},
            {.time = 500, .delay = pictureAt, .easing = Easing::outBack});
  }
  int n = 0;
  for (const auto& picture : places) {
    // Dots aim at the picture's target place, not at the image, which is still waiting on the A.
    // Numbering runs on across pictures: for 3 x 4 the second picture has dot5 to dot8.
    for (const auto& to : multiply::dotPlaces(b_, picture, object_)) {
      auto d = eng::newImage(view(), dotPath, kDotSize, kDotSize);
      d->name = "dot" + std::to_string(++n);
      d->x = numberB->x;
      d->y = numberB->y;
      d->xScale = d->yScale = kDotStartScale;
      items_.push_back(d);
      dots_.push_back(d);
      tweenFrom(d, {{"alpha", 0}}, {.time = 500});
      tweenTo(d, {{"x", to.x}, {"y", to.y}, {"xScale", to.scale}, {"yScale", to.scale}},
              {.time = 500, .delay = dotsAt, .easing = Easing::outBack});
    }
  }

  auto values = multiply::drawAnswers(random, a_, b_);
  // Slots are steps of 125 centred 125 below the middle, so the buttons stand from 62.5 above it
  // to 312.5 below, with gaps of 31 between their heights of 94.
  std::vector<float> slots = {-1.5f, -0.5f, 0.5f, 1.5f};
  app().qel.shuffle(slots);
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The captured i is the index in answers_, not the row on screen; only the slots are shuffled.
    auto b = multiply::answerButton(*this, values[i], [this, i] { pickAnswer(i); });
    b->name = "answer" + std::to_string(i + 1);
    b->x = static_cast<float>(app().screenRight) - 170;
    b->y = my + 125 * slots[i] + 125;
    b->alpha = 0;
    view()->insert(b);
    tweenTo(b, {{"alpha", 1}}, {.time = 500, .delay = 1000});
    items_.push_back(b);
    // drawAnswers puts the product first, so index 0 marks the right answer.
    answers_.push_back({b, values[i], i == 0});
  }
  // New objects are inserted above the exit controls, which would end up covered. In the first
  // round they may not exist yet, as onShowDid makes them after nextGame.
  if (exitUI()) exitUI()->toFront();
}

void MultiplyGame::pickAnswer(std::size_t index) {
  if (!isActive() || answered_ || index >= answers_.size()) return;
  Answer& chosen = answers_[index];
  // A hidden button was already tried, so it cannot count as wrong twice.
  if (!chosen.button->isVisible) return;
  if (!chosen.right) {
    // answered_ and the example timer stay as they are, so the child can keep trying and still
    // hears the example.
    chosen.button->isVisible = false;
    playSound("spring");
    app().qel.statsAdd(kKey, "wrong");
    return;
  }
  app().qel.stopSFX();
  cancelTimer(exampleTimer_);
  // The cancelled timer can no longer clear this flag, so a quick right answer has to do it.
  first_ = false;
  for (auto& a : answers_) a.button->isVisible = false;
  // Hiding the button leaves its position intact, so the product can still start from there.
  items_.push_back(multiply::flyProduct(*this, *view(), *chosen.button, chosen.value));
  app().qel.sayWords({"numbers/" + std::to_string(chosen.value)});
  award();
  app().qel.statsAdd(kKey, "correct");
}

void MultiplyGame::award() {
  if (!isActive()) return;
  // Set before any delay, so further taps are ignored until the next round resets it.
  answered_ = true;
  app().qel.addExp(1);
  app().qel.doOwlWin(owl_);
  after(750, [this] { items_.push_back(multiply::risePraise(*this, *view())); });
  // One win in three gets the big effects. The 7000 ms start only inside the 850 ms callback, so
  // the next question comes after about 7850 ms instead of 2750.
  if (engine().service<eng::Random>().random(1, 3) == 1) {
    after(850, [this] {
      app().qel.doWinEffects(*view());
      nextGameAfter(7000);
    });
  } else {
    nextGameAfter(2750);
  }
}

}  // namespace lumora
