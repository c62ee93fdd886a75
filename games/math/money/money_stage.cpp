/*
 * Carries the play shared by the money stages: dragging pieces into baskets, and a store where an
 * item is tapped and its price paid piece by piece. A stage calls buildSorting or buildStore with
 * a setup; touches then move the play on, and timers lead to startSecondRound, the next item or
 * storeDone. The flags sortingOpen_, itemChoiceOpen_ and paymentOpen_ say which touches count at
 * the moment. Every build starts with reCreateGroups, which drops the earlier part's objects and
 * closes all three flags, so the builders open their own flag last.
 */
#include "games/math/money/money_stage.h"

#include <algorithm>
#include <cmath>

#include "app/App.h"
#include "app/ui.h"
#include "engine/core/Engine.h"
#include "engine/data/Random.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "games/math/money/money_utilities.h"
#include "toolkit/qel.h"

namespace lumora {

using money_ui::Basket;
using money_ui::Piece;
using money_ui::StoreCurrency;
using money_ui::StoreObject;

namespace {
constexpr float kCoverAlpha = 0.5f, kCoverBeyond = 50;
constexpr float kRowGap = 20;
constexpr float kPaidSize = 62, kTextBorder = 3, kPaidLabelBottom = 75, kPaidAmountBottom = 8, kTextLeft = 16;
constexpr float kWideCanvas = 1500, kWideShift = 30;
constexpr float kButtonMargin = 20, kResetW = 144.8f, kResetH = 72.31f;
constexpr int kSparkleCount = 6;
constexpr float kFitMargin = 20;
// Taken off the drop window so that a piece lying on its border does not count as inside through
// rounding.
constexpr float kSlack = 0.001f;
}  // namespace

// Each kind is in the list once before extras are drawn, so no basket is left without a piece.
// With 4 kinds and a count of 10, 6 extras come from a pool of 12. More kinds than count are all
// kept, and a kind can appear at most four times.
std::vector<CurrencyPiece> sortingPieces(App& app, const std::vector<CurrencyPiece>& kinds, std::size_t count) {
  std::vector<CurrencyPiece> pool;
  for (int copy = 0; copy < 3; ++copy) pool.insert(pool.end(), kinds.begin(), kinds.end());
  app.qel.shuffle(pool);
  std::vector<CurrencyPiece> list = kinds;
  for (std::size_t i = 0; list.size() < count && i < pool.size(); ++i) list.push_back(pool[i]);
  app.qel.shuffle(list);
  return list;
}

MoneyStage::MoneyStage(App& app, StageParams params, const std::string& background, bool cover)
    : GameStage(app, std::move(params)) {
  addBackground(background);
  if (cover) {
    // The dark sheet reaches past the screen on all sides. It is added before the layers, so it
    // dims the background and not the pieces.
    auto c = eng::newRect(this, 0, 0, static_cast<float>(app.screenWidth) + 2 * kCoverBeyond,
                          static_cast<float>(app.screenHeight) + 2 * kCoverBeyond);
    c->setFillColor(0, 0, 0);
    c->alpha = kCoverAlpha;
  }
  reCreateGroups();
}

// The edges are measured from the screen's middle, where the stage has its origin, so they can be
// used directly as positions inside the stage.
float MoneyStage::left() const { return static_cast<float>(app().screenLeft - app().screenMiddleX); }
float MoneyStage::right() const { return static_cast<float>(app().screenRight - app().screenMiddleX); }
float MoneyStage::bottom() const { return static_cast<float>(app().screenBottom - app().screenMiddleY); }
float MoneyStage::wideShift() const { return app().screenWidth > kWideCanvas ? kWideShift : 0.f; }

// Pieces and baskets sit in different groups, some of them scaled, so their own x and y can be
// compared only after this conversion.
eng::Vec2 MoneyStage::toScreen(const eng::DisplayObject& o) const {
  return o.parent() ? o.parent()->localToContent(o.x, o.y) : eng::Vec2{o.x, o.y};
}

void MoneyStage::reload() {
  stop();
  startPlay(PhaseEvent{});
}

// Halts the animations and gives up a drag in progress. Without the focus release, later touches
// would still go to the piece that was being dragged.
void MoneyStage::onStop() {
  stopVoiceChannel();
  for (auto& p : sortPieces_) p->stop();
  for (auto& i : items_) i->stop();
  if (tray_) tray_->stop();
  if (dragging_) {
    engine().input().setFocus(nullptr);
    dragging_->scaleDown();
    dragging_.reset();
  }
}

// ---- Voices ----

void MoneyStage::say(const std::vector<std::string>& keys) {
  std::vector<std::string> paths;
  for (const auto& k : keys) {
    said_.push_back(k);
    paths.push_back("money/" + k);
  }
  app().qel.sayWords(paths);
}

void MoneyStage::stopVoiceChannel() {
  int channel = app().voiceChannel;
  // The channel is forgotten before the stop, so a second call finds 0 and cannot stop a sound
  // that later uses the same channel.
  app().voiceChannel = 0;
  if (channel > 0) {
    if (auto* audio = engine().findService<eng::Audio>()) audio->stop(channel);
  }
}

void MoneyStage::playCoinAudio(const CurrencyPiece& piece) {
  // Quick taps cut the earlier name short instead of speaking over it.
  stopVoiceChannel();
  std::vector<std::string> keys = {piece.voice};
  if (piece.otherVoice) keys.push_back(*piece.otherVoice);
  say(keys);
}

void MoneyStage::playSparkle(float x, float y) {
  static const char* kinds[] = {"stars", "dots", "butterfly"};
  // The draw is 1 to 3, so the index runs from 0 to 2.
  const char* kind = kinds[engine().service<eng::Random>().random(1, 3) - 1];
  // The burst goes into the stage's own effects layer: the toolkit brings the group it is given
  // to the front of its parent, and the stage itself must stay below the options button.
  app().qel.createParticles(fxLayer_.get(), kind, {}, kSparkleCount, x, y);
  app().qel.playBonusSound();
  app().qel.playSound("coin");
}

// ---- Layers ----

void MoneyStage::reCreateGroups() {
  for (auto* layer : {&sortLayer_, &storeLayer_, &budgetLayer_}) {
    if (*layer) (*layer)->removeSelf();
    *layer = eng::newGroup(this);
  }
  if (!fxLayer_) fxLayer_ = eng::newGroup(this);
  fxLayer_->toFront();
  for (auto& p : sortPieces_) p->stop();
  for (auto& i : items_) i->stop();
  if (tray_) tray_->stop();
  baskets_.clear();
  sortPieces_.clear();
  items_.clear();
  tray_.reset();
  trayHolder_.reset();
  paidLabel_.reset();
  paidAmount_.reset();
  reset_.reset();
  dragging_.reset();
  sortingOpen_ = itemChoiceOpen_ = paymentOpen_ = false;
}

// Reads the setting afresh and remembers the id, so a part built after a change uses the new
// currency. The result refers to the shared table: copy it before reordering.
const CurrencyRecord& MoneyStage::currencyNow() {
  currency_ = readCurrency(app());
  return moneyRecord(currency_);
}

// ---- Sorting ----

void MoneyStage::buildSorting(const SortSetup& setup) {
  reCreateGroups();
  // A finished sorting round may still be waiting to open the store; that must not happen over the
  // new round.
  cancelTimer(sortDone_);
  const float scale = setup.basketScale;
  // Baskets along the bottom, side by side, the row centred.
  float rowW = 0;
  for (const auto& kind : setup.kinds) {
    auto b = money_ui::getBasket(app(), kind, scale);
    b->name = "money_basket_" + kind.img;
    rowW += b->side;
    baskets_.push_back(b);
  }
  // The count is raised to at least 1 before the subtraction, since an unsigned 0 minus 1 would
  // wrap to a huge number. Four baskets with a gap of 26 add 78.
  rowW += setup.basketGap * static_cast<float>(std::max<std::size_t>(1, baskets_.size()) - 1);
  float x = -rowW / 2;
  for (auto& b : baskets_) {
    b->x = x + b->side / 2;
    // A basket with side 200 gets its centre 44 above the bottom edge.
    b->y = bottom() - (0.42f * b->side - 40);
    x += b->side + setup.basketGap;
    sortLayer_->insert(b);
    // The basket owns this listener, so it may hold the basket only weakly.
    std::weak_ptr<Basket> weak = b;
    b->addEventListener("touch", [this, weak](eng::TouchEvent& e) {
      auto basket = weak.lock();
      if (basket && e.phase == eng::TouchPhase::Ended) {
        // The voice is noted by hand because this path speaks without going through say.
        said_.push_back(basket->voice);
        app().qel.sayWords({"money/" + basket->voice});
      }
      return true;
    });
  }

  // The pieces in rows above the middle, each row a group of its own (a dragged piece comes to
  // the front of its row, and its row to the front of the others).
  auto block = eng::newGroup(sortLayer_.get());
  std::vector<CurrencyPiece> list = sortingPieces(app(), setup.kinds, setup.pieces);
  for (std::size_t i = 0; i < list.size(); ++i) {
    auto p = std::make_shared<Piece>(*this, list[i]);
    p->name = "money_piece" + std::to_string(i + 1);
    sortPieces_.push_back(p);
  }
  std::vector<std::shared_ptr<eng::Group>> rows;
  money_ui::RowsSize size =
      money_ui::layPieceRows(sortPieces_, setup.perRow, setup.pieceGap, kRowGap, [&](std::size_t r) -> eng::Group& {
        while (rows.size() <= r) rows.push_back(eng::newGroup(block.get()));
        return *rows[r];
      });
  // The block's centre lies 0.15 of its height above the middle; a block wider than the screen
  // is drawn smaller so that no piece is cut off at the edges.
  float fit = 1;
  float room = static_cast<float>(app().screenWidth) - kFitMargin;
  // With 980 of room and a width of 1225 the block is drawn at 0.8.
  if (size.width > room && size.width > 0) fit = room / size.width;
  block->xScale = block->yScale = fit;
  // For a height of 200 at full size this gives -130; the centre is 100 lower, at -30, which is
  // the 0.15 share above the middle.
  block->y = (-0.15f * size.height - size.height / 2) * fit;
  for (auto& p : sortPieces_) {
    std::weak_ptr<Piece> weak = p;
    p->addEventListener("touch", [this, weak](eng::TouchEvent& e) {
      auto piece = weak.lock();
      return piece ? onPieceTouch(piece, e) : true;
    });
  }
  sortingOpen_ = true;
  stopVoiceChannel();
  say({setup.intro});
}

// Handles one drag at a time: dragging_ names the piece in hand, and moves or releases for another
// piece are ignored. Touches are reported as handled even when they change nothing.
bool MoneyStage::onPieceTouch(const std::shared_ptr<Piece>& piece, eng::TouchEvent& e) {
  auto& input = engine().input();
  switch (e.phase) {
    case eng::TouchPhase::Began: {
      // A second finger cannot pick up another piece, and a sorted piece cannot be taken out
      // again.
      if (piece->completed || dragging_ || piece->isRemoved() || !sortingOpen_) return true;
      dragging_ = piece;
      // With the focus set, the piece goes on receiving this touch when the finger slides off it.
      input.setFocus(piece.get(), e.id);
      // A piece still gliding home is caught here, or the animation would pull against the finger.
      piece->stop();
      playCoinAudio(piece->row);
      piece->toFront();
      if (piece->parent()) piece->parent()->toFront();
      piece->scaleUp();
      return true;
    }
    case eng::TouchPhase::Moved: {
      if (dragging_ != piece || !piece->parent()) return true;
      // The row's own coordinates are used because the block may be drawn smaller; screen values
      // would leave the piece beside the finger.
      auto p = piece->parent()->contentToLocal(e.x, e.y);
      piece->x = p.x;
      piece->y = p.y;
      return true;
    }
    case eng::TouchPhase::Ended:
    // A cancelled touch ends like a release, so the piece is never left hanging enlarged in
    // mid-screen.
    case eng::TouchPhase::Cancelled: {
      if (dragging_ != piece) return true;
      dragging_.reset();
      input.setFocus(nullptr, e.id);
      piece->scaleDown();
      if (!piece->isRemoved()) releasePiece(piece);
      return true;
    }
  }
  return true;
}

// Looks for the basket of the piece's kind and accepts the drop if the centres are close both
// across and down. Anything else, including a drop on another basket, sends the piece home.
void MoneyStage::releasePiece(const std::shared_ptr<Piece>& piece) {
  eng::Vec2 at = toScreen(*piece);
  for (const auto& b : baskets_) {
    if (b->id != piece->row.img) continue;
    eng::Vec2 c = toScreen(*b);
    // (less than the window, with room for the rounding of the coordinates' round trip)
    if (std::abs(at.x - c.x) < kDropWindow - kSlack && std::abs(at.y - c.y) < kDropWindow - kSlack) {
      piece->moveAndHide(piece->x, piece->y);
      auto local = contentToLocal(at.x, at.y);
      playSparkle(local.x, local.y);
      // Set before the check below, so that the last piece counts itself.
      piece->completed = true;
      record("correct");
      bool all = std::all_of(sortPieces_.begin(), sortPieces_.end(), [](const auto& p) { return p->completed; });
      if (all) {
        sortingOpen_ = false;
        // A currency change is barred during the pause, as the sorting is done and the store is
        // about to open.
        setCurrencySelection(false);
        cancelTimer(sortDone_);
        sortDone_ = after(kSortDoneMs, [this] {
          sortDone_ = 0;
          startSecondRound();
        });
      }
      return;
    }
  }
  // The start point is turned into screen coordinates, so the distance is measured in the same
  // units at any block scale.
  eng::Vec2 from = piece->parent() ? piece->parent()->localToContent(piece->start.x, piece->start.y) : at;
  piece->move(piece->start.x, piece->start.y);
  // A piece put down close to where it started was probably only tapped: it goes back without a
  // sound or a "wrong".
  if (QelLibrary::distanceBetween(at.x, at.y, from.x, from.y) > kQuietReturn) {
    app().qel.playTryAgain();
    app().qel.playSound("spring");
    record("wrong");
  }
}

// ---- Store ----

namespace {
// A price tag can be wider than a narrow picture, so the wider of the two reserves the space and
// neighbouring tags do not overlap.
float itemWidth(const StoreObject& o) {
  return std::max(o.item.width * money_ui::kItemScale, money_ui::kTagW);
}
}  // namespace

// Sets the items side by side on a shelf, centred and shrunk together if they are too wide. With
// byCentre the given y is the middle of the row, otherwise its bottom line: a height of 200
// centred on -190 puts the bottom at -90.
void MoneyStage::layRow(eng::Group& parent, const std::vector<std::shared_ptr<StoreObject>>& row, float centreY,
                        bool byCentre) {
  float w = 0, h = 0;
  for (const auto& o : row) {
    w += itemWidth(*o);
    h = std::max(h, o->contentHeight());
  }
  w += kItemGap * static_cast<float>(std::max<std::size_t>(1, row.size()) - 1);
  float fit = 1, room = static_cast<float>(app().screenWidth) - kFitMargin;
  if (w > room && w > 0) fit = room / w;
  float rowBottom = byCentre ? centreY + h * fit / 2 : centreY;
  // The shelf is inserted before the items so that they stand in front of it. It stays outside the
  // scaled group and so keeps the full screen width.
  auto shelf = eng::newImage(&parent, "images/money/shelf.png", static_cast<float>(app().screenWidth), kShelfH);
  shelf->y = rowBottom - kShelfAboveBottom * fit;
  auto group = eng::newGroup(&parent);
  group->y = rowBottom;
  group->xScale = group->yScale = fit;
  float x = -w / 2;
  for (const auto& o : row) {
    float ow = itemWidth(*o);
    o->x = x + ow / 2;
    // The group's origin lies on the row's bottom line, so y 0 gives items of different heights
    // the same footing.
    o->y = 0;
    x += ow + kItemGap;
    group->insert(o);
  }
}

// A text is positioned by its centre, so the edges are converted: a width of 120 at left 16 gives
// x 76. When centred, leftX is taken as the centre itself.
void MoneyStage::placeText(CustomText& text, float leftX, float bottomY, bool centred) {
  auto face = text.face();
  float w = text.textWidth(), h = face ? face->height() : 0;
  text.x = centred ? leftX : leftX + w / 2;
  text.y = bottomY - h / 2;
}

std::shared_ptr<CustomText> MoneyStage::storeText(eng::Group& parent, const std::string& s, float size, float leftX,
                                                  float bottomY, bool centred) {
  auto t = app().qel.makeCustomText(s, kAppFont, size, kTextBorder, "white");
  parent.insert(t);
  placeText(*t, leftX, bottomY, centred);
  return t;
}

std::shared_ptr<Button> MoneyStage::storeButton(eng::Group& parent, const std::string& text, const std::string& image,
                                                float w, float h, float overW, float overH, float size,
                                                std::function<void()> onRelease) {
  ButtonOptions o;
  o.defaultSrc = image;
  o.defaultX = w;
  o.defaultY = h;
  o.overSrc = image;
  o.overX = overW;
  o.overY = overH;
  o.text = text;
  o.font = kAppFont;
  o.size = size;
  o.emboss = true;
  o.onRelease = [fn = std::move(onRelease)](eng::TouchEvent&) {
    if (fn) fn();
  };
  auto b = app().ui.newButton(o);
  parent.insert(b);
  return b;
}

// Records "wrong" on each release, before the step decides whether there is anything to reset.
// Call it after reCreateGroups, which clears reset_.
void MoneyStage::addResetButton(eng::Group& layer, std::function<void()> step) {
  reset_ = storeButton(layer, "Reset", "images/button_blue.png", kResetW, kResetH, 139.23f, 69.63f, 46,
                       [this, step = std::move(step)] {
                         record("wrong");
                         step();
                       });
  reset_->name = "money_reset";
  reset_->x = right() - kButtonMargin - wideShift() - kResetW / 2;
  reset_->y = bottom() - kButtonMargin - kResetH / 2;
}

void MoneyStage::buildStore(const StoreSetup& setup) {
  // The setup is kept because payments made much later still read its kind, tray height, praise
  // delay and blocking rule.
  store_ = setup;
  const auto& table = *setup.items;
  auto picks = app().qel.getRandomArray(kStoreItems, static_cast<int>(table.size()));
  reCreateGroups();
  price_ = paid_ = 0;
  // Called for its effect on currency_, which must be current before an amount is written; the
  // record itself is not needed yet.
  currencyNow();
  eng::Group& layer = *storeLayer_;
  // With an empty path the stage's own background stays visible.
  if (!setup.background.empty()) {
    eng::newImage(&layer, setup.background, static_cast<float>(app().bg_sizes.w / 1.25),
                  static_cast<float>(app().bg_sizes.h / 1.25));
  }
  if (picks) {
    for (int n : *picks) {
      // The picks count from 1, the table from 0.
      auto o = StoreObject::init(*this, table[static_cast<std::size_t>(n - 1)]);
      o->name = "money_item" + std::to_string(items_.size() + 1);
      std::weak_ptr<StoreObject> weak = o;
      o->addEventListener("touch", [this, weak](eng::TouchEvent& e) {
        if (auto item = weak.lock()) onItemTouch(item, e);
        return true;
      });
      items_.push_back(o);
    }
  }
  layRow(layer, items_, -150);
  // Made after the items and before the texts and Reset, so the pieces in the tray are drawn above
  // the shelf but never over the button.
  trayHolder_ = eng::newGroup(&layer);

  paidLeft_ = left() + kTextLeft + wideShift();
  paidBottom_ = bottom() - kPaidAmountBottom;
  paidLabel_ = storeText(layer, "Paid: ", kPaidSize, paidLeft_, bottom() - kPaidLabelBottom);
  paidAmount_ = storeText(layer, symbol() + toCurrency(paid_), kPaidSize, paidLeft_, paidBottom_);
  paidAmount_->name = "money_paid";

  addResetButton(layer, [this] { resetThePurchaseState(); });

  stopVoiceChannel();
  say(setup.welcome);
  itemChoiceOpen_ = true;
}

void MoneyStage::onItemTouch(const std::shared_ptr<StoreObject>& item, eng::TouchEvent& e) {
  if (e.phase != eng::TouchPhase::Ended || !itemChoiceOpen_ || item->isHidden()) return;
  // Closed at once, so one item is bought at a time; hideItemAndCurrency opens the choice again
  // after the payment.
  itemChoiceOpen_ = false;
  app().qel.playSound("pop");
  auto at = contentToLocal(e.x, e.y);
  playSparkle(at.x, at.y);
  layoutTheCurrency(item);
}

// The price is drawn at the tap, together with the pieces offered for it. The item is marked
// active so that it can be found and hidden once it is paid.
void MoneyStage::layoutTheCurrency(const std::shared_ptr<StoreObject>& item) {
  PriceDraw d = getRequiredPriceAndAnswers(engine().service<eng::Random>(), currencyNow(), store_.kind);
  price_ = d.requiredPrice;
  paid_ = 0;
  updatePaidPrice();
  item->showPrice(symbol() + toCurrency(price_));
  item->setActive();
  createCoinsForPurchase(d.answersPrice);
  // The spoken instruction waits a little, while the pieces can already be pressed.
  cancelTimer(pricePrompt_);
  pricePrompt_ = after(kPricePromptMs, [this] {
    pricePrompt_ = 0;
    stopVoiceChannel();
    say({"match_amount_complete_purchase"});
  });
}

// Puts a new tray in place of the old one and opens payment. Reset uses it too, to bring back the
// same pieces.
void MoneyStage::createCoinsForPurchase(const std::vector<CurrencyPiece>& list) {
  removeThePuchasingCoins();
  if (!trayHolder_) return;
  StoreCurrency::Setup s;
  s.priceList = list;
  // The tray asks at each press, so it stops taking pieces as soon as the price is met.
  s.canPressCurrency = [this] { return paymentOpen_; };
  s.listener = [this](const CurrencyPiece& p) { onPaid(p); };
  s.maxWidth = static_cast<float>(app().screenWidth) - kFitMargin;
  tray_ = StoreCurrency::init(*this, std::move(s));
  tray_->y = store_.trayY;
  trayHolder_->insert(tray_);
  // On a Reset the list is payList_ itself; assigning a vector to itself leaves it unchanged.
  payList_ = list;
  paymentOpen_ = true;
}

void MoneyStage::updatePaidPrice() {
  if (!paidAmount_) return;
  app().qel.setCustomText(*paidAmount_, symbol() + toCurrency(paid_));
  placeText(*paidAmount_, paidLeft_, paidBottom_);
}

std::string MoneyStage::paidText() const {
  auto f = paidAmount_ ? paidAmount_->face() : nullptr;
  return f ? f->text() : std::string{};
}

// Adds the piece and compares the total with the price. For 0.75, a 0.50 and a 0.25 complete the
// purchase, while two of 0.50 make 1.00 and say "oops". An overpaid item stays open until Reset
// takes the total back to zero.
void MoneyStage::onPaid(const CurrencyPiece& piece) {
  playCoinAudio(piece);
  paid_ += piece.value;
  updatePaidPrice();
  if (amountsMatch(paid_, price_)) {
    // Further presses must not add to an amount that already matches, nor count the item twice.
    paymentOpen_ = false;
    ++itemsBought_;
    app().qel.playBonusSound();
    // After the last payment the level is about to end, so a stage may bar a currency change that
    // would restart it.
    if (itemsBought_ >= kStoreItems && store_.blockAtLast) setCurrencySelection(false);
    record("correct");
    cancelTimer(praise_);
    praise_ = after(store_.praiseMs, [this] {
      praise_ = 0;
      stopVoiceChannel();
      app().qel.playCongrats();
      cancelTimer(afterPraise_);
      // The second wait starts when the praise begins, so the total delay is praiseMs plus
      // kAfterPraiseMs. After that either the stage's storeDone runs or the store opens for the
      // next item.
      afterPraise_ = after(kAfterPraiseMs, [this] {
        afterPraise_ = 0;
        if (itemsBought_ >= kStoreItems) {
          storeDone();
        } else {
          hideTheActiveProduct();
        }
      });
    });
  } else if (amountOver(paid_, price_)) {
    // The piece's name, begun at the top of this method, is cut off so that "oops" is heard alone.
    stopVoiceChannel();
    say({"oops"});
  }
}

void MoneyStage::resetThePurchaseState() {
  // Ignored before an item is chosen, after an exact payment and when nothing is paid yet.
  // Otherwise the price stays and only the payment starts over.
  if (!paymentOpen_ || toCents(price_) == 0 || toCents(paid_) == 0) return;
  paid_ = 0;
  updatePaidPrice();
  createCoinsForPurchase(payList_);
  stopVoiceChannel();
  say({"match_amount_complete_purchase"});
}

void MoneyStage::removeThePuchasingCoins() {
  if (tray_) {
    tray_->stop();
    tray_->removeSelf();
  }
  tray_.reset();
}

// Clears away the tray and the paid item. With reopen the amounts return to zero and another item
// may be chosen; without it the last total stays on show while the stage finishes.
void MoneyStage::hideItemAndCurrency(bool reopen) {
  removeThePuchasingCoins();
  for (auto& i : items_) {
    if (i->getActive()) i->hide();
  }
  if (reopen) {
    itemChoiceOpen_ = true;
    paid_ = 0;
    price_ = 0;
    updatePaidPrice();
  }
}

void MoneyStage::hideTheActiveProduct() {
  hideItemAndCurrency(true);
  stopVoiceChannel();
  cancelTimer(nextItem_);
  // Only the spoken invitation waits; the items can be tapped from the moment the old one is
  // hidden.
  nextItem_ = after(kNextItemMs, [this] {
    nextItem_ = 0;
    say({"tap_item_to_purchase"});
  });
}

}  // namespace lumora
