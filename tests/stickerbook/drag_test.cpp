// Dragging stickers in the book: the edge hold that carries a sticker to the next page, the
// pull-in when saving, reopening on the saved arrangement, and whose rows are written.
#include <gtest/gtest.h>

#include "BookFixture.h"

namespace lumora::test {
namespace {

using namespace stickerbook;

TEST(StickerDrag, EdgeHoldCarriesTheStickerToTheNeighbouringPage) {
  struct Case {
    const char* what;
    int unlocked, page;
    float toX;       // where the sticker is held
    int expectPage;  // the page it ends on
    float expectX;
  };
  const Case cases[] = {
      {"right edge, page 2 of 4", 4, 2, 1160, 3, 50},
      {"left edge, page 2 of 4", 4, 2, 40, 1, 1150},
      {"right edge, last unlocked page", 4, 4, 1160, 4, 1160},
      {"left edge, page 1", 4, 1, 40, 1, 40},
      {"right edge, page 16 of 16", 16, 16, 1160, 16, 1160},
      {"76 px from the right edge", 4, 2, 1124, 2, 1124},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BookFixture f;
    f.keys(c.unlocked, c.page);
    auto id = f.place("stickers/acorn", 600, 400, c.page);
    auto book = f.open();
    auto obj = f.object(id);
    ASSERT_TRUE(obj);
    f.pressAndMove(600, 400, c.toX, 400);
    EXPECT_FLOAT_EQ(obj->x, c.toX);
    // Not before 1200 ms.
    f.driver->advance(1000);
    EXPECT_EQ(obj->parent(), book->currentPage().get());
    f.driver->advance(300);
    if (c.expectPage == c.page) {
      EXPECT_EQ(obj->parent(), book->currentPage().get());
    } else {
      auto target = c.expectPage > c.page ? book->nextPage() : book->previousPage();
      EXPECT_EQ(obj->parent(), target.get());
      EXPECT_FALSE(f.driver->findByName(target->name));  // out of view until that page shows
    }
    EXPECT_FLOAT_EQ(obj->x, c.expectX);
    EXPECT_FLOAT_EQ(obj->y, 400);
    // Holding on longer changes nothing more.
    f.driver->advance(3000);
    EXPECT_FLOAT_EQ(obj->x, c.expectX);
    f.release(c.toX, 400);
    book->close();
    auto r = f.row(id);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->page, c.expectPage);
  }
}

TEST(StickerDrag, CarriedStickerShowsOnTheNextPageAndIsStoredAtTheTurn) {
  BookFixture f;
  f.keys(4, 2);
  auto id = f.place("lion", 600, 300, 2, true);
  auto book = f.open();
  f.pressAndMove(600, 300, 1170, 320);
  f.driver->advance(1300);
  f.release(1170, 320);
  f.swipe(200);
  ASSERT_EQ(book->page(), 3);
  auto obj = f.object(id);
  ASSERT_TRUE(obj);
  EXPECT_EQ(obj->parent(), book->currentPage().get());
  EXPECT_TRUE(f.driver->findByName(pageName(3)));
  // Stored at the page turn, before the book closes.
  EXPECT_EQ(f.row(id)->page, 3);
  EXPECT_EQ(f.row(id)->x, "50");
  EXPECT_EQ(f.row(id)->y, 320);
  EXPECT_EQ(f.row(id)->sprite, 1);
}

TEST(StickerDrag, SavingPullsInStickersFarBeyondAnEdge) {
  struct Case {
    float toX, toY;
    const char* storedX;
    std::int64_t storedY;
    float shownX, shownY;  // on the next opening
  };
  const Case cases[] = {
      {1240, 400, "1170", 400, 1170, 400},  // 40 beyond the right edge: 30 inside
      {1225, 400, "1225", 400, 1180, 400},  // 25 beyond: kept, shown 20 inside
      {-40, 400, "30", 400, 30, 400},
      {600, 840, "600", 770, 600, 770},
      {600, 825, "600", 825, 600, 780},
      {600, -45, "600", 30, 600, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.toX) + ", " + std::to_string(c.toY));
    BookFixture f;
    f.keys(1, 1);
    auto id = f.place("stickers/acorn", 600, 400, 1);
    auto book = f.open();
    f.pressAndMove(600, 400, c.toX, c.toY);
    f.release(c.toX, c.toY);
    book->close();
    auto r = f.row(id);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->x, c.storedX);
    EXPECT_EQ(r->y, c.storedY);
    f.open();
    auto obj = f.object(id);
    ASSERT_TRUE(obj);
    EXPECT_FLOAT_EQ(obj->x, c.shownX);
    EXPECT_FLOAT_EQ(obj->y, c.shownY);
  }
}

