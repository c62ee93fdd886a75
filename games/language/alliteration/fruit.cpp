/*
 * Builds a fruit picture with a word fitted onto it and animates both through tweens that the
 * stage runs. Position, label scale and fruit scale each keep their own tween id, so moveCorrect()
 * can run all three at once, and a new move replaces only the move before it.
 */
#include "games/language/alliteration/fruit.h"

#include "app/App.h"
#include "engine/display/Display.h"
#include "games/common/GameStage.h"
#include "toolkit/qel.h"

namespace lumora::alliteration {

namespace {
constexpr float kLabelBorder = -2;
constexpr float kShrinkMargin = 50;
}  // namespace

Fruit::Fruit(GameStage& stage) : stageRaw_(&stage) {}

std::shared_ptr<Fruit> Fruit::make(GameStage& stage, const FruitKindLayout& kind, const std::string& text) {
  auto f = std::make_shared<Fruit>(stage);
  f->text = text;
  f->word = "alliteration/" + text;
  f->image_ = eng::newImage(f.get(), kind.fruit.path, kind.fruit.width, kind.fruit.height);
  f->xScale = f->yScale = kind.fruit.scale;
  f->allowedWidth_ = kind.fruitTextPrms.allowedWidth;
  f->label_ = stage.app().qel.makeCustomText(text, kAppFont, kLabelSize, kLabelBorder, "white");
  f->insert(f->label_);
  f->label_->x = kind.fruitTextPrms.x;
  f->label_->y = kind.fruitTextPrms.y;
  // Long words are scaled down to fit: with 200 allowed, a word 250 wide gets 200 / 250 = 0.8, and
  // one 150 wide stays at 1.
  float w = f->labelWidth();
  if (w > f->allowedWidth_) f->label_->xScale = f->label_->yScale = f->allowedWidth_ / w;
  return f;
}

float Fruit::labelWidth() const { return label_ ? label_->textWidth() : 0; }

void Fruit::moveTo(float x, float y) {
  stageRaw_->cancelTween(move_);
  eng::TweenOptions o;
  o.time = kMoveMs;
  move_ = stageRaw_->tweenTo(sharedAs<Fruit>(), {{"x", x}, {"y", y}}, o);
}

void Fruit::scaleTextDown() {
  float w = labelWidth();
  if (!label_ || w <= 0) return;
  float target = (allowedWidth_ - kShrinkMargin) / w;
  // This only shrinks: the 250-wide word goes from 0.8 to 150 / 250 = 0.6, while a 100-wide word
  // would get 1.5 and is left alone.
  if (target >= label_->xScale) return;
  stageRaw_->cancelTween(text_);
  eng::TweenOptions o;
  o.time = kScaleMs;
  text_ = stageRaw_->tweenTo(label_, {{"xScale", target}, {"yScale", target}}, o);
}

void Fruit::moveCorrect(float x, float y, float scale) {
  moveTo(x, y);
  scaleTextDown();
  stageRaw_->cancelTween(scale_);
  eng::TweenOptions o;
  o.time = kScaleMs;
  scale_ = stageRaw_->tweenTo(sharedAs<Fruit>(), {{"xScale", scale}, {"yScale", scale}}, o);
}

void Fruit::stop() {
  stageRaw_->cancelTween(move_);
  stageRaw_->cancelTween(text_);
  stageRaw_->cancelTween(scale_);
}

}  // namespace lumora::alliteration
