/*
 * Builds the baskets, money pictures, pay tray and store items, and runs their short animations.
 * Both the sorting rows and the tray can go through one row layout, which reads unscaled picture
 * sizes and records each piece's resting place. Animations are tweens owned by the stage; each
 * object keeps the ids so that a new tween replaces the one before it and stop() can cancel what
 * still runs. A tray touch passes from the piece's listener through the caller's permission check
 * to the caller's callback.
 */
#include "games/math/money/money_ui.h"

#include <algorithm>

#include "app/App.h"
#include "engine/core/Engine.h"
#include "engine/data/Random.h"
#include "engine/display/Display.h"
#include "engine/input/TouchEvent.h"
#include "games/common/GameStage.h"
#include "toolkit/qel.h"

namespace lumora::money_ui {

namespace {
constexpr double kMoveMs = 100, kHideMs = 150;
constexpr float kGrow = 0.25f;
}  // namespace

std::shared_ptr<Basket> getBasket(App& app, const CurrencyPiece& kind, float scale) {
  auto b = std::make_shared<Basket>();
  b->side = kBasketSide * scale;
  int look = static_cast<int>(app.engine.service<eng::Random>().random(1, 5));
  b->image = eng::newImage(b.get(), "images/money/basket_" + std::to_string(look) + ".png", b->side, b->side);
  b->label = app.qel.makeCustomText(kind.name, kAppFont, kBasketLabelSize * scale, kBasketLabelBorder * scale, "white");
  b->insert(b->label);
  float labelH = b->label->face() ? b->label->face()->height() : kBasketLabelSize * scale;
  // Y grows downward, so this starts 0.35 of the side above the centre and comes down half the
  // text height plus 10. At side 190 with a face 40 high: -66.5 + 20 + 10 = -36.5.
  b->label->y = -0.35f * b->side + labelH / 2 + 10;
  b->id = kind.img;
  b->voice = kind.voice;
  return b;
}

// ---- Piece ----

Piece::Piece(GameStage& stage, const CurrencyPiece& r) : row(r), stage_(stage) {
  // A scale or size of zero or less in the data falls back to 1 and 100, so the piece still has a
  // visible, touchable picture.
  startScale = r.scale > 0 ? r.scale : 1;
  float w = r.width > 0 ? r.width : 100, h = r.height > 0 ? r.height : 100;
  image = eng::newImage(this, "images/money/" + r.img + ".png", w, h);
  image->xScale = image->yScale = startScale;
}

// The growth is added to the start scale, not multiplied: 0.5 becomes 0.75. Repeated calls don't
// accumulate.
void Piece::scaleUp() { image->xScale = image->yScale = startScale + kGrow; }
void Piece::scaleDown() { image->xScale = image->yScale = startScale; }

// Changes only alpha; the piece stays in its group. It must already be held by a shared_ptr,
// because the tween takes a shared handle to it.
void Piece::hide() {
  stage_.cancelTween(hideTween_);
  eng::TweenOptions o;
  o.time = kHideMs;
  hideTween_ = stage_.tweenTo(sharedAs<eng::DisplayObject>(), {{"alpha", 0.f}}, o);
}

void Piece::move(float tx, float ty) {
  stage_.cancelTween(moveTween_);
  eng::TweenOptions o;
  o.time = kMoveMs;
  moveTween_ = stage_.tweenTo(sharedAs<eng::DisplayObject>(), {{"x", tx}, {"y", ty}}, o);
}

// The move and the fade have separate ids, so neither cancels the other; the piece arrives 50 ms
// before the fade ends.
void Piece::moveAndHide(float tx, float ty) {
  move(tx, ty);
  hide();
}

void Piece::stop() {
  stage_.cancelTween(moveTween_);
  stage_.cancelTween(hideTween_);
}

// Two passes per row: the first measures it, the second places it. perRow must be at least 1,
// since the loop advances by it. Five pieces 100 wide with gap 40 make 660, so the first centre is
// at -330 + 50 = -280.
RowsSize layPieceRows(const std::vector<std::shared_ptr<Piece>>& pieces, std::size_t perRow, float gap, float rowGap,
                      const std::function<eng::Group&(std::size_t row)>& rowGroup) {
  RowsSize size;
  float y = 0;
  for (std::size_t start = 0, row = 0; start < pieces.size(); start += perRow, ++row) {
    std::size_t end = std::min(pieces.size(), start + perRow);
    float w = 0, h = 0;
    for (std::size_t i = start; i < end; ++i) {
      w += pieces[i]->image->width() * pieces[i]->startScale;
      h = std::max(h, pieces[i]->image->height() * pieces[i]->startScale);
    }
    w += gap * static_cast<float>(end - start - 1);
    size.width = std::max(size.width, w);
    eng::Group& parent = rowGroup(row);
    float x = -w / 2;
    for (std::size_t i = start; i < end; ++i) {
      Piece& p = *pieces[i];
      float pw = p.image->width() * p.startScale;
      p.x = x + pw / 2;
      // Shorter pieces are centred on the row's tallest one.
      p.y = y + h / 2;
      p.start = {p.x, p.y};
      x += pw + gap;
      parent.insert(pieces[i]);
    }
    y += h + rowGap;
  }
  // Takes off the gap added after the last row; with no pieces the result would be negative, hence
  // the floor at 0.
  size.height = std::max(0.f, y - rowGap);
  return size;
}

// ---- Pay tray ----

std::shared_ptr<StoreCurrency> StoreCurrency::init(GameStage& stage, Setup setup) {
  auto tray = std::make_shared<StoreCurrency>();
  tray->setup_ = std::move(setup);
  // A default that refuses lets the touch handler call this without testing it for empty.
  if (!tray->setup_.canPressCurrency) tray->setup_.canPressCurrency = [] { return false; };
  tray->block_ = eng::newGroup(tray.get());
  const auto& list = tray->setup_.priceList;
  for (std::size_t i = 0; i < list.size(); ++i) {
    auto p = std::make_shared<Piece>(stage, list[i]);
    p->name = "money_pay" + std::to_string(i + 1);
    tray->pieces_.push_back(p);
  }
  eng::Group& block = *tray->block_;
  float widest = layPieceRows(tray->pieces_, kTrayRow, kTrayGap, kTrayRowGap, [&](std::size_t) -> eng::Group& {
                   return block;
                 }).width;
  float scale = kTrayScale;
  // With maxWidth 600, a row 1000 wide would be 750 at the usual scale, so the scale drops to 0.6.
  if (tray->setup_.maxWidth > 0 && widest * scale > tray->setup_.maxWidth) scale = tray->setup_.maxWidth / widest;
  tray->block_->xScale = tray->block_->yScale = scale;

  // The tray owns the pieces and the pieces hold these listeners, so strong captures would form a
  // cycle that never frees them.
  std::weak_ptr<StoreCurrency> weakTray = tray;
  for (auto& p : tray->pieces_) {
    std::weak_ptr<Piece> weak = p;
    p->addEventListener("touch", [weakTray, weak](eng::TouchEvent& e) {
      auto t = weakTray.lock();
      auto piece = weak.lock();
      if (!t || !piece) return true;
      if (e.phase != eng::TouchPhase::Ended) return true;
      // A refused touch leaves pressed unset, so the same piece can still be paid with later.
      if (piece->pressed || !t->setup_.canPressCurrency()) return true;
      // Set before the fade and the callback, so a second touch on the fading piece doesn't count
      // again.
      piece->pressed = true;
      piece->hide();
      if (t->setup_.listener) t->setup_.listener(piece->row);
      return true;
    });
  }
  return tray;
}

void StoreCurrency::stop() {
  for (auto& p : pieces_) p->stop();
}

// ---- Store item ----

std::shared_ptr<StoreObject> StoreObject::init(GameStage& stage, const StoreItem& it) {
  auto o = std::make_shared<StoreObject>(stage);
  o->item = it;
  App& app = stage.app();
  float w = (it.width > 0 ? it.width : 100) * kItemScale, h = (it.height > 0 ? it.height : 100) * kItemScale;
  o->contentH_ = h + kTagGap + kTagH;
  // The origin is the bottom of the content: the tag's lower edge.
  o->image_ = eng::newImage(o.get(), it.img, w, h);
  // For a picture 140 high the content is 248.22, so the centre is at -178.22 and the lower edge
  // at -108.22, 16 above the tag's top at -92.22.
  o->image_->y = -o->contentH_ + h / 2;
  o->tag_ = eng::newGroup(o.get());
  o->tag_->y = -kTagH / 2;
  eng::newImage(o->tag_.get(), "images/money/price_tag.png", kTagW, kTagH);
  o->price_ = app.qel.makeCustomText("0.00", kAppFont, kPriceSize, kPriceBorder, "white");
  o->tag_->insert(o->price_);
  // A tag text from the data shows at once but leaves isPriceSet() false; only showPrice sets
  // that.
  if (it.priceTag) {
    o->setPriceText(*it.priceTag);
  } else {
    o->tag_->alpha = 0;
  }
  return o;
}

void StoreObject::showPrice(const std::string& text, std::function<void()> onComplete) {
  // Set before the fade starts, so isPriceSet() is already true while the tag is still appearing.
  priceSet_ = true;
  setPriceText(text);
  stage_->cancelTween(fade_);
  eng::TweenOptions o;
  o.time = kPriceFadeMs;
  o.easing = eng::Easing::inOutQuad;
  o.onComplete = std::move(onComplete);
  fade_ = stage_->tweenTo(tag_, {{"alpha", 1.f}}, o);
}

// Takes effect at once, without a tween, and the callback runs before this returns. getActive() is
// false from here on, even if setActive was called.
void StoreObject::hide(const std::function<void()>& callback) {
  hidden_ = true;
  alpha = 0;
  if (callback) callback();
}

void StoreObject::setPriceText(const std::string& text) {
  stage_->app().qel.setCustomText(*price_, text);
  // A long amount is written smaller so that it stays on the tag.
  float room = kTagW - 2 * kTagPadding, w = price_->textWidth();
  // The room is 159 - 20 = 139, so a text 200 wide is drawn at 0.695. A text that fits puts the
  // scale back to 1 after a longer one.
  price_->xScale = price_->yScale = w > room ? room / w : 1.f;
}

void StoreObject::stop() { stage_->cancelTween(fade_); }

std::string StoreObject::priceText() const {
  auto f = price_ ? price_->face() : nullptr;
  return f ? f->text() : std::string{};
}

}  // namespace lumora::money_ui
