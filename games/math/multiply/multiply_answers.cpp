/*
 * Builds the display pieces of a times-tables question and starts their entrance tweens. The
 * objects are returned to the calling scene, which has to remove them when the question ends.
 * Texts are inserted into the given parent here, but an answer button is returned without a
 * position or an explicit insert, so the caller does both.
 */
#include "games/math/multiply/multiply_answers.h"

#include "app/ui.h"
#include "engine/display/Display.h"
#include "games/common/GameScene.h"
#include "toolkit/qel.h"

namespace lumora::multiply {

namespace {

using eng::Easing;

// The pressed size is about 0.952 of the resting size on both axes (172.38 / 181, 89.52 / 94), so
// the button shrinks without distortion.
constexpr float kBorder = 8, kAnswerW = 181, kAnswerH = 94, kAnswerPressedW = 172.38f, kAnswerPressedH = 89.52f;
constexpr float kAnswerText = 80, kPraiseSize = 118;

}  // namespace

std::shared_ptr<CustomText> equationText(GameScene& scene, eng::Group& parent, const std::string& text, float size,
                                         float x, float y) {
  auto t = scene.app().qel.makeCustomText(text, kAppFont, size, kBorder);
  t->x = x;
  t->y = y;
  parent.insert(t);
  scene.tweenFrom(t, {{"xScale", 0.01f}, {"yScale", 0.01f}}, {.time = 400, .easing = Easing::outBack});
  return t;
}

std::shared_ptr<Button> answerButton(GameScene& scene, int value, std::function<void()> onRelease) {
  ButtonOptions o;
  // Both states use one picture, so a press shows only through the change of size.
  o.defaultSrc = o.overSrc = "images/button_blue.png";
  o.defaultX = kAnswerW;
  o.defaultY = kAnswerH;
  o.overX = kAnswerPressedW;
  o.overY = kAnswerPressedH;
  o.text = std::to_string(value);
  o.font = kAppFont;
  o.size = kAnswerText;
  o.emboss = true;
  // The button keeps the callback; an empty one would throw std::bad_function_call on release.
  o.onRelease = [fn = std::move(onRelease)](eng::TouchEvent&) { fn(); };
  return scene.app().ui.newButton(o);
}

std::shared_ptr<CustomText> flyProduct(GameScene& scene, eng::Group& parent, const eng::DisplayObject& from, int value) {
  App& app = scene.app();
  auto product = app.qel.makeCustomText(std::to_string(value), kAppFont, kNumberSize, kBorder);
  product->name = "product";
  // The position is copied without conversion, so `from` and `parent` must share one coordinate
  // space.
  product->x = from.x;
  product->y = from.y;
  product->xScale = product->yScale = 0.45f;
  parent.insert(product);
  float resultX = static_cast<float>(app.screenMiddleX) + kResultDx;
  float rowY = static_cast<float>(app.screenMiddleY) - kRowAbove;
  scene.tweenTo(product, {{"x", resultX}, {"y", rowY}, {"xScale", 1}, {"yScale", 1}},
                {.time = 500, .delay = 100, .easing = Easing::outBack});
  return product;
}

std::shared_ptr<CustomText> risePraise(GameScene& scene, eng::Group& parent) {
  App& app = scene.app();
  // One call both plays the clip and gives its text; a second call could pick another praise.
  auto caption = app.qel.makeCustomText(app.qel.playCongrats(), kAppFont, kPraiseSize, 4);
  caption->name = "praiseCaption";
  caption->x = static_cast<float>(app.screenMiddleX);
  caption->y = static_cast<float>(app.screenBottom + 200);
  parent.insert(caption);
  scene.tweenTo(caption, {{"y", static_cast<float>(app.screenBottom - 80)}}, {.time = 600, .easing = Easing::outBack});
  return caption;
}

}  // namespace lumora::multiply
