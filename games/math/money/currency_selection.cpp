/*
 * Builds the currency overlay of the money game and runs its buttons. init lays out a cover, a
 * title, a button for each entry of moneyCurrencies and Cancel, all as children of one group that
 * starts hidden; show and hide then switch its visibility, so one overlay can be opened many
 * times. A choice travels from the button through storeCurrency to the caller's callback.
 */
#include "games/math/money/currency_selection.h"

#include <algorithm>
#include <cctype>

#include "app/App.h"
#include "app/ui.h"
#include "engine/display/Display.h"
#include "games/math/money/money_data.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {
constexpr float kCoverAlpha = 0.8f, kCoverBeyond = 200;
constexpr float kTitleSize = 48, kTitleBorder = 4, kTitleAbove = 150;
constexpr float kRowAbove = 50, kButtonStep = 220, kCancelBelow = 225;

std::string upper(std::string s) {
  // std::toupper is undefined for most negative values, so the lambda takes each byte as unsigned
  // char.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}
}  // namespace

std::shared_ptr<CurrencySelection> CurrencySelection::init(App& app, PhaseCallback callback) {
  auto o = std::make_shared<CurrencySelection>(app);
  o->name = "currency_overlay";
  o->callback_ = orNothing(std::move(callback));
  const float mx = static_cast<float>(app.screenMiddleX), my = static_cast<float>(app.screenMiddleY);
  auto cover = eng::newRect(o.get(), mx, my, static_cast<float>(app.screenWidth) + kCoverBeyond,
                            static_cast<float>(app.screenHeight) + kCoverBeyond);
  cover->setFillColor(0, 0, 0);
  cover->alpha = kCoverAlpha;
  cover->addEventListener("touch", app.catchTouch);
  cover->addEventListener("tap", app.catchTouch);

  auto title = app.qel.makeCustomText("Currency", kAppFont, kTitleSize, kTitleBorder, "white");
  o->insert(title);
  title->x = mx;
  title->y = my - kTitleAbove;

  // The group owns its buttons and they hold these handlers, so a shared pointer captured there
  // would keep the overlay alive for good.
  std::weak_ptr<CurrencySelection> weak = o;
  const auto& ids = moneyCurrencies();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    ButtonOptions b;
    b.defaultSrc = b.overSrc = "images/button_blue.png";
    b.defaultX = 181;
    b.defaultY = 94;
    // The over size is the default size divided by 1.05: 181 / 1.05 = 172.38.
    b.overX = 172.38f;
    b.overY = 89.52f;
    b.text = upper(ids[i]);
    b.font = kAppFont;
    b.size = 48;
    b.emboss = true;
    b.id = ids[i];
    std::string id = ids[i];
    b.onRelease = [weak, id](eng::TouchEvent&) {
      auto self = weak.lock();
      if (!self) return;
      // The id is stored before the callback runs, so a callback that calls readCurrency already
      // gets the new choice.
      storeCurrency(self->app_, id);
      self->callback_(PhaseEvent{"selected"});
      self->hide();
      self->app_.qel.playSound("pop");
    };
    auto button = app.ui.newButton(b);
    button->name = "currency_" + id;
    // Centres the row of five: i = 0 lies 440 left of the middle, i = 2 on it and i = 4 440 to the
    // right.
    button->x = mx + kButtonStep * (static_cast<float>(i + 1) - 3);
    button->y = my - kRowAbove;
    o->insert(button);
  }

  ButtonOptions c;
  c.defaultSrc = c.overSrc = "images/button_blue_long.png";
  c.defaultX = 288;
  c.defaultY = 94;
  c.overX = 274.29f;
  c.overY = 89.52f;
  c.text = "Cancel";
  c.font = kAppFont;
  c.size = 58;
  c.emboss = true;
  c.onRelease = [weak](eng::TouchEvent&) {
    auto self = weak.lock();
    if (!self) return;
    self->hide();
    self->app_.qel.playSound("pop");
  };
  auto cancel = app.ui.newButton(c);
  cancel->name = "currency_cancel";
  cancel->x = mx;
  cancel->y = my + kCancelBelow;
  o->insert(cancel);
  o->isVisible = false;
  return o;
}

void CurrencySelection::show() {
  app_.qel.playSound("pop");
  isVisible = true;
}

void CurrencySelection::hide() { isVisible = false; }

}  // namespace lumora
