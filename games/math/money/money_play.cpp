/*
 * Builds the three money stages and puts an options button and a currency overlay over them. The
 * stages write the "may the currency change" flag through a callback and the button reads it on
 * release, both by way of a small shared State that exists before the base class is built. When
 * the overlay reports a selection, the stored currency is read again and, if it differs, the
 * current stage is reloaded.
 */
#include "games/math/money/money_play.h"

#include "app/App.h"
#include "app/ui.h"
#include "engine/display/Display.h"
#include "games/math/money/currency_selection.h"
#include "games/math/money/money_data.h"
#include "games/math/money/money_round_one.h"
#include "games/math/money/money_round_three.h"
#include "games/math/money/money_round_two.h"

namespace lumora {

namespace {
constexpr float kOptionsSide = 100, kOptionsPressed = 98, kOptionsX = 60, kOptionsY = 74;

GamePlaySetup setupFor(App& app, PhaseCallback callback, const std::shared_ptr<bool>& allowed) {
  GamePlaySetup s;
  s.callback = std::move(callback);
  s.stages = {stageOf<MoneyRoundOne>(app), stageOf<MoneyRoundTwo>(app), stageOf<MoneyRoundThree>(app)};
  s.stagesAtScreenCentre = true;
  s.levelEndMs = 1000;
  // The setup holds the flag weakly, so a stage calling this after the controller is gone changes
  // nothing.
  std::weak_ptr<bool> weak = allowed;
  s.setCurrencySelection = [weak](bool flag) {
    if (auto a = weak.lock()) *a = flag;
  };
  return s;
}
}  // namespace

MoneyPlay::MoneyPlay(App& app, PhaseCallback callback) : MoneyPlay(app, std::move(callback), std::make_shared<State>()) {}

// The base is initialised first, so state is still valid when setupFor takes its pointer to
// allowed; the move into state_ follows. That pointer shares ownership with the whole State.
MoneyPlay::MoneyPlay(App& app, PhaseCallback callback, std::shared_ptr<State> state)
    : GamePlay(app, setupFor(app, std::move(callback), std::shared_ptr<bool>(state, &state->allowed))),
      state_(std::move(state)) {
  currency_ = readCurrency(app);
  buttonLayer_ = eng::newGroup(this);
  overlayLayer_ = eng::newGroup(this);

  ButtonOptions o;
  o.defaultSrc = o.overSrc = "images/options.png";
  o.defaultX = o.defaultY = kOptionsSide;
  o.overX = o.overY = kOptionsPressed;
  std::weak_ptr<State> weak = state_;
  o.onRelease = [this, weak](eng::TouchEvent&) {
    auto s = weak.lock();
    if (s && s->allowed && overlay_) overlay_->show();
  };
  options_ = app.ui.newButton(o);
  options_->name = "money_options";
  options_->x = static_cast<float>(app.screenLeft) + kOptionsX;
  options_->y = static_cast<float>(app.screenTop) + kOptionsY;
  buttonLayer_->insert(options_);

  // The weak State tells whether this controller still exists, since the raw this in the capture
  // cannot.
  overlay_ = CurrencySelection::init(app, [this, weak](const PhaseEvent& e) {
    if (weak.lock() && e.is("selected")) onSelected();
  });
  overlayLayer_->insert(overlay_);
}

MoneyPlay::~MoneyPlay() = default;

void MoneyPlay::onStagesBuilt() {
  // The stages of a new build were inserted on top: the button and the overlay go above them.
  if (buttonLayer_) buttonLayer_->toFront();
  if (overlayLayer_) overlayLayer_->toFront();
}

// The id is compared after readCurrency has cleaned it, so choosing the current currency again
// does not throw away the child's progress.
void MoneyPlay::onSelected() {
  std::string id = readCurrency(app());
  if (id == currency_) return;
  currency_ = id;
  if (GameStage* s = stage(stageNumber())) s->reload();
}

// The cast gives null when the stage is absent or of another type, so callers must check.
MoneyRoundOne* MoneyPlay::roundOne() const { return dynamic_cast<MoneyRoundOne*>(stage(1)); }
MoneyRoundTwo* MoneyPlay::roundTwo() const { return dynamic_cast<MoneyRoundTwo*>(stage(2)); }
MoneyRoundThree* MoneyPlay::roundThree() const { return dynamic_cast<MoneyRoundThree*>(stage(3)); }

}  // namespace lumora
