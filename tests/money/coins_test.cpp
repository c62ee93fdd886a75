// Stage one in the game: the coin baskets, the drag of a coin, the candy store opening, the
// buying of a sweet, Reset, and the stage's report.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "MoneyFixture.h"

namespace lumora {
namespace {

// Plays stage one with a simulated finger and reads the outcome from the stage and from the
// recorded right and wrong counts. The path is fixed: ten coins are sorted, the store opens after
// a pause, a sweet is chosen and paid from the tray, and the fourth purchase leads to stage two.
// Apart from the direct test of chooseBasketKinds, each test opens the game in a fixture of its
// own, and StoreOpen starts the later ones at the open store. Many steps happen only after a
// delay, so the waits between actions are part of what is tested.
std::set<std::string> basketNames(const MoneyStage& s) {
  std::set<std::string> names;
  for (const auto& b : s.baskets()) names.insert(b->label->face()->text());
  return names;
}

TEST(MoneyCoins, UsdShowsItsFourCoinsEachOneToFourTimesAmongTen) {
  MoneyFixture f;
  ASSERT_TRUE(f.start());
  MoneyRoundOne& s = *f.one();
  for (int build = 0; build < 5; ++build) {
    SCOPED_TRACE(build);
    EXPECT_EQ(basketNames(s), (std::set<std::string>{"25 Cents", "10 Cents", "5 Cents", "1 Cent"}));
    ASSERT_EQ(s.sortPieces().size(), 10u);
    std::map<std::string, int> count;
    for (const auto& p : s.sortPieces()) ++count[p->row.img];
    // Four kinds with one to four pieces each must still add up to ten, for example 4 + 3 + 2 + 1.
    ASSERT_EQ(count.size(), 4u);
    for (const auto& [kind, n] : count) {
      EXPECT_GE(n, 1) << kind;
      EXPECT_LE(n, 4) << kind;
    }
    // Pieces above the baskets, baskets along the bottom.
    EXPECT_LT(f.onScreen(*s.sortPieces()[0]).y, f.app->screenMiddleY);
    EXPECT_GT(f.onScreen(*s.baskets()[0]).y, f.app->screenBottom - 100);
    // Reloading at the end of the pass lets the first pass check the stage just as the game opened
    // it.
    s.reload();
  }
  EXPECT_EQ(s.said().front(), "drop_coin_intro");
}

TEST(MoneyCoins, BasketKindsPreferNamesNotShownYet) {
  auto kinds = [](std::initializer_list<const char*> names) {
    std::vector<CurrencyPiece> out;
    for (const char* n : names) {
      CurrencyPiece p;
      p.name = n;
      p.img = n;
      out.push_back(p);
    }
    return out;
  };
  auto namesOf = [](const std::vector<CurrencyPiece>& v) {
    std::vector<std::string> out;
    for (const auto& p : v) out.push_back(p.name);
    return out;
  };
  struct Case {
    std::vector<std::string> used;
    std::vector<std::string> pick, usedAfter;
  };
  const auto shuffled = kinds({"a", "b", "c", "d", "e", "f", "g", "h"});
  // In the third row only f and h are unused, so they are picked first and a and b fill the
  // remaining two places from the front of the list. Only f and h are then added to the used
  // names, since a and b are already there.
  const Case cases[] = {
      {{}, {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
      {{"a", "b", "c", "d"}, {"e", "f", "g", "h"}, {"a", "b", "c", "d", "e", "f", "g", "h"}},
      {{"a", "b", "c", "d", "e", "g"}, {"f", "h", "a", "b"}, {"a", "b", "c", "d", "e", "g", "f", "h"}},
      {{"a", "b", "c", "d", "e", "f", "g", "h"}, {"a", "b", "c", "d"}, {"a", "b", "c", "d", "e", "f", "g", "h"}},
  };
  for (const Case& c : cases) {
    // A copy, because chooseBasketKinds adds the names it picks to this list.
    std::vector<std::string> used = c.used;
    EXPECT_EQ(namesOf(chooseBasketKinds(shuffled, used, 4)), c.pick);
    EXPECT_EQ(used, c.usedAfter);
  }
}

TEST(MoneyCoins, AReloadInEuroShowsTheOtherFourCoinsFirst) {
  MoneyFixture f;
  f.setChild("money_currency", "euro");
  ASSERT_TRUE(f.start());
  MoneyRoundOne& s = *f.one();
  auto first = basketNames(s);
  s.reload();
  auto second = basketNames(s);
  EXPECT_EQ(first.size(), 4u);
  // The first build noted its four names as used, so the second has to take four others; together
  // they are the eight checked below.
  for (const auto& n : second) EXPECT_EQ(first.count(n), 0u) << n;
  EXPECT_EQ(s.usedBasketNames().size(), 8u);
}

TEST(MoneyCoins, ADropCountsOnlyWithinEightyOfItsOwnBasketOnBothAxes) {
  struct Case {
    float dx, dy;
    bool counts;
  };
  // The limit is strict and holds for each axis by itself: (-79, 79) counts although it is about
  // 112 away in a straight line, while (-80, -20), only about 82 away, fails on x.
  const Case cases[] = {{0, 0, true},     {79, 0, true},  {0, -79, true}, {-79, 79, true},
                        {80, 0, false},   {0, 80, false}, {-80, -20, false}};
  MoneyFixture f;
  ASSERT_TRUE(f.start());
  MoneyRoundOne& s = *f.one();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    // Each case gets fresh pieces, so a coin sorted in the case before cannot affect this one.
    s.reload();
    auto p = s.sortPieces()[0];
    f.dropNear(s, *p, c.dx, c.dy);
    EXPECT_EQ(p->completed, c.counts);
    EXPECT_FLOAT_EQ(p->alpha, c.counts ? 0.f : 1.f);
    if (!c.counts) {
      // A missed coin is back at its start by now, because dropNear runs 300 ms after letting go.
      EXPECT_NEAR(p->x, p->start.x, 0.01);
      EXPECT_NEAR(p->y, p->start.y, 0.01);
    }
  }
  // A basket of another kind takes nothing, however close.
  s.reload();
  auto p = s.sortPieces()[0];
  for (const auto& b : s.baskets()) {
    if (b->id == p->row.img) continue;
    f.dragTo(*p, f.onScreen(*b));
    f.run(300);
    EXPECT_FALSE(p->completed);
  }
}

TEST(MoneyCoins, OnlyADropFarFromItsPlaceCountsWrong) {
  MoneyFixture f;
  ASSERT_TRUE(f.start());
  MoneyRoundOne& s = *f.one();
  auto p = s.sortPieces()[0];
  // Taken once, before any drag. The coin returns here after each miss, so both distances are
  // measured from the same point.
  eng::Vec2 at = f.onScreen(*p);
  f.dragTo(*p, {at.x + 60, at.y + 60});  // 85 away: back quietly
  f.run(300);
  EXPECT_EQ(f.wrong(), 0);
  f.dragTo(*p, {at.x + 75, at.y + 75});  // 106 away
  f.run(300);
  EXPECT_EQ(f.wrong(), 1);
  EXPECT_EQ(f.right(), 0);
  f.dropNear(s, *p, 0, 0);
  EXPECT_EQ(f.right(), 1);
  // Touching a sorted coin does nothing.
  f.dragTo(*p, at);
  // Still the one right and one wrong answer from above; the last drag added neither.
  EXPECT_EQ(f.right() + f.wrong(), 2);
}

TEST(MoneyCoins, TheCandyStoreOpensASecondAfterTheTenthCoin) {
  MoneyFixture f;
  ASSERT_TRUE(f.start());
  MoneyRoundOne& s = *f.one();
  EXPECT_TRUE(f.play()->selectionAllowed());
  f.sortAll(s);
  EXPECT_EQ(f.right(), 10);
  EXPECT_FALSE(f.play()->selectionAllowed()) << "blocked from the tenth coin";
  EXPECT_FALSE(s.itemChoiceOpen());
  // (sortAll waited 300 ms after the last drop)
  f.run(600);
  // About 900 ms have passed since the last drop; the next 200 ms carry the clock beyond 1000.
  EXPECT_FALSE(s.itemChoiceOpen());
  f.run(200);
  ASSERT_TRUE(s.itemChoiceOpen());
  EXPECT_TRUE(f.play()->selectionAllowed());
  EXPECT_EQ(s.items().size(), 4u);
  EXPECT_TRUE(s.sortPieces().empty());
  EXPECT_TRUE(f.driver->findByText("Paid: "));
  EXPECT_EQ(s.paidText(), "$0.00");
  EXPECT_TRUE(s.resetButton());
  const auto& said = s.said();
  ASSERT_GE(said.size(), 2u);
  EXPECT_EQ(said[said.size() - 2], "welcome_to_candystore");
  EXPECT_EQ(said.back(), "tap_item_to_purchase");
  // rfind with position 0 can match only at the start, so this tests for the prefix.
  for (const auto& i : s.items()) EXPECT_EQ(i->item.img.rfind("images/money/candies/", 0), 0u);
}

// Ten right answers are already counted when a test gets this fixture. The pointer s is to a stage
// held by the running game, so it must not outlive the fixture. The constructor checks with EXPECT
// because gtest's ASSERT macros return from the function and cannot be used in a constructor.
struct StoreOpen : MoneyFixture {
  MoneyRoundOne* s = nullptr;
  StoreOpen() {
    EXPECT_TRUE(start());
    s = one();
    sortAll(*s);
    EXPECT_TRUE(runUntil([&] { return s->itemChoiceOpen(); }, 2000));
  }
  void choose(std::size_t item = 0) { tapItem(*s->items()[item]); }
  // Taps the tray's pieces in order until the price is paid.
  void payExactly() {
    for (const auto& p : s->tray()->pieces()) {
      // The tray's first three to five pieces make the price, so from a total of zero the payment
      // closes before the fillers are reached.
      if (!s->paymentOpen()) break;
      tapPiece(*p);
    }
  }
};

TEST(MoneyCoins, ATappedSweetIsPricedAndPaidExactly) {
  StoreOpen f;
  MoneyRoundOne& s = *f.s;
  f.choose(1);
  EXPECT_FALSE(s.itemChoiceOpen());
  ASSERT_TRUE(s.tray());
  ASSERT_EQ(s.tray()->pieces().size(), 10u);
  EXPECT_TRUE(s.items()[1]->isPriceSet());
  EXPECT_EQ(s.items()[1]->priceText(), "$" + toCurrency(s.price()));
  EXPECT_GE(toCents(s.price()), 3);
  EXPECT_LE(toCents(s.price()), 125);
  // Another sweet now does nothing.
  f.tapItem(*s.items()[2]);
  EXPECT_FALSE(s.items()[2]->isPriceSet());
  f.run(550);
  EXPECT_EQ(s.said().back(), "match_amount_complete_purchase");
  long before = f.right();
  f.payExactly();
  EXPECT_EQ(f.right(), before + 1);
  EXPECT_EQ(s.paidText(), s.items()[1]->priceText());
  EXPECT_EQ(s.itemsBought(), 1);
  EXPECT_FALSE(s.paymentOpen());
  // 1400 ms to the praise, 1000 ms more to clear the sweet away.
  f.run(2300);
  // 2300 ms is just short of 1400 + 1000 = 2400, so the sweet still shows; 200 ms later it must be
  // gone.
  EXPECT_FALSE(s.items()[1]->isHidden());
  f.run(200);
  EXPECT_TRUE(s.items()[1]->isHidden());
  EXPECT_FALSE(s.tray());
  EXPECT_TRUE(s.itemChoiceOpen());
  EXPECT_EQ(s.paidText(), "$0.00");
  f.run(300);
  EXPECT_EQ(s.said().back(), "tap_item_to_purchase");
}

TEST(MoneyCoins, PayingTooMuchSaysOopsAndKeepsTheTrayOpen) {
  StoreOpen f;
  MoneyRoundOne& s = *f.s;
  f.choose();
  // The price's own pieces come first: pay the price with them but one, then the fillers.
  std::vector<money_ui::Piece*> order;
  for (const auto& p : s.tray()->pieces()) order.push_back(p.get());
  // Reversed, the order starts with the fillers at the tray's end, so the running total can step
  // over the price instead of meeting it.
  std::reverse(order.begin(), order.end());
  for (auto* p : order) {
    if (amountOver(s.paid(), s.price())) break;
    f.tapPiece(*p);
  }
  // The draw is random, so the total may land on the price; then there is no overpayment to check.
  if (!amountOver(s.paid(), s.price())) GTEST_SKIP() << "the ten made the price exactly";
  EXPECT_EQ(s.said().back(), "oops");
  EXPECT_TRUE(s.paymentOpen());
  EXPECT_EQ(s.paidText(), "$" + toCurrency(s.paid()));
  EXPECT_EQ(f.right(), 10) << "only the coins";
}

TEST(MoneyCoins, ResetRecordsWrongEveryTimeAndLaysTheTrayAgainOnlyMidPayment) {
  StoreOpen f;
  MoneyRoundOne& s = *f.s;
  long wrong = f.wrong();
  // Before a sweet is chosen.
  f.tapButton(s.resetButton());
  // The expected count goes up by one with each press, whether or not the tray is laid again.
  EXPECT_EQ(f.wrong(), ++wrong);
  EXPECT_FALSE(s.tray());
  EXPECT_TRUE(s.itemChoiceOpen());
  // Chosen, nothing paid: the tray stays as it is.
  f.choose();
  // Kept to compare addresses: the same pointer after a Reset means the tray was not replaced.
  auto* tray = s.tray();
  f.tapButton(s.resetButton());
  EXPECT_EQ(f.wrong(), ++wrong);
  EXPECT_EQ(s.tray(), tray);
  // One piece paid: the ten come back, the total goes to 0.
  std::vector<std::string> kinds;
  // Noted before the Reset, so that the new pieces can be compared with the old ones by kind and
  // position.
  for (const auto& p : tray->pieces()) kinds.push_back(p->row.img);
  f.tapPiece(*tray->pieces()[0]);
  EXPECT_GT(s.paid(), 0);
  f.run(200);
  f.tapButton(s.resetButton());
  EXPECT_EQ(f.wrong(), ++wrong);
  EXPECT_EQ(s.paid(), 0);
  EXPECT_EQ(s.paidText(), "$0.00");
  // The tray is asked for again because the Reset may have replaced it, and the earlier pointer
  // must not be followed any more.
  ASSERT_TRUE(s.tray());
  for (const auto& p : s.tray()->pieces()) {
    EXPECT_FLOAT_EQ(p->alpha, 1.f);
    EXPECT_FALSE(p->pressed) << "fresh pieces";
  }
  for (std::size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(s.tray()->pieces()[i]->row.img, kinds[i]) << "the same ten";
  EXPECT_EQ(s.said().back(), "match_amount_complete_purchase");
  // Right after the exact payment: only the wrong answer.
  f.payExactly();
  tray = s.tray();
  f.tapButton(s.resetButton());
  EXPECT_EQ(f.wrong(), ++wrong);
  EXPECT_EQ(s.tray(), tray);
  // The paid total stays on show until the sweet is cleared away, and Reset does not zero it in
  // that time.
  EXPECT_NE(s.paidText(), "$0.00");
}

TEST(MoneyCoins, TheStageReports2400MsAfterTheFourthPayment) {
  StoreOpen f;
  MoneyRoundOne& s = *f.s;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(f.buyNext(s));
  // buyNext returns at the payment, so the store has to open again before the currency choice is
  // checked.
  ASSERT_TRUE(f.runUntil([&] { return s.itemChoiceOpen(); }, 3000));
  EXPECT_TRUE(f.play()->selectionAllowed());
  ASSERT_TRUE(f.buyNext(s));
  EXPECT_FALSE(f.play()->selectionAllowed()) << "blocked at the fourth payment";
  // Ten coins and four payments.
  EXPECT_EQ(f.right(), 14);
  f.run(2300);
  // At 2300 ms the stage has not reported yet; the next 200 ms pass the 2400 mark and bring stage
  // two.
  EXPECT_EQ(f.play()->stageNumber(), 1u);
  f.run(200);
  EXPECT_EQ(f.play()->stageNumber(), 2u);
  EXPECT_FALSE(s.isVisible);
  EXPECT_TRUE(f.two()->sorting());
  EXPECT_TRUE(f.play()->selectionAllowed());
}

}  // namespace
}  // namespace lumora
