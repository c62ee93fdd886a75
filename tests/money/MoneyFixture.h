#pragma once
// The app at its menu, with helpers that play the money game as a child does: pieces dragged
// into baskets by the finger, store items and pay pieces tapped.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/ui.h"
#include "engine/display/Display.h"
#include "games/math/money/currency_selection.h"
#include "games/math/money/money.h"
#include "games/math/money/money_round_one.h"
#include "games/math/money/money_round_three.h"
#include "games/math/money/money_round_two.h"
#include "games/math/money/money_utilities.h"
#include "tests/games_common/GameFixture.h"

namespace lumora::test {

// The child's fingers on the money game, for any fixture of a running app (the coverage tour
// plays the game with them too).
struct MoneyFinger {
  explicit MoneyFinger(GameFixture& fixture) : fx(fixture) {}
  GameFixture& fx;

  void run(double ms) { fx.runUntil([] { return false; }, ms); }
  // Called at the moments worth a picture (a play-through takes screenshots there).
  std::function<void(const std::string&)> onMoment = [](const std::string&) {};

  static eng::Vec2 onScreen(const eng::DisplayObject& o) { return o.parent()->localToContent(o.x, o.y); }
  void dragTo(const eng::DisplayObject& o, eng::Vec2 to, double ms = 200) {
    eng::Vec2 from = onScreen(o);
    fx.driver->drag(from.x, from.y, to.x, to.y, ms);
  }
  static const money_ui::Basket* basketOf(const MoneyStage& s, const std::string& kind) {
    for (const auto& b : s.baskets())
      if (b->id == kind) return b.get();
    return nullptr;
  }
  // Drops a piece (dx, dy) from the centre of its own basket.
  void dropNear(const MoneyStage& s, const money_ui::Piece& p, float dx, float dy) {
    eng::Vec2 c = onScreen(*basketOf(s, p.row.img));
    dragTo(p, {c.x + dx, c.y + dy});
    run(300);
  }
  // Sorts every piece still lying out.
  void sortAll(const MoneyStage& s) {
    auto pieces = s.sortPieces();
    for (const auto& p : pieces) {
      if (!p->completed) dropNear(s, *p, 0, 0);
    }
  }
  // Taps a store item on its picture.
  void tapItem(const money_ui::StoreObject& o) {
    auto b = o.contentBounds();
    fx.driver->tap(b.center().x, b.yMin + 40);
  }
  void tapPiece(const money_ui::Piece& p) {
    auto c = p.contentBounds().center();
    fx.driver->tap(c.x, c.y);
  }
  void tapButton(const Button* b) {
    auto c = b->contentBounds().center();
    fx.driver->tap(c.x, c.y);
  }
  // Buys the next item of a store: taps the first one left and pays its price with the tray's
  // first pieces (they make the price).
  bool buyNext(MoneyStage& s) {
    if (!fx.runUntil([&] { return s.itemChoiceOpen(); }, 6000)) return false;
    onMoment("store");
    for (const auto& i : s.items()) {
      if (i->isHidden()) continue;
      tapItem(*i);
      break;
    }
    if (!s.paymentOpen() || !s.tray()) return false;
    run(600);
    onMoment("priced");
    for (const auto& p : s.tray()->pieces()) {
      if (!s.paymentOpen()) break;
      tapPiece(*p);
    }
    return amountsMatch(s.paid(), s.price());
  }
  // Plays a stage's sorting and its four purchases.
  bool playSortAndStore(MoneyStage& s) {
    if (!fx.runUntil([&] { return s.sorting(); }, 3000)) return false;
    onMoment("sorting");
    sortAll(s);
    for (int i = 0; i < MoneyStage::kStoreItems; ++i) {
      if (!buyNext(s)) return false;
    }
    return true;
  }
  // Plays the toy store and takes the budget's own toys, then Checkout.
  bool playRoundThree(MoneyRoundThree& s) {
    for (int i = 0; i < MoneyStage::kStoreItems; ++i) {
      if (!buyNext(s)) return false;
    }
    if (!fx.runUntil([&] { return s.budgetShoppingOpen(); }, 4000)) return false;
    onMoment("budget");
    takeBudget(s);
    onMoment("budget_taken");
    if (!s.checkoutButton() || !s.checkoutButton()->isVisible) return false;
    tapButton(s.checkoutButton());
    run(500);
    onMoment("checkout");
    return !s.budgetShoppingOpen();
  }
  // Takes toys whose prices make exactly the budget (some 3 or 4 of them do).
  bool takeBudget(MoneyRoundThree& s) {
    const auto& toys = s.budgetToys();
    long long target = toCents(s.budget());
    std::size_t n = toys.size();
    for (unsigned mask = 1; mask < (1u << n); ++mask) {
      long long sum = 0;
      for (std::size_t i = 0; i < n; ++i)
        if (mask & (1u << i)) sum += toCents(toys[i]->value);
      if (sum != target) continue;
      for (std::size_t i = 0; i < n; ++i)
        if (mask & (1u << i)) tapItem(*toys[i]);
      return true;
    }
    return false;
  }
  // The three stages of one game of a running money scene, to the last stage's Checkout.
  bool playGame(MoneyPlay& play) {
    if (!playSortAndStore(*play.roundOne())) return false;
    if (!fx.runUntil([&] { return play.stageNumber() == 2; }, 3000)) return false;
    if (!playSortAndStore(*play.roundTwo())) return false;
    if (!fx.runUntil([&] { return play.stageNumber() == 3; }, 3000)) return false;
    return playRoundThree(*play.roundThree());
  }
};

struct MoneyFixture : GameFixture, MoneyFinger {
  MoneyFixture() : MoneyFinger(static_cast<GameFixture&>(*this)) {}
  explicit MoneyFixture(const Options& o) : GameFixture(o), MoneyFinger(static_cast<GameFixture&>(*this)) {}
  using MoneyFinger::run;

  // ---- Stages on their own, over the menu, as the controller places them ----
  std::vector<PhaseEvent> reports;
  std::vector<bool> selections;  // every setCurrencySelection call
  StageParams params() {
    StageParams p;
    p.callback = [this](const PhaseEvent& e) { reports.push_back(e); };
    p.setCurrencySelection = [this](bool b) { selections.push_back(b); };
    return p;
  }
  template <class S>
  std::shared_ptr<S> place() {
    auto s = std::make_shared<S>(*app, params());
    s->x = static_cast<float>(app->screenMiddleX);
    s->y = static_cast<float>(app->screenMiddleY);
    engine().stage().insert(s);
    return s;
  }

  // ---- The game from its menu tile ----
  MoneyGame* g = nullptr;
  bool start() {
    if (!enter("money")) return false;
    g = game<MoneyGame>("money");
    return g != nullptr;
  }
  MoneyPlay* play() { return g->moneyPlay(); }
  MoneyRoundOne* one() { return play()->roundOne(); }
  MoneyRoundTwo* two() { return play()->roundTwo(); }
  MoneyRoundThree* three() { return play()->roundThree(); }
  long right() {
    auto r = results("money");
    return r.empty() ? 0 : r.back().first;
  }
  long wrong() {
    auto r = results("money");
    return r.empty() ? 0 : r.back().second;
  }
};

}  // namespace lumora::test

namespace lumora {
using test::MoneyFixture;
}  // namespace lumora
