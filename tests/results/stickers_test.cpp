// Placed stickers: rounding, order, pages, unknown names, and clearing a child's stickers and
// fish-tank items.
#include <gtest/gtest.h>

#include "ResultsFixture.h"
#include "rewards/sticker_names.h"

namespace lumora::test {
namespace {

// Stores stickers through the Stats methods, then reads them back either with raw SQL, which shows
// the exact column values as text, or through getStickers, which filters and sorts. The third
// argument of newSticker becomes the stored order. Positions are rounded on the way in, and the
// caller's own struct is changed to match, so the tests check both the struct and the row.
const std::string kStill = "stickers/acorn";
const std::string kStill2 = "stickers/castle";
const std::string kAnimated = "lion";

// Halves round up towards positive infinity: 100.5 gives 101 and 7.5 gives 8, but -2.5 gives -2,
// where std::round would give -3.
TEST(Stickers, ANewStickerSnapsToWholeNumbersAndKeepsItsKind) {
  ResultsFixture fx;
  ASSERT_TRUE(isKnownStickerName(kAnimated));
  NewSticker s{kStill, 100.5, 200.49, false, 3};
  fx.stats().newSticker(1, s, 1);
  EXPECT_EQ(s.x, 101);
  EXPECT_EQ(s.y, 200);
  NewSticker a{kAnimated, -2.5, 7.5, true, 1};
  fx.stats().newSticker(1, a, 2);

  // The typeof columns pin the storage classes: x is kept as text and y as an integer, so both
  // sides of the pair must not be treated alike.
  EXPECT_EQ(rawQuery(fx.dbFile(), "SELECT uid, image, x, typeof(x), y, typeof(y), sprite, ord, page FROM stickers"),
            (std::vector<RawRow>{{"1", kStill, "101", "text", "200", "integer", "0", "1", "3"},
                                 {"1", kAnimated, "-2", "text", "8", "integer", "1", "2", "1"}}));
}

TEST(Stickers, GetStickersComesBackInStackingOrderWithoutUnknownOrIncompleteRows) {
  ResultsFixture fx;
  EXPECT_TRUE(fx.stats().getStickers(1).empty());
  NewSticker s1{kStill, 10, 20, false, 1}, s2{kAnimated, 30, 40, true, 2};
  fx.stats().newSticker(1, s1, 2);
  // The second sticker gets the lower order, so a result in insertion order would fail the checks
  // below.
  fx.stats().newSticker(1, s2, 1);
  // Rows a damaged or foreign file might hold.
  ASSERT_TRUE(rawExec(fx.dbFile(),
                      "INSERT INTO stickers (uid, image, x, y, sprite, ord) VALUES (1, '../../etc/passwd', '1', 1, 0, 0);"
                      "INSERT INTO stickers (uid, image, x, y, sprite, ord) VALUES (1, 'stickers/owl', NULL, 1, 0, 0);"
                      "INSERT INTO stickers (uid, image, x, y, sprite, ord) VALUES (2, 'stickers/owl', '1', 1, 0, 0);"));
  // Five rows are in the table by now. The unknown name, the missing x and the row of child 2 drop
  // out, which leaves two.
  auto rows = fx.stats().getStickers(1);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].image, kAnimated);
  EXPECT_EQ(rows[0].sprite, 1);
  EXPECT_EQ(rows[0].page, 2);
  EXPECT_EQ(rows[1].image, kStill);
  EXPECT_EQ(rows[1].x, "10");
  EXPECT_EQ(rows[1].y, 20);
  EXPECT_EQ(rows[1].sprite, 0);
}

TEST(Stickers, UpdateStoresPositionsOrderAndPageOfTheChildsOwnRows) {
  ResultsFixture fx;
  NewSticker a{kStill, 1, 1, false, 1}, b{kAnimated, 2, 2, true, 1}, other{kStill2, 3, 3, false, 1};
  fx.stats().newSticker(1, a, 1);
  fx.stats().newSticker(1, b, 2);
  fx.stats().newSticker(2, other, 1);
  auto rows = fx.stats().getStickers(1);
  ASSERT_EQ(rows.size(), 2u);
  std::int64_t otherId = fx.stats().getStickers(2).at(0).id;

  // The new order is the place in this list, counted from 1: the lion had order 2 and stands first
  // here, so it is stored with order 1.
  std::vector<PlacedSticker> placed = {
      {rows[1].id, kAnimated, 50.5, 60.2, 4},  // becomes order 1
      {rows[0].id, kStill, std::nullopt, 5, 4},  // no x: skipped
      {otherId, kStill2, 9, 9, 4},              // another child's row: left alone
  };
  fx.stats().updateSticker(1, placed);
  EXPECT_EQ(placed[0].x, 51);
  EXPECT_EQ(placed[0].y, 60);
  fx.stats().updateSticker(std::nullopt, placed);  // no child: nothing

  EXPECT_EQ(rawQuery(fx.dbFile(), "SELECT image, x, y, sprite, ord, page FROM stickers ORDER BY id"),
            (std::vector<RawRow>{{kStill, "1", "1", "0", "1", "1"},
                                 {kAnimated, "51", "60", "1", "1", "4"},
                                 {kStill2, "3", "3", "0", "1", "1"}}));
}

TEST(Stickers, ImportedStickersLandOnPageOneInFileOrder) {
  ResultsFixture fx;
  // Skipped entries still use up their place in the count: the lion is fourth in the list, so it
  // gets order 4 although only one sticker was stored before it.
  fx.stats().writeSticker(3, {{kStill, 10.4, 20.6, false}, {"no/such", 1, 1, false}, {"", 1, 1, false},
                              {kAnimated, 30, 40, true}});
  EXPECT_EQ(rawQuery(fx.dbFile(), "SELECT uid, image, x, y, sprite, ord, page FROM stickers ORDER BY id"),
            (std::vector<RawRow>{{"3", kStill, "10", "21", "0", "1", "1"},
                                 {"3", kAnimated, "30", "40", "1", "4", "1"}}));
}

TEST(Stickers, ClearStickersRemovesTheChildsStickersAndFishOnly) {
  ResultsFixture fx;
  NewSticker a{kStill, 1, 1, false, 1};
  fx.stats().newSticker(1, a, 1);
  fx.stats().clearStickers(1);  // before the fish tank made its table: no harm
  // The first clear removed this child's sticker, so it is stored again to give the second clear
  // something to remove.
  fx.stats().newSticker(1, a, 1);
  fx.stats().newSticker(2, a, 1);
  ASSERT_TRUE(rawExec(fx.dbFile(),
                      "CREATE TABLE IF NOT EXISTS fish (id INTEGER PRIMARY KEY, uid INTEGER, image TEXT, x TEXT, "
                      "y INTEGER, ord INTEGER);"
                      "INSERT INTO fish (uid, image, x, y, ord) VALUES (1, 'clownfish', '5', 5, 1);"
                      "INSERT INTO fish (uid, image, x, y, ord) VALUES (2, 'clownfish', '5', 5, 1);"));
  fx.stats().clearStickers(1);
  EXPECT_EQ(rawQuery(fx.dbFile(), "SELECT uid FROM stickers"), (std::vector<RawRow>{{"2"}}));
  EXPECT_EQ(rawQuery(fx.dbFile(), "SELECT uid FROM fish"), (std::vector<RawRow>{{"2"}}));
}

}  // namespace
}  // namespace lumora::test
