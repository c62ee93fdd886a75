#pragma once
// The money game's currency overlay: a dark cover that swallows every touch, the title
// "Currency", one button per currency (USD, EURO, GBP, CAD, AUD) and Cancel. A currency button
// stores its id as the current child's "money_currency", calls back "selected", hides the
// overlay and plays pop; Cancel hides it and plays pop. It marks no current choice and keeps
// no back-key closer; the stage beneath plays on while it is open.
//
// Names (tests and scripts): "currency_overlay", "currency_usd" .. "currency_aud",
// "currency_cancel".
#include <memory>

#include "engine/display/Group.h"
#include "games/common/GameStage.h"

namespace lumora {

class App;

class CurrencySelection : public eng::Group {
 public:
  static std::shared_ptr<CurrencySelection> init(App& app, PhaseCallback callback);
  void show();
  void hide();
  bool shown() const { return isVisible; }

  explicit CurrencySelection(App& app) : app_(app) {}

 private:
  App& app_;
  PhaseCallback callback_;
};

}  // namespace lumora
