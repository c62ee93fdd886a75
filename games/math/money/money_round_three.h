#pragma once
// Stage three of the money game, in two parts.
//
// The toy store: 4 toys bought one at a time like the candy store, priced and paid with coins
// and notes together (pay tray 10 higher, praise 1000 ms after the exact payment); the fourth
// payment leaves the currency choice open and 2000 ms later starts the budget part.
//
// The budget part: "Budget: " (the sum of 3 or 4 of the 8 price tags shown), "Spent: " and 8
// priced toys on two shelves. A tapped toy is bought: it vanishes and its price is added to
// the spent total. Checkout shows exactly while 0 < spent <= budget; going over says "oops".
// Reset records "wrong" on every release and, with a toy taken, draws a new budget with 8 new
// toys. Checkout says "you_purchased_alot", shows the toys bought on one shelf, records
// "correct" and reports "level_completed" 2000 ms later.
//
// Names (tests and scripts): "money_toy1".."8", "money_checkout", "money_budget", "money_spent".
#include <memory>
#include <vector>

#include "games/math/money/money_stage.h"

namespace lumora {

class MoneyRoundThree : public MoneyStage {
 public:
  static constexpr double kPraiseMs = 1000, kCheckoutReportMs = 2000;
  static constexpr int kBudgetToys = 8;
  static constexpr float kTrayRaise = 10;

  MoneyRoundThree(App& app, StageParams params);
  // The toy store.
  void startFirstRound() override;
  // The budget part (again with Reset after a toy was taken).
  void startSecondRound() override;

  double budget() const { return budget_; }
  double spent() const { return spent_; }
  bool budgetShoppingOpen() const { return shoppingOpen_; }
  const std::vector<std::shared_ptr<money_ui::StoreObject>>& budgetToys() const { return toys_; }
  const std::vector<StoreItem>& boughtList() const { return bought_; }
  Button* checkoutButton() const { return checkout_.get(); }
  std::string budgetText() const;
  std::string spentText() const;

  void recalucalteSpentAndRemainingBudget(const std::shared_ptr<money_ui::StoreObject>& toy);
  void updateSpentPrice();
  void resetTheSpentPurchase();
  void checkOutAndCompleteLevel();
  void createPurchasedItemsUI();

 protected:
  void storeDone() override;

 private:
  void createPartTwoPlayingUI();
  void onToyTouch(const std::shared_ptr<money_ui::StoreObject>& toy, eng::TouchEvent& e);

  double budget_ = 0, spent_ = 0;
  bool shoppingOpen_ = false;
  std::vector<std::shared_ptr<money_ui::StoreObject>> toys_;
  std::vector<StoreItem> bought_;
  std::shared_ptr<Button> checkout_;
  std::shared_ptr<CustomText> budgetAmount_, spentLabel_, spentAmount_;
  eng::TimerId report_ = 0;
};

}  // namespace lumora
