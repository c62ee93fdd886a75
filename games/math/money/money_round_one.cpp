/*
 * Sets up stage one: a coin sorting round, then a candy store paid with coins. Each start method
 * fills a setup record and hands it to the MoneyStage builders, which run the play and come back
 * through startSecondRound and storeDone. The basket names already shown are kept for the stage's
 * lifetime, so a reload can prefer other coins.
 */
#include "games/math/money/money_round_one.h"

#include <algorithm>

#include "app/App.h"
#include "games/math/money/money_utilities.h"
#include "toolkit/qel.h"

namespace lumora {

std::vector<CurrencyPiece> chooseBasketKinds(const std::vector<CurrencyPiece>& shuffled, std::vector<std::string>& used,
                                             std::size_t count) {
  auto isUsed = [&](const CurrencyPiece& p) { return std::find(used.begin(), used.end(), p.name) != used.end(); };
  std::vector<CurrencyPiece> fresh, shown;
  for (const auto& p : shuffled) (isUsed(p) ? shown : fresh).push_back(p);
  std::vector<CurrencyPiece> out;
  // Three cases take one plain run of the list: nothing shown yet, nothing new left, or enough new
  // names. With 6 kinds, 4 of them used and count 4, fresh holds 2, so this is skipped and the
  // result is those 2 followed by 2 shown ones.
  if (used.empty() || fresh.empty() || fresh.size() >= count) {
    const auto& from = (!used.empty() && fresh.size() >= count) ? fresh : shuffled;
    for (std::size_t i = 0; i < from.size() && out.size() < count; ++i) {
      out.push_back(from[i]);
      if (!isUsed(from[i])) used.push_back(from[i].name);
    }
    return out;
  }
  // A few new names: all of them, then the first shown ones.
  for (const auto& p : fresh) {
    out.push_back(p);
    used.push_back(p.name);
  }
  for (std::size_t i = 0; i < shown.size() && out.size() < count; ++i) out.push_back(shown[i]);
  return out;
}

MoneyRoundOne::MoneyRoundOne(App& app, StageParams params)
    : MoneyStage(app, std::move(params), "images/bg/money_bank.jpg", true) {}

void MoneyRoundOne::startFirstRound() {
  setCurrencySelection(true);
  // A copy, because the shuffle must not reorder the shared currency table.
  std::vector<CurrencyPiece> coins = currencyNow().coins;
  app().qel.shuffle(coins);
  SortSetup s;
  s.kinds = chooseBasketKinds(coins, usedNames_, kBaskets);
  s.pieces = kSortedCoins;
  s.perRow = 5;
  s.pieceGap = 40;
  s.basketScale = 1.3f;
  s.basketGap = 26;
  s.intro = "drop_coin_intro";
  buildSorting(s);
}

void MoneyRoundOne::startSecondRound() {
  setCurrencySelection(true);
  StoreSetup s;
  s.items = &storesData().candyStore;
  s.kind = kCoins;
  s.background = "images/bg/money_icecream.jpg";
  s.welcome = {"welcome_to_candystore", "tap_item_to_purchase"};
  s.praiseMs = kPraiseMs;
  s.trayY = 0;
  s.blockAtLast = true;
  buildStore(s);
}

void MoneyRoundOne::storeDone() {
  // False keeps the item choice closed, so no fifth purchase can start while the level ends.
  hideItemAndCurrency(false);
  report(PhaseEvent{kLevelCompleted});
}

}  // namespace lumora
