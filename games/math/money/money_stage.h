#pragma once
// What the three money stages share: the voice queue, the sparkle, the sorting of coins or
// notes into labelled baskets, and the buying of store items one at a time.
//
// Sorting: one basket per chosen kind along the bottom, the pieces in two rows above the
// middle. A dragged piece says its name and grows; released with its centre less than 80 from
// the centre of a basket of its own kind on both axes it fades where it lies with a sparkle
// ("correct"); otherwise it flies back in 100 ms, and when it was dropped more than 100 from
// where it lay the try-again voice and the spring sound play ("wrong"). The last piece sorted
// blocks the currency choice, and 1000 ms later the stage's second part starts.
//
// Buying: a tapped item (while the choice is open) plays pop, gets a price of 3 to 5 pieces and
// a pay tray of ten (the price's own first); 500 ms later the prompt to pay. Each tray piece
// counts once: it says its name and adds its value to "Paid: ". An exact sum (to the cent)
// closes the payment with the bonus sound ("correct"), the praise after praiseMs, and 1000 ms
// later either the next item or, at the fourth payment of the stage's life, storeDone(). A sum
// above the price says "oops" and leaves the tray open; Reset records "wrong" on every release
// and, only while a payment with something paid is open, lays the same ten pieces again.
//
// Every prompt first stops the voice playing (stopVoiceChannel), so a new one cuts the old.
// The clips are "voices/money/" + key + ".mp3", played through qel.sayWords, whose channel is
// the app's voiceChannel.
//
// Names (tests and scripts): baskets "money_basket_" + kind, sorting pieces "money_piece1".."",
// store items "money_item1".."4", tray pieces "money_pay1".."10", "money_reset", "money_paid".
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "games/common/GameStage.h"
#include "games/math/money/money_data.h"
#include "games/math/money/money_ui.h"

namespace eng {
class Image;
class Rect;
struct TouchEvent;
}  // namespace eng

namespace lumora {

class Button;
class CustomText;

class MoneyStage : public GameStage {
 public:
  static constexpr double kSortDoneMs = 1000, kPricePromptMs = 500, kAfterPraiseMs = 1000, kNextItemMs = 200;
  static constexpr float kDropWindow = 80, kQuietReturn = 100;
  static constexpr int kStoreItems = 4;
  static constexpr float kShelfH = 47, kShelfAboveBottom = 84.5f, kItemGap = 60;

  MoneyStage(App& app, StageParams params, const std::string& background, bool cover);

  void startPlay(const PhaseEvent&) override { startFirstRound(); }
  // Stops everything the stage has running and starts it again from its first part, in the
  // currency now chosen. The count of items bought stays.
  void reload() override;
  virtual void startFirstRound() = 0;
  virtual void startSecondRound() = 0;

  // ---- Voices ----
  void say(const std::vector<std::string>& keys);
  void stopVoiceChannel();
  void playCoinAudio(const CurrencyPiece& piece);
  void playSparkle(float x, float y);
  // Every clip key the stage said, in order ("drop_coin_intro", "25cent", ...).
  const std::vector<std::string>& said() const { return said_; }

  // ---- State (tests) ----
  const std::string& currency() const { return currency_; }
  const std::vector<std::shared_ptr<money_ui::Basket>>& baskets() const { return baskets_; }
  const std::vector<std::shared_ptr<money_ui::Piece>>& sortPieces() const { return sortPieces_; }
  const std::vector<std::shared_ptr<money_ui::StoreObject>>& items() const { return items_; }
  money_ui::StoreCurrency* tray() const { return tray_.get(); }
  double price() const { return price_; }
  double paid() const { return paid_; }
  int itemsBought() const { return itemsBought_; }
  bool itemChoiceOpen() const { return itemChoiceOpen_; }
  bool paymentOpen() const { return paymentOpen_; }
  bool sorting() const { return sortingOpen_; }
  Button* resetButton() const { return reset_.get(); }
  // The text of the paid amount ("$0.00").
  std::string paidText() const;
  // A stage point on the screen, and back.
  eng::Vec2 toScreen(const eng::DisplayObject& o) const;

 protected:
  void onStop() override;

  struct SortSetup {
    std::vector<CurrencyPiece> kinds;  // one basket each, in this order
    std::size_t pieces = 10;
    std::size_t perRow = 5;
    float pieceGap = 40;
    float basketScale = 1.3f;
    float basketGap = 26;  // between neighbouring baskets' edges
    std::string intro;
  };
  // Lays the sorting part (the layers are made anew first) and says its intro.
  void buildSorting(const SortSetup& setup);

