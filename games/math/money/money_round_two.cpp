/*
 * Sets up stage two: sorting notes into one basket per kind, then a sports store paid with notes.
 * As in stage one, the MoneyStage builders do the work and call startSecondRound and storeDone
 * when a part is finished.
 */
#include "games/math/money/money_round_two.h"

#include "app/App.h"
#include "games/math/money/money_utilities.h"
#include "toolkit/qel.h"

namespace lumora {

MoneyRoundTwo::MoneyRoundTwo(App& app, StageParams params)
    : MoneyStage(app, std::move(params), "images/bg/money_bank.jpg", true) {}

void MoneyRoundTwo::startFirstRound() {
  setCurrencySelection(true);
  std::vector<CurrencyPiece> notes = currencyNow().paper;
  app().qel.shuffle(notes);
  SortSetup s;
  // The size is read before notes is moved away below. Four kinds get scale 1.3 and, from the gap
  // rule, 39 between baskets; six get 1 and 30; other counts get 0.8 and 24.
  s.basketScale = notes.size() == 4 ? 1.3f : notes.size() == 6 ? 1.f : 0.8f;
  s.kinds = std::move(notes);
  s.pieces = kNotes;
  s.perRow = 4;
  s.pieceGap = 20;
  s.basketGap = 30 * s.basketScale;
  s.intro = "drop_note_intro";
  buildSorting(s);
}

void MoneyRoundTwo::startSecondRound() {
  setCurrencySelection(true);
  StoreSetup s;
  s.items = &storesData().sportStore;
  s.kind = kPaper;
  s.background = "images/bg/money_icecream.jpg";
  s.welcome = {"welcome_to_sports_store", "tap_item_to_purchase"};
  s.praiseMs = kPraiseMs;
  s.trayY = 0;
  s.blockAtLast = true;
  buildStore(s);
}

void MoneyRoundTwo::storeDone() {
  hideItemAndCurrency(false);
  report(PhaseEvent{kLevelCompleted});
}

}  // namespace lumora