TEST(StickerDrag, ReopeningRestoresPositionsOrderAndPage) {
  BookFixture f;
  f.keys(3, 1);
  auto a = f.place("stickers/acorn", 300, 300, 1);
  auto b = f.place("stickers/apple", 500, 300, 1);
  auto c = f.place("stickers/rocket", 700, 300, 2);
  auto book = f.open();
  // A goes on top of B, in a new place.
  f.pressAndMove(300, 300, 520, 310);
  f.release(520, 310);
  f.swipe(300, 900);
  ASSERT_EQ(book->page(), 2);
  f.pressAndMove(700, 300, 200, 600);
  f.release(200, 600);
  f.swipe(-300, 300);
  ASSERT_EQ(book->page(), 1);
  f.app->core.back();

  book = f.open();
  EXPECT_EQ(book->page(), 1);
  auto oa = f.object(a), ob = f.object(b);
  ASSERT_TRUE(oa && ob);
  EXPECT_FLOAT_EQ(oa->x, 520);
  EXPECT_FLOAT_EQ(oa->y, 310);
  EXPECT_FLOAT_EQ(ob->x, 500);
  auto& page = *book->currentPage();
  std::size_t ia = 0, ib = 0;
  for (std::size_t i = 0; i < page.numChildren(); ++i) {
    if (page.child(i) == oa) ia = i;
    if (page.child(i) == ob) ib = i;
  }
  EXPECT_GT(ia, ib);  // A stays above B
  // A tap on the overlap picks A.
  f.driver->tap(510, 305);
  f.driver->advance(50);
  EXPECT_NE(oa->rotation, 0);  // A shakes
  auto oc = f.object(c);
  ASSERT_TRUE(oc);
  EXPECT_FLOAT_EQ(oc->x, 200);
  EXPECT_FLOAT_EQ(oc->y, 600);
  EXPECT_EQ(oc->parent(), book->nextPage().get());
}

TEST(StickerDrag, SwipeEndingOnAStickerTurnsNoPageAndPlaysItsRelease) {
  BookFixture f;
  f.keys(3, 1);
  auto id = f.place("stickers/acorn", 300, 400, 1);
  auto book = f.open();
  auto obj = f.object(id);
  f.driver->drag(700, 400, 300, 400, 150);
  f.driver->advance(100);
  EXPECT_EQ(book->page(), 1);
  EXPECT_FALSE(book->isBusy());
  EXPECT_NE(obj->rotation, 0);
  EXPECT_FLOAT_EQ(obj->x, 300);  // the sticker did not move: the touch did not begin on it
}

TEST(StickerDrag, OnlyTheRowsOfTheChildTheBookIsForChange) {
  BookFixture f;
  f.app->core.profile->setCurrent(2);
  f.keys(1, 1);
  auto other = f.place("stickers/acorn", 600, 400, 1);
  f.app->core.profile->setCurrent(1);
  f.keys(1, 1);
  auto mine = f.place("stickers/acorn", 600, 400, 1);
  auto book = f.open();
  f.pressAndMove(600, 400, 800, 500);
  f.release(800, 500);
  // Even when the current child changes while the book is open.
  f.app->core.profile->setCurrent(2);
  book->close();
  EXPECT_EQ(f.row(other)->x, "600");
  EXPECT_EQ(f.row(other)->y, 400);
  f.app->core.profile->setCurrent(1);
  EXPECT_EQ(f.row(mine)->x, "800");
  EXPECT_EQ(f.row(mine)->y, 500);
}

}  // namespace
}  // namespace lumora::test