  struct StoreSetup {
    const std::vector<StoreItem>* items = nullptr;
    std::string kind;        // of the price draws
    std::string background;  // the store's own background ("" none)
    std::vector<std::string> welcome;
    double praiseMs = 1000;
    float trayY = 0;           // the pay tray's origin, in stage units
    bool blockAtLast = true;   // the fourth payment blocks the currency choice
  };
  // Lays the store (the layers are made anew first), says its welcome and opens the choice.
  void buildStore(const StoreSetup& setup);
  // After the praise of the stage's fourth payment.
  virtual void storeDone() = 0;

  // Replaces the sorting, store and budget layers with empty ones.
  void reCreateGroups();
  // The buying of one item (see the file comment).
  void layoutTheCurrency(const std::shared_ptr<money_ui::StoreObject>& item);
  void createCoinsForPurchase(const std::vector<CurrencyPiece>& list);
  void updatePaidPrice();
  void resetThePurchaseState();
  void hideItemAndCurrency(bool reopen);
  void hideTheActiveProduct();
  void removeThePuchasingCoins();

  // Reads the chosen currency (each part and each price reads it anew).
  const CurrencyRecord& currencyNow();
  std::string symbol() const { return moneySymbol(currency_); }

  // Items in a row in `parent`, bottom-aligned at bottomY (stage units), kItemGap apart,
  // centred, over a shelf whose centre lies 84.5 above the row's lower edge; scaled down to fit
  // the screen's width when wider.
  void layRow(eng::Group& parent, const std::vector<std::shared_ptr<money_ui::StoreObject>>& row, float centreY,
              bool byCentre = true);
  // An outlined text of the stores' style, left edge at `left` and bottom at `bottom` (stage
  // units), or centred at `left` when centred is set.
  std::shared_ptr<CustomText> storeText(eng::Group& parent, const std::string& text, float size, float left,
                                        float bottom, bool centred = false);
  void placeText(CustomText& text, float left, float bottom, bool centred = false);
  // The bottom-right blue button of the stores.
  std::shared_ptr<Button> storeButton(eng::Group& parent, const std::string& text, const std::string& image,
                                      float w, float h, float overW, float overH, float size,
                                      std::function<void()> onRelease);
  // The Reset button at the bottom right: every release records "wrong", then runs `step`.
  void addResetButton(eng::Group& layer, std::function<void()> step);

  // Stage units of the screen's edges.
  float left() const;
  float right() const;
  float bottom() const;
  float wideShift() const;

  std::string currency_ = kDefaultCurrency;
  std::shared_ptr<eng::Group> sortLayer_, storeLayer_, budgetLayer_, fxLayer_;
  std::vector<std::shared_ptr<money_ui::Basket>> baskets_;
  std::vector<std::shared_ptr<money_ui::Piece>> sortPieces_;
  std::vector<std::shared_ptr<money_ui::StoreObject>> items_;
  std::shared_ptr<eng::Group> trayHolder_;
  std::shared_ptr<money_ui::StoreCurrency> tray_;
  std::vector<CurrencyPiece> payList_;
  std::shared_ptr<CustomText> paidLabel_, paidAmount_;
  std::shared_ptr<Button> reset_;
  StoreSetup store_;
  double price_ = 0, paid_ = 0;
  int itemsBought_ = 0;
  bool itemChoiceOpen_ = false, paymentOpen_ = false, sortingOpen_ = false;
  float paidLeft_ = 0, paidBottom_ = 0;

 private:
  bool onPieceTouch(const std::shared_ptr<money_ui::Piece>& piece, eng::TouchEvent& e);
  void releasePiece(const std::shared_ptr<money_ui::Piece>& piece);
  void onItemTouch(const std::shared_ptr<money_ui::StoreObject>& item, eng::TouchEvent& e);
  void onPaid(const CurrencyPiece& piece);

  std::vector<std::string> said_;
  std::shared_ptr<money_ui::Piece> dragging_;
  eng::TimerId sortDone_ = 0, pricePrompt_ = 0, praise_ = 0, afterPraise_ = 0, nextItem_ = 0;
};

// The pieces to sort: every kind once, then the first of a shuffled pool of three of each kind
// until there are `count`, all shuffled.
std::vector<CurrencyPiece> sortingPieces(App& app, const std::vector<CurrencyPiece>& kinds, std::size_t count);

}  // namespace lumora
