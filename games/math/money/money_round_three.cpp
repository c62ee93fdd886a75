/*
 * Runs stage three: a toy store paid with coins and notes, then a shopping round against a budget.
 * The store part is the shared MoneyStage one, and its storeDone leads straight into the budget
 * part. There a tapped toy adds its price to the spent total, which decides whether Checkout is
 * visible; Reset draws the whole part anew, and Checkout closes shopping, shows the purchases and
 * reports the level after a delay. The shoppingOpen_ flag guards toys, Reset and Checkout alike.
 */
#include "games/math/money/money_round_three.h"

#include "app/App.h"
#include "app/ui.h"
#include "engine/core/Engine.h"
#include "engine/data/Random.h"
#include "engine/display/Display.h"
#include "engine/input/TouchEvent.h"
#include "games/math/money/money_utilities.h"
#include "toolkit/qel.h"

namespace lumora {

using money_ui::StoreObject;

namespace {
constexpr float kBudgetSize = 50, kLabelBottom = 70, kAmountBottom = 8, kTextLeft = 16, kBetween = 20;
constexpr float kSpentAmountLeftOfLabel = 16;
constexpr float kUpperRowY = -190, kLowerRowY = 110;
}  // namespace

MoneyRoundThree::MoneyRoundThree(App& app, StageParams params)
    : MoneyStage(app, std::move(params), "images/bg/money_toy.jpg", false) {}

void MoneyRoundThree::startFirstRound() {
  setCurrencySelection(true);
  // A reload from the budget part: its toys and buttons go with its layer.
  shoppingOpen_ = false;
  // A report still waiting from an earlier checkout would otherwise complete the level during the
  // new store.
  cancelTimer(report_);
  toys_.clear();
  checkout_.reset();
  budgetAmount_.reset();
  spentLabel_.reset();
  spentAmount_.reset();
  StoreSetup s;
  s.items = &storesData().toyStore;
  s.kind = kCoinAndPaper;
  s.background = "";
  s.welcome = {"welcome_to_toy_store", "tap_item_to_purchase"};
  s.praiseMs = kPraiseMs;
  s.trayY = -kTrayRaise;
  // The currency choice stays open after the last payment, because the stage goes on with the
  // budget part.
  s.blockAtLast = false;
  buildStore(s);
}

void MoneyRoundThree::storeDone() { startSecondRound(); }

void MoneyRoundThree::startSecondRound() {
  setCurrencySelection(true);
  createPartTwoPlayingUI();
  stopVoiceChannel();
  say({"lets_see_how_many_items_you_can_purchase"});
  shoppingOpen_ = true;
}

// Draws the budget and prices first, then replaces all layers and builds the toys, texts and
// buttons. It starts from a zero total and an empty purchase list, so Reset can use it as well as
// the first entry.
void MoneyRoundThree::createPartTwoPlayingUI() {
  BudgetDraw d = getBudgetAndPriceTags(engine().service<eng::Random>(), currencyNow(), kCoinAndPaper);
  // The budget is a sum of some of these tags; shuffling keeps their place on the shelves from
  // giving them away.
  app().qel.shuffle(d.priceTags);
  budget_ = d.budget;
  spent_ = 0;
  bought_.clear();
  const auto& table = storesData().toyStore;
  auto picks = app().qel.getRandomArray(kBudgetToys, static_cast<int>(table.size()));
  reCreateGroups();
  toys_.clear();
  checkout_.reset();
  eng::Group& layer = *budgetLayer_;

  if (picks) {
    for (std::size_t i = 0; i < picks->size() && i < d.priceTags.size(); ++i) {
      // The picks count from 1, hence the minus one. The row is a copy, so the price written into
      // it does not reach the shared toy table.
      StoreItem row = table[static_cast<std::size_t>((*picks)[i] - 1)];
      row.priceTag = symbol() + toCurrency(d.priceTags[i]);
      auto toy = StoreObject::init(*this, row);
      toy->value = d.priceTags[i];
      toy->name = "money_toy" + std::to_string(i + 1);
      // The listener is stored in the toy itself; a strong pointer here would keep the toy alive
      // for ever.
      std::weak_ptr<StoreObject> weak = toy;
      toy->addEventListener("touch", [this, weak](eng::TouchEvent& e) {
        if (auto t = weak.lock()) onToyTouch(t, e);
        return true;
      });
      toys_.push_back(toy);
    }
  }
  // The upper shelf takes the odd toy: 8 toys give 4 and 4, 7 would give 4 and 3.
  std::size_t half = toys_.size() / 2 + toys_.size() % 2;
  layRow(layer, {toys_.begin(), toys_.begin() + static_cast<long>(half)}, kUpperRowY);
  layRow(layer, {toys_.begin() + static_cast<long>(half), toys_.end()}, kLowerRowY);

  float leftX = left() + kTextLeft + wideShift();
  auto budgetLabel = storeText(layer, "Budget: ", kBudgetSize, leftX, bottom() - kLabelBottom);
  budgetAmount_ = storeText(layer, symbol() + toCurrency(budget_), kBudgetSize, leftX, bottom() - kAmountBottom);
  budgetAmount_->name = "money_budget";
  spentLabel_ = storeText(layer, "Spent: ", kBudgetSize, leftX + budgetLabel->textWidth() + kBetween,
                          bottom() - kLabelBottom);
  // This amount is placed by its centre, so it stays under its label as the number grows wider,
  // while the budget amount is placed by its left edge.
  spentAmount_ = storeText(layer, symbol() + toCurrency(spent_), kBudgetSize, spentLabel_->x - kSpentAmountLeftOfLabel,
                           bottom() - kAmountBottom, true);
  spentAmount_->name = "money_spent";

  addResetButton(layer, [this] { resetTheSpentPurchase(); });
  checkout_ = storeButton(layer, "Checkout", "images/button_blue_long.png", 221.54f, 72.31f, 213.33f, 69.63f, 40,
                          [this] { checkOutAndCompleteLevel(); });
  checkout_->name = "money_checkout";
  // Both x values are centres: half of Reset, the gap and half of Checkout put the two buttons
  // side by side. Reset must therefore exist first.
  checkout_->x = reset_->x - reset_->defaultImage()->width() / 2 - kBetween - 221.54f / 2;
  checkout_->y = reset_->y;
  checkout_->isVisible = false;
}

void MoneyRoundThree::onToyTouch(const std::shared_ptr<StoreObject>& toy, eng::TouchEvent& e) {
  // A hidden toy has been bought already, and a second tap must not add its price again.
  if (e.phase != eng::TouchPhase::Ended || !shoppingOpen_ || toy->isHidden()) return;
  app().qel.playSound("pop");
  auto at = contentToLocal(e.x, e.y);
  playSparkle(at.x, at.y);
  recalucalteSpentAndRemainingBudget(toy);
}

// With a budget of 5.00, a toy at 2.00 shows Checkout and one at 3.00 more matches exactly and
// keeps it. A toy at 4.00 instead makes 6.00, which says "oops" and hides Checkout. Shopping stays
// open then, and Reset offers the way back to a total of zero.
void MoneyRoundThree::recalucalteSpentAndRemainingBudget(const std::shared_ptr<StoreObject>& toy) {
  spent_ += toy->value;
  updateSpentPrice();
  toy->hide();
  bought_.push_back(toy->item);
  if (checkout_) checkout_->isVisible = true;
  if (amountsMatch(spent_, budget_)) return;
  if (amountOver(spent_, budget_)) {
    stopVoiceChannel();
    say({"oops"});
    if (checkout_) checkout_->isVisible = false;
  }
}

void MoneyRoundThree::updateSpentPrice() {
  if (!spentAmount_ || !spentLabel_) return;
  app().qel.setCustomText(*spentAmount_, symbol() + toCurrency(spent_));
  // The new text may have another height, so its centre is worked out again to keep the bottom
  // edge in place.
  placeText(*spentAmount_, spentLabel_->x - kSpentAmountLeftOfLabel, bottom() - kAmountBottom, true);
}

void MoneyRoundThree::resetTheSpentPurchase() {
  // Amounts are tested in cents, so a tiny rounding rest in the double does not count as money
  // spent.
  if (!shoppingOpen_ || toCents(spent_) == 0 || toCents(budget_) == 0) return;
  startSecondRound();
}

void MoneyRoundThree::checkOutAndCompleteLevel() {
  if (!shoppingOpen_) return;
  stopVoiceChannel();
  // Closed before anything else is built, so a second tap on Checkout, a toy or Reset during the
  // wait does nothing.
  shoppingOpen_ = false;
  say({"you_purchased_alot"});
  setCurrencySelection(false);
  createPurchasedItemsUI();
  record("correct");
  cancelTimer(report_);
  report_ = after(kCheckoutReportMs, [this] {
    report_ = 0;
    report(PhaseEvent{kLevelCompleted});
  });
}

// Replaces the budget layer with one shelf of the purchases. The entries are copied so that their
// price tags can be dropped while bought_ keeps them.
void MoneyRoundThree::createPurchasedItemsUI() {
  if (bought_.empty()) return;
  reCreateGroups();
  toys_.clear();
  checkout_.reset();
  std::vector<std::shared_ptr<StoreObject>> row;
  for (StoreItem item : bought_) {
    item.priceTag.reset();
    auto o = StoreObject::init(*this, item);
    o->name = "money_bought" + std::to_string(row.size() + 1);
    row.push_back(o);
  }
  layRow(*budgetLayer_, row, 0);
  // Set after reCreateGroups, which empties items_; from here onStop and the next rebuild stop
  // these pictures too.
  items_ = row;
}

std::string MoneyRoundThree::budgetText() const {
  auto f = budgetAmount_ ? budgetAmount_->face() : nullptr;
  return f ? f->text() : std::string{};
}

std::string MoneyRoundThree::spentText() const {
  auto f = spentAmount_ ? spentAmount_->face() : nullptr;
  return f ? f->text() : std::string{};
}

}  // namespace lumora
