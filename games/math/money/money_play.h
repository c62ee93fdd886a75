#pragma once
// The money game's play controller: three stages (coins and the candy store, notes and the
// sports store, the toy store and the budget), each standing at the middle of the screen,
// above them the options button and above that the currency overlay.
//
// The options button (top left) opens the overlay only while the stage playing allows it (it
// says so with setCurrencySelection as its parts start and finish). A choice that changes the
// currency reloads the stage now playing from its first part; the same currency changes
// nothing. Stages that have not started read the currency when they start.
#include <memory>
#include <string>

#include "games/common/GamePlay.h"

namespace lumora {

class Button;
class CurrencySelection;
class MoneyRoundOne;
class MoneyRoundTwo;
class MoneyRoundThree;

class MoneyPlay : public GamePlay {
 public:
  MoneyPlay(App& app, PhaseCallback callback);
  ~MoneyPlay() override;

  MoneyRoundOne* roundOne() const;
  MoneyRoundTwo* roundTwo() const;
  MoneyRoundThree* roundThree() const;
  CurrencySelection* overlay() const { return overlay_.get(); }
  Button* optionsButton() const { return options_.get(); }
  bool selectionAllowed() const { return state_->allowed; }
  // The currency read at build or at the last change.
  const std::string& currency() const { return currency_; }

 protected:
  void onStagesBuilt() override;

 private:
  struct State {
    bool allowed = true;
  };
  MoneyPlay(App& app, PhaseCallback callback, std::shared_ptr<State> state);
  void onSelected();

  std::shared_ptr<State> state_;
  std::string currency_;
  std::shared_ptr<eng::Group> buttonLayer_, overlayLayer_;
  std::shared_ptr<Button> options_;
  std::shared_ptr<CurrencySelection> overlay_;
};

}  // namespace lumora
