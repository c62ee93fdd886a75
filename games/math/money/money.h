#pragma once
// The money game (scene "money"). One game is three stages run by the money controller:
// sorting coins then buying sweets with coins; sorting notes then buying sports things with
// notes; buying toys with coins and notes, then shopping to a budget. The currency is the
// child's choice of five (options button, top left).
//
// Results: "correct" for every piece sorted, every exact payment and Checkout; "wrong" for a
// piece dropped more than 100 from where it lay away from its basket and for every release of
// Reset. A finished game gives 3 experience points and the win effects, and 5000 ms later
// nextGame() (every call counts a lesson-plan play; the first game, started by the controller,
// counts none).
#include <memory>
#include <string>

#include "games/common/GamePlayScene.h"
#include "games/math/money/money_play.h"

namespace lumora {

class MoneyGame : public GamePlayScene {
 public:
  static constexpr const char* kKey = "money";
  static constexpr double kPoints = 3;

  explicit MoneyGame(App& app);
  ~MoneyGame() override;
  static void registerScene(App& app);

  MoneyPlay* moneyPlay() const;

 protected:
  std::shared_ptr<GamePlay> makePlay(PhaseCallback callback) override;
  std::string backgroundImage() const override { return "images/bg/wood2.jpg"; }
};

}  // namespace lumora
