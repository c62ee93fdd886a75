// Stages two and three on their own, as the controller places them: the notes and the sports
// store, the toy store, and the budget part with Checkout and Reset.
#include <gtest/gtest.h>

#include <set>

#include "MoneyFixture.h"
#include "engine/input/Input.h"

namespace lumora {
namespace {

// Follows the selection flag through a whole sorting round: startPlay switches it on, the last
// note sorted switches it off, and it is on again by the time the store lets an item be chosen.
TEST(MoneyNotes, EightNotesGoIntoOneBasketPerNoteKind) {
  MoneyFixture f;
  f.setChild("money_currency", "gbp");
  auto s = f.place<MoneyRoundTwo>();
  EXPECT_TRUE(s->sortPieces().empty()) << "nothing before startPlay";
  s->startPlay({});
  EXPECT_EQ(f.selections, std::vector<bool>{true});
  std::set<std::string> names;
  // A set, so the order in which the baskets stand does not matter.
  for (const auto& b : s->baskets()) names.insert(b->label->face()->text());
  EXPECT_EQ(names, (std::set<std::string>{"5 Pounds", "10 Pounds", "20 Pounds", "50 Pounds"}));
  ASSERT_EQ(s->sortPieces().size(), 8u);
  std::set<std::string> kinds;
  for (const auto& p : s->sortPieces()) kinds.insert(p->row.img);
  EXPECT_EQ(kinds.size(), 4u);
  EXPECT_EQ(s->said().back(), "drop_note_intro");
  // Every note on screen, the rows side by side above the baskets.
  for (const auto& p : s->sortPieces()) {
    auto b = p->contentBounds();
    EXPECT_GE(b.xMin, f.app->screenLeft);
    EXPECT_LE(b.xMax, f.app->screenRight);
  }
  // A dragged note says its name and grows by 0.25.
  auto n = s->sortPieces()[0];
  // The point is taken before the touch, while the note has its resting size. Pressing and
  // releasing at the same point drops the note in no basket, so it is still there for sortAll.
  auto at = f.onScreen(*n);
  f.driver->engine().input().injectTouch(eng::TouchPhase::Began, 0, at.x, at.y);
  // An injected touch takes effect when the engine steps, so the checks come after a step.
  f.driver->step();
  EXPECT_FLOAT_EQ(n->image->xScale, 0.48f + 0.25f);
  EXPECT_EQ(s->said().back(), n->row.voice);
  f.driver->engine().input().injectTouch(eng::TouchPhase::Ended, 0, at.x, at.y);
  f.driver->step();
  EXPECT_FLOAT_EQ(n->image->xScale, 0.48f);
  f.sortAll(*s);
  EXPECT_EQ(f.selections.back(), false);
  ASSERT_TRUE(f.runUntil([&] { return s->itemChoiceOpen(); }, 1100));
  EXPECT_EQ(f.selections.back(), true);
  for (const auto& i : s->items()) EXPECT_EQ(i->item.img.rfind("images/money/sport/", 0), 0u);
  EXPECT_EQ(s->said().back(), "tap_item_to_purchase");
  // The last entry is the prompt to tap an item, so the welcome is the one just before it.
  EXPECT_EQ(s->said()[s->said().size() - 2], "welcome_to_sports_store");
  EXPECT_EQ(s->paidText(), "\u00a30.00");
}

TEST(MoneyNotes, TheSportsStoreIsPaidInNotesAndReports2000MsAfterTheFourthPayment) {
  MoneyFixture f;
  auto s = f.place<MoneyRoundTwo>();
  s->startPlay({});
  ASSERT_TRUE(f.playSortAndStore(*s));
  // Counted in cents, so the test for whole dollars is done on integers and not on a floating
  // price.
  EXPECT_EQ(toCents(s->price()) % 100, 0) << "whole dollars";
  EXPECT_GE(s->price(), 3);
  EXPECT_EQ(s->itemsBought(), 4);
  EXPECT_EQ(f.selections.back(), false) << "blocked at the fourth payment";
  EXPECT_TRUE(f.reports.empty());
  // 1900 ms and then 200 more bracket the delay of 2000: no report just before it, one just after.
  f.run(1900);
  EXPECT_TRUE(f.reports.empty());
  f.run(200);
  ASSERT_EQ(f.reports.size(), 1u);
  EXPECT_TRUE(f.reports[0].is(kLevelCompleted));
  EXPECT_FALSE(s->tray());
  f.run(3000);
  EXPECT_EQ(f.reports.size(), 1u) << "once";
}

// Two purchases before the reload and two after it make the four that end the stage. The sorting
// starts over with new baskets, but the count must not, or the child would have to buy four more.
TEST(MoneyNotes, AReloadKeepsThePurchaseCount) {
  MoneyFixture f;
  auto s = f.place<MoneyRoundTwo>();
  s->startPlay({});
  f.sortAll(*s);
  ASSERT_TRUE(f.buyNext(*s));
  ASSERT_TRUE(f.buyNext(*s));
  f.setChild("money_currency", "cad");
  s->reload();
  EXPECT_TRUE(s->sorting());
  // Basket ids start with the currency's code, so this shows that the reload rebuilt them for the
  // currency set just before.
  EXPECT_EQ(s->baskets()[0]->id.rfind("cad", 0), 0u);
  f.sortAll(*s);
  ASSERT_TRUE(f.buyNext(*s));
  ASSERT_TRUE(f.buyNext(*s));
  // Just past the 2000 ms between the fourth payment and the report.
  f.run(2100);
  EXPECT_EQ(f.reports.size(), 1u) << "two more purchases complete the stage";
}

// Opens the toy store for each test. The stage is a member, so it is placed after the base fixture
// is ready and before the constructor body starts the play.
struct ToyStore : MoneyFixture {
  std::shared_ptr<MoneyRoundThree> s = place<MoneyRoundThree>();
  ToyStore() { s->startPlay({}); }
  // Buys the store's items one by one, then waits for the budget part, which opens about 2000 ms
  // after the last purchase; 2500 leaves some slack. Gives false as soon as a purchase fails or
  // the wait runs out, so callers assert on it before they touch the budget toys.
  bool toBudget() {
    for (int i = 0; i < MoneyStage::kStoreItems; ++i)
      if (!buyNext(*s)) return false;
    return runUntil([&] { return s->budgetShoppingOpen(); }, 2500);
  }
  // A missing button counts as not shown, so this can be asked in any part of the stage.
  bool checkoutShown() { return s->checkoutButton() && s->checkoutButton()->isVisible; }
};

TEST(MoneyToys, TheToyStorePricesWithCoinsAndNotesAndLeadsToTheBudget) {
  ToyStore f;
  MoneyRoundThree& s = *f.s;
  // This stage has no sorting: startPlay leads straight to the store.
  EXPECT_TRUE(s.sortPieces().empty());
  EXPECT_EQ(s.said()[s.said().size() - 2], "welcome_to_toy_store");
  for (const auto& i : s.items()) {
    EXPECT_EQ(i->item.img.rfind("images/money/toy/", 0), 0u);
    EXPECT_FALSE(i->isPriceSet()) << "no price before it is tapped";
  }
  std::set<std::string> pool;
  // The tray is still there right after a purchase, so its pieces are collected before the next
  // one. The coins differ from price to price, so one coin kind among three trays is enough.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(f.buyNext(s));
    for (const auto& p : s.tray()->pieces()) pool.insert(p->row.img);
  }
  EXPECT_TRUE(pool.count("quarter") || pool.count("dime") || pool.count("nickel") || pool.count("penny"));
  // The item choice opens again only after a pause, and the fourth purchase needs it open.
  ASSERT_TRUE(f.runUntil([&] { return s.itemChoiceOpen(); }, 3000));
  ASSERT_TRUE(f.buyNext(s));
  EXPECT_EQ(f.selections.back(), true) << "the choice stays open";
  // Again 1900 and then 200, to bracket the 2000 ms before the budget part opens.
  f.run(1900);
  EXPECT_FALSE(s.budgetShoppingOpen());
  f.run(200);
  ASSERT_TRUE(s.budgetShoppingOpen());
  EXPECT_EQ(s.said().back(), "lets_see_how_many_items_you_can_purchase");
  EXPECT_TRUE(s.items().empty()) << "the toy store is gone";
  ASSERT_EQ(s.budgetToys().size(), 8u);
  EXPECT_TRUE(f.driver->findByText("Budget: "));
  EXPECT_TRUE(f.driver->findByText("Spent: "));
  // Compared with the stage's own numbers, not fixed ones, because the budget and the toys' values
  // are drawn.
  EXPECT_EQ(s.budgetText(), "$" + toCurrency(s.budget()));
  EXPECT_EQ(s.spentText(), "$0.00");
  EXPECT_FALSE(f.checkoutShown());
  for (const auto& t : s.budgetToys()) EXPECT_EQ(t->priceText(), "$" + toCurrency(t->value));
  EXPECT_TRUE(f.reports.empty());
}

TEST(MoneyToys, CheckoutShowsExactlyWhileSomethingIsSpentWithinTheBudget) {
  ToyStore f;
  ASSERT_TRUE(f.toBudget());
  MoneyRoundThree& s = *f.s;
  // Cheapest first, until over the budget; Checkout follows 0 < spent <= budget all along.
  std::vector<std::shared_ptr<money_ui::StoreObject>> toys = s.budgetToys();
  std::sort(toys.begin(), toys.end(), [](const auto& a, const auto& b) { return a->value < b->value; });
  bool wentOver = false;
  for (const auto& t : toys) {
    f.tapItem(*t);
    EXPECT_TRUE(t->isHidden());
    // The lower limit is checked in whole cents and the upper one by amountOver, so rounding in a
    // sum of prices cannot decide whether the button should show.
    bool within = toCents(s.spent()) > 0 && !amountOver(s.spent(), s.budget());
    EXPECT_EQ(f.checkoutShown(), within) << s.spentText() << " of " << s.budgetText();
    EXPECT_EQ(s.spentText(), "$" + toCurrency(s.spent()));
    // The flag limits the voice check to the tap that first goes over; later taps stay over the
    // budget.
    if (!within && !wentOver) {
      wentOver = true;
      EXPECT_EQ(s.said().back(), "oops");
    }
  }
  EXPECT_TRUE(wentOver);
  // Going over does not block the shelf: all eight toys can be taken.
  EXPECT_EQ(s.boughtList().size(), 8u);
}

TEST(MoneyToys, ResetDrawsANewBudgetOnlyOnceAToyIsTaken) {
  ToyStore f;
  ASSERT_TRUE(f.toBudget());
  MoneyRoundThree& s = *f.s;
  // Kept only to be compared: a different address after a reset means the toys were built anew. It
  // must not be read through, since the reset may have destroyed the toy.
  auto* firstToy = s.budgetToys()[0].get();
  double budget = s.budget();
  f.tapButton(s.resetButton());
  EXPECT_EQ(s.budgetToys()[0].get(), firstToy) << "nothing taken: the same toys";
  EXPECT_EQ(s.budget(), budget);
  // Counted before the tap and the reset, so the pair together must report the selection exactly
  // once.
  std::size_t selections = f.selections.size();
  f.tapItem(*s.budgetToys()[0]);
  f.tapButton(s.resetButton());
  EXPECT_NE(s.budgetToys()[0].get(), firstToy);
  EXPECT_EQ(s.spent(), 0);
  EXPECT_EQ(s.spentText(), "$0.00");
  EXPECT_FALSE(f.checkoutShown());
  EXPECT_EQ(s.said().back(), "lets_see_how_many_items_you_can_purchase");
  EXPECT_EQ(f.selections.size(), selections + 1);
  EXPECT_TRUE(f.selections.back());
}

TEST(MoneyToys, CheckoutBelowTheBudgetShowsTheToysBoughtAndReports2000MsLater) {
  ToyStore f;
  ASSERT_TRUE(f.toBudget());
  MoneyRoundThree& s = *f.s;
  // One toy that fits.
  std::shared_ptr<money_ui::StoreObject> fits;
  // Picks the cheapest toy within the budget. With a budget of 10 and values 12, 7, 4, the 12 is
  // passed over, 7 is taken first and 4 replaces it. The pointer stays null if nothing fits, which
  // the next check catches.
  for (const auto& t : s.budgetToys())
    if (!amountOver(t->value, s.budget()) && (!fits || t->value < fits->value)) fits = t;
  ASSERT_TRUE(fits);
  f.tapItem(*fits);
  ASSERT_TRUE(f.checkoutShown());
  f.tapButton(s.checkoutButton());
  EXPECT_FALSE(s.budgetShoppingOpen());
  EXPECT_EQ(s.said().back(), "you_purchased_alot");
  EXPECT_EQ(f.selections.back(), false);
  EXPECT_TRUE(s.budgetToys().empty());
  ASSERT_EQ(s.items().size(), 1u);
  // The toy bought is shown again as an item of its own. The budget list is empty by now, but fits
  // shares ownership of the old toy, so its row can still be read.
  EXPECT_EQ(s.items()[0]->item.img, fits->item.img);
  EXPECT_FLOAT_EQ(s.items()[0]->tag()->alpha, 0.f) << "no price tag";
  EXPECT_FALSE(f.driver->findByText("Budget: "));
  EXPECT_FALSE(s.resetButton());
  f.run(1900);
  EXPECT_TRUE(f.reports.empty());
  f.run(200);
  ASSERT_EQ(f.reports.size(), 1u);
  // The stage stays as it is under the celebration.
  EXPECT_TRUE(s.isVisible);
}

TEST(MoneyToys, StopEndsEverythingTheStageHasRunning) {
  ToyStore f;
  MoneyRoundThree& s = *f.s;
  // The tap sets steps going, so that stop has something to cancel.
  f.tapItem(*s.items()[0]);
  EXPECT_GT(s.pendingSteps(), 0u);
  s.stop();
  EXPECT_EQ(s.pendingSteps(), 0u);
  EXPECT_EQ(f.app->voiceChannel, 0);
  s.stop();  // twice does no harm
  // Longer than the 2000 ms delay of a report, so a timer that survived stop would show up here.
  f.run(3000);
  EXPECT_TRUE(f.reports.empty());
}

}  // namespace
}  // namespace lumora
