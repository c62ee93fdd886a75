// The display pieces: the pay tray's taps, the store item's price tag and flags, a basket's
// label, a piece's growth and tweens.
#include <gtest/gtest.h>

#include "MoneyFixture.h"

namespace lumora {
namespace {

// A stage to put trays on, a switch for whether taps count, and a log of the img of each piece a
// tray reports. Both callbacks capture this: a test can flip allowed after the tray is built and
// the next tap sees it, but a tray must not be tapped once its fixture is gone.
struct TrayFixture : MoneyFixture {
  std::shared_ptr<MoneyRoundOne> stage = place<MoneyRoundOne>();
  bool allowed = true;
  std::vector<std::string> heard;
  std::shared_ptr<money_ui::StoreCurrency> tray(std::vector<CurrencyPiece> list) {
    money_ui::StoreCurrency::Setup s;
    s.priceList = std::move(list);
    s.canPressCurrency = [this] { return allowed; };
    s.listener = [this](const CurrencyPiece& p) { heard.push_back(p.img); };
    auto t = money_ui::StoreCurrency::init(*stage, std::move(s));
    stage->insert(t);
    return t;
  }
};

TEST(MoneyPieces, ATrayPieceReportsOnceAndOnlyWhileTapsCount) {
  TrayFixture f;
  const auto& coins = moneyRecord("usd").coins;
  // Ten pieces from four kinds of coin, so equal rows give separate pieces, and ten is enough for
  // the two rows checked at the end.
  auto t = f.tray({coins[0], coins[1], coins[2], coins[3], coins[0], coins[1], coins[2], coins[3], coins[0], coins[1]});
  ASSERT_EQ(t->pieces().size(), 10u);
  auto& first = *t->pieces()[0];
  // Blocked: nothing reported, the piece stays to be tapped later.
  f.allowed = false;
  f.tapPiece(first);
  f.run(300);
  EXPECT_TRUE(f.heard.empty());
  EXPECT_FLOAT_EQ(first.alpha, 1.f);
  f.allowed = true;
  f.tapPiece(first);
  EXPECT_EQ(f.heard, std::vector<std::string>{"quarter"});
  f.run(300);
  EXPECT_FLOAT_EQ(first.alpha, 0.f) << "faded out in 150 ms";
  first.alpha = 1;  // even seen again it counts no more
  f.tapPiece(first);
  EXPECT_EQ(f.heard.size(), 1u);
  // Two rows of five, the second below the first.
  EXPECT_LT(t->pieces()[0]->contentBounds().center().y, t->pieces()[5]->contentBounds().center().y);
  // Centres within a row may differ by up to 40, as the coins need not line up exactly.
  EXPECT_NEAR(t->pieces()[0]->contentBounds().center().y, t->pieces()[4]->contentBounds().center().y, 40);
}

TEST(MoneyPieces, AnEmptyTrayIsAnEmptyGroupAndAWideOneFitsTheScreen) {
  TrayFixture f;
  auto empty = f.tray({});
  EXPECT_TRUE(empty->pieces().empty());
  EXPECT_TRUE(empty->localBounds().empty()) << "nothing in it";
  std::vector<CurrencyPiece> notes;
  // The index runs 0, 1, 2, 3, 0, 1 and so on, so the currency needs at least four notes.
  for (int i = 0; i < 10; ++i) notes.push_back(moneyRecord("usd").paper[static_cast<std::size_t>(i % 4)]);
  money_ui::StoreCurrency::Setup s;
  s.priceList = notes;
  s.maxWidth = 1180;
  auto t = money_ui::StoreCurrency::init(*f.stage, std::move(s));
  f.stage->insert(t);
  // One unit above maxWidth leaves room for float rounding in the bounds.
  EXPECT_LE(t->contentBounds().xMax - t->contentBounds().xMin, 1181.f);
}

TEST(MoneyPieces, AStoreItemShowsItsPriceOnlyWhenAsked) {
  TrayFixture f;
  // A copy, so the priceTag set further down changes this row and not the store data.
  StoreItem row = storesData().candyStore[0];
  auto o = money_ui::StoreObject::init(*f.stage, row);
  f.stage->insert(o);
  EXPECT_FALSE(o->isPriceSet());
  EXPECT_FLOAT_EQ(o->tag()->alpha, 0.f);
  // The text is already there, without a currency sign, while the tag is transparent; isPriceSet
  // tells whether a price was shown.
  EXPECT_EQ(o->priceText(), "0.00");
  EXPECT_FALSE(o->getActive());
  bool done = false;
  o->showPrice("$1.35", [&] { done = true; });
  EXPECT_TRUE(o->isPriceSet());
  EXPECT_EQ(o->priceText(), "$1.35");
  f.run(300);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(o->tag()->alpha, 1.f);
  o->setActive();
  EXPECT_TRUE(o->getActive());
  bool called = false;
  o->hide([&] { called = true; });
  // No time passes between hide and this check, so the callback runs before hide returns, unlike
  // the one of showPrice, which is checked after 300 ms.
  EXPECT_TRUE(called);
  EXPECT_FALSE(o->getActive());
  o->setActive();
  EXPECT_FALSE(o->getActive()) << "hidden stays inactive";
  EXPECT_FLOAT_EQ(o->alpha, 0.f);
  o->stop();  // after the fade: nothing to cancel

  row.priceTag = "\u00a32.50";
  auto tagged = money_ui::StoreObject::init(*f.stage, row);
  EXPECT_EQ(tagged->priceText(), "\u00a32.50");
  EXPECT_FLOAT_EQ(tagged->tag()->alpha, 1.f);
  // A tag that comes with the row is visible from the start, yet the flag stays false: it follows
  // showPrice, not what is seen.
  EXPECT_FALSE(tagged->isPriceSet());
}

TEST(MoneyPieces, APieceGrowsFliesAndFades) {
  TrayFixture f;
  auto p = std::make_shared<money_ui::Piece>(*f.stage, moneyRecord("usd").coins[0]);
  f.stage->insert(p);
  EXPECT_EQ(p->image->path(), "images/money/quarter.png");
  EXPECT_FLOAT_EQ(p->image->xScale, 0.36f);
  p->scaleUp();
  // Growth adds 0.25 to the resting scale: 0.36 + 0.25 = 0.61.
  EXPECT_FLOAT_EQ(p->image->xScale, 0.61f);
  p->scaleDown();
  EXPECT_FLOAT_EQ(p->image->xScale, 0.36f);
  p->moveAndHide(100, 50);
  f.run(200);
  EXPECT_FLOAT_EQ(p->x, 100.f);
  EXPECT_FLOAT_EQ(p->alpha, 0.f);
  p->alpha = 1;
  p->move(0, 0);
  // The move starts at x = 100 and is cut before any time passes. The 200 ms after it would be
  // enough for a whole flight, as moveAndHide showed, so a tween left running would bring x near
  // 0.
  p->stop();
  f.run(200);
  EXPECT_GT(p->x, 50.f) << "stopped before it got far";
  EXPECT_EQ(f.stage->pendingSteps(), 0u);
}

TEST(MoneyPieces, ABasketWritesItsNameNearTheRim) {
  TrayFixture f;
  auto b = money_ui::getBasket(*f.app, moneyRecord("gbp").coins[2], 1.3f);
  EXPECT_FLOAT_EQ(b->side, 247.f);
  EXPECT_EQ(b->label->face()->text(), "50 Pence");
  EXPECT_LT(b->label->y, 0.f) << "in the upper half";
  // With a side of 247 the label's y lies between -86.45 and 0; negative y is above the basket's
  // centre.
  EXPECT_GT(b->label->y, -0.35f * b->side);
  // A search limited to position 0 returns 0 only when the path starts with this prefix.
  EXPECT_EQ(b->image->path().rfind("images/money/basket_", 0), 0u);
}

}  // namespace
}  // namespace lumora
