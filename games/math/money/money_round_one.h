#pragma once
// Stage one of the money game: the child sorts 10 coins of the chosen currency into 4 baskets
// labelled with the coins' names, then buys 4 sweets in the candy store, paying each price
// exactly with coins. The stage reports "level_completed" 2400 ms after the fourth payment
// (1400 ms to the praise, 1000 ms more).
//
// The four basket kinds: the currency's coins shuffled; after a reload the names this stage
// has not shown yet come first (so usd, with four coins, always shows all four).
#include <string>
#include <vector>

#include "games/math/money/money_stage.h"

namespace lumora {

class MoneyRoundOne : public MoneyStage {
 public:
  static constexpr double kPraiseMs = 1400;
  static constexpr std::size_t kBaskets = 4, kSortedCoins = 10;

  MoneyRoundOne(App& app, StageParams params);
  void startFirstRound() override;
  void startSecondRound() override;
  const std::vector<std::string>& usedBasketNames() const { return usedNames_; }

 protected:
  void storeDone() override;

 private:
  std::vector<std::string> usedNames_;
};

// The kinds for the baskets from a shuffled list of a currency's pieces, preferring names not
// in `used` (which gains the names newly shown).
std::vector<CurrencyPiece> chooseBasketKinds(const std::vector<CurrencyPiece>& shuffled, std::vector<std::string>& used,
                                             std::size_t count);

}  // namespace lumora
