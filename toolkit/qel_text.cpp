// Outlined text: a face text with black copies behind it, and the banner that flies one in.
#include <cstdint>
#include <cmath>
#include <string>

#include "app/App.h"
#include "engine/core/Engine.h"
#include "engine/display/Display.h"
#include "engine/tween/Tween.h"
#include "toolkit/qel.h"

namespace lumora {

// Searches from the front child backwards, because makeCustomText leaves the coloured text in
// front of its black copies. Returns null when the group holds no text.
std::shared_ptr<eng::Text> CustomText::face() const {
  for (auto it = children().rbegin(); it != children().rend(); ++it)
    if (auto t = std::dynamic_pointer_cast<eng::Text>(*it)) return t;
  return nullptr;
}

// Listed from back to front, so in a group from makeCustomText the face comes last, after its
// black copies.
std::vector<std::shared_ptr<eng::Text>> CustomText::members() const {
  std::vector<std::shared_ptr<eng::Text>> out;
  for (const auto& c : children())
    if (auto t = std::dynamic_pointer_cast<eng::Text>(c)) out.push_back(t);
  return out;
}

// Measures the face only. The offset of the black copies is not added, and a group without text
// gives 0.
float CustomText::textWidth() const {
  auto f = face();
  return f ? f->width() : 0.f;
}

// Components from 0 to 255, kept apart from paletteColour: "blue" and "red" are different shades
// here. An unknown name gives white.
QelLibrary::Rgb QelLibrary::faceColour(std::string_view name) {
  if (name == "blue") return {97, 192, 235};
  if (name == "yellow") return {255, 216, 24};
  if (name == "orange") return {255, 127.5f, 0};
  if (name == "red") return {226, 73, 73};
  if (name == "green") return {114, 190, 125};
  if (name == "purple") return {244, 80, 242};
  return {255, 255, 255};
}

// The sign of border picks the style: above 1 gives one shadow copy down and to the right, below 0
// a ring of eight copies. No border, or one from 0 to 1, gives the face alone.
std::shared_ptr<CustomText> QelLibrary::makeCustomText(const std::string& text, const std::string& font,
                                                       float size, std::optional<float> border,
                                                       std::string_view colour) {
  auto group = std::make_shared<CustomText>();
  auto makeText = [&](float x, float y) {
    eng::TextOptions o;
    o.parent = group.get();
    o.text = text;
    o.font = font;
    o.fontSize = size;
    o.x = x;
    o.y = y;
    o.align = eng::TextAlign::Center;
    return eng::newText(o);
  };
  auto face = makeText(0, 0);
  Rgb c = faceColour(colour);
  face->setFillColor(c.r / 255.f, c.g / 255.f, c.b / 255.f, 1);

  float b = border.value_or(0);
  if (b > 1) {
    makeText(b, b)->setFillColor(0, 0, 0, 1);
  } else if (b < 0) {
    // A border of -2 puts copies at (-2, -2), (0, -2), (2, -2) and so on, all the way round the
    // face.
    float d = std::fabs(b);
    static const int kAround[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                      {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
    for (const auto& n : kAround) makeText(n[0] * d, n[1] * d)->setFillColor(0, 0, 0, 1);
  }
  // The copies were added after the face and would cover it. face() also relies on this order.
  face->toFront();
  return group;
}

// Changes the face and its black copies together, so the outline keeps matching the wording.
// Colours and offsets are not touched.
void QelLibrary::setCustomText(eng::Group& customText, const std::string& text) {
  for (const auto& c : customText.children())
    if (auto* t = dynamic_cast<eng::Text*>(c.get())) t->setText(text);
}

// Both tweens start at once, so holdMs counts from the call and includes the 350 ms fly-in. With
// 2000 the banner arrives at 350, starts to fade at 2000 and is parked at 2350.
void QelLibrary::doCongratsText(const std::shared_ptr<CustomText>& customText, const std::string& text,
                                float fromY, float toY, double holdMs) {
  if (!customText) return;
  auto& tweens = engine().tweens();
  // A banner shown again before the last showing has faded starts afresh: the old fade must
  // not dim (or park) the new wording.
  std::string tag = "qel.congrats." + std::to_string(reinterpret_cast<std::uintptr_t>(customText.get()));
  // The tag is built from the banner's address, so only this banner's tweens are cancelled and
  // others carry on.
  tweens.cancelTag(tag);

  // The previous showing ended with alpha at 0, so without this a reused banner would stay
  // invisible.
  customText->alpha = 1;
  customText->toFront();
  setCustomText(*customText, text);
  customText->x = static_cast<float>(app_.screenMiddleX);
  customText->y = fromY;

  eng::TweenOptions in;
  in.time = 350;
  in.easing = eng::Easing::outBack;
  in.tag = tag;
  tweens.to(customText, {{"y", toY}}, in);

  std::weak_ptr<CustomText> weak = customText;
  float parkedY = static_cast<float>(app_.screenTop - 500);
  eng::TweenOptions out;
  out.time = 350;
  out.delay = holdMs;
  out.easing = eng::Easing::outQuad;
  out.tag = tag;
  out.onComplete = [weak, parkedY] {
    // The banner is only moved out of view, not removed, so the same object can be shown again.
    if (auto g = weak.lock()) g->y = parkedY;
  };
  tweens.to(customText, {{"alpha", 0}}, out);
}

}  // namespace lumora
