// The list and number helpers of the toolkit.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ResultsFixture.h"

namespace lumora::test {
namespace {

using Pieces = std::vector<std::string>;

TEST(Split, PiecesBetweenSeparators) {
  struct Case {
    const char* text;
    const char* sep;
    Pieces pieces;
  };
  // One separator at the start and one at the end are dropped, while empty pieces in between stay:
  // "__one" loses its first separator and still has an empty piece before the second. Matching
  // goes from the left, so of three newlines the first two separate and the third stays with "c".
  // An empty separator returns the text whole.
  const Case cases[] = {
      {"one_two", "_", {"one", "two"}},
      {"_one_two_", "_", {"one", "two"}},
      {"one__two", "_", {"one", "", "two"}},
      {"__one", "_", {"", "one"}},
      {"one", "_", {"one"}},
      {"", "_", {}},
      {"_", "_", {}},
      {"a\n\nb\n\n\nc", "\n\n", {"a", "b", "\nc"}},
      {"text", "", {"text"}},
  };
  for (const Case& c : cases) EXPECT_EQ(QelLibrary::split(c.text, c.sep), c.pieces) << '"' << c.text << '"';
}

TEST(UniqueNumbers, DrawsDifferentNumbersOutsideTheExcludedOnes) {
  ResultsFixture fx;
  // The draw is random, so it is repeated. Without 2 the range 1 to 5 leaves four values for the
  // three that are asked for.
  for (int round = 0; round < 50; ++round) {
    auto got = fx.qel().getUniqueNumbers(1, 5, 3, {2});
    ASSERT_TRUE(got);
    ASSERT_EQ(got->size(), 3u);
    std::set<int> distinct(got->begin(), got->end());
    EXPECT_EQ(distinct.size(), 3u);
    for (int v : *got) EXPECT_TRUE(v == 1 || v == 3 || v == 4 || v == 5) << v;
  }
  // Exactly as many as the range holds: every one of them.
  auto all = fx.qel().getUniqueNumbers(1, 18, 17, {7, 7, 40});
  // The repeated 7 counts once and 40 lies outside the range, so 18 - 1 = 17 values remain and the
  // draw has to return them all.
  ASSERT_TRUE(all);
  std::sort(all->begin(), all->end());
  std::vector<int> expected;
  for (int v = 1; v <= 18; ++v)
    if (v != 7) expected.push_back(v);
  EXPECT_EQ(*all, expected);
}

TEST(UniqueNumbers, ARangeTooSmallForTheCountIsAnError) {
  ResultsFixture fx;
  struct Case {
    int min, max, n;
    std::vector<int> excluded;
  };
  // In order: four values left for five, three values for four, a reversed range, and a range
  // whose single value is excluded.
  const Case cases[] = {{1, 5, 5, {2}}, {1, 3, 4, {}}, {5, 1, 1, {}}, {1, 1, 1, {1}}};
  for (const Case& c : cases)
    EXPECT_FALSE(fx.qel().getUniqueNumbers(c.min, c.max, c.n, c.excluded)) << c.min << ".." << c.max << " n " << c.n;
  // Asking for nothing succeeds even when no value is left, and gives an empty list instead of an
  // error.
  auto none = fx.qel().getUniqueNumbers(1, 1, 0, {1});
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

TEST(RandomArray, APermutationWhenAskedForAllAndAnErrorBeyond) {
  ResultsFixture fx;
  // The first argument is how many to draw and the second the top of the range, which starts at 1.
  auto perm = fx.qel().getRandomArray(4, 4);
  ASSERT_TRUE(perm);
  std::vector<int> sorted = *perm;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_FALSE(fx.qel().getRandomArray(5, 4));
  EXPECT_FALSE(fx.qel().getRandomArray(1, 0));
  EXPECT_TRUE(fx.qel().getRandomArray(0, 0)->empty());
}

TEST(RandomArray, TheAvoidedNumberNeverComesAndLeavesOneLessToDraw) {
  ResultsFixture fx;
  for (int round = 0; round < 20; ++round) {
    // Avoiding 3 leaves four of the five numbers. Drawing four must therefore give exactly those,
    // and drawing five fails below.
    auto drawn = fx.qel().getRandomArray(4, 5, 3);
    ASSERT_TRUE(drawn);
    std::vector<int> sorted = *drawn;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 4, 5}));
  }
  EXPECT_FALSE(fx.qel().getRandomArray(5, 5, 3));
  // An avoided number outside the range takes nothing away.
  EXPECT_TRUE(fx.qel().getRandomArray(5, 5, 9));
}

TEST(Shuffle, KeepsEveryElementAsOftenAsBeforeAndMixes) {
  ResultsFixture fx;
  std::vector<int> source = {1, 1, 2, 3, 5, 8, 13, 21, 34, 55};
  bool moved = false;
  for (int round = 0; round < 20; ++round) {
    std::vector<int> list = source;
    fx.qel().shuffle(list);
    // A single shuffle may happen to return the old order, so one changed order in 20 rounds is
    // enough. The comparison after sorting works because source is written in ascending order.
    moved = moved || list != source;
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, source);
  }
  EXPECT_TRUE(moved);
  std::vector<int> empty, one = {9};
  fx.qel().shuffle(empty);
  fx.qel().shuffle(one);
  EXPECT_EQ(one, std::vector<int>{9});
}

TEST(CopyTable, ACopyOfRecordsChangesOnItsOwn) {
  ResultsFixture fx;
  struct Coin {
    std::string kind;
    std::vector<int> values;
  };
  std::vector<Coin> coins = {{"penny", {1}}, {"dime", {10}}, {"quarter", {25}}};
  auto copy = QelLibrary::copyTable(coins);
  // After the shuffle copy[0] may be any of the three coins. The name and the inner list are both
  // changed, so a copy that shared its records or their values with the source could show up in
  // the checks below.
  fx.qel().shuffle(copy);
  copy[0].kind = "changed";
  copy[0].values.push_back(99);
  EXPECT_EQ(coins[0].kind, "penny");
  EXPECT_EQ(coins[0].values, std::vector<int>{1});
  EXPECT_EQ(coins[2].kind, "quarter");
}

TEST(NumberHelpers, DistanceAndFirstToUpper) {
  // The differences are 3 and 4, so the distance is the square root of 9 + 16, which is 5.
  EXPECT_DOUBLE_EQ(QelLibrary::distanceBetween(1, 2, 4, 6), 5);
  EXPECT_DOUBLE_EQ(QelLibrary::distanceBetween(3, 3, 3, 3), 0);
  struct Case {
    const char* in;
    const char* out;
  };
  // Just the first character is considered: a leading space or digit leaves the text as it is, and
  // empty text stays empty.
  for (const Case& c : {Case{"normal", "Normal"}, Case{"Hard", "Hard"}, Case{" easy", " easy"}, Case{"3rd", "3rd"},
                        Case{"", ""}, Case{"z", "Z"}})
    EXPECT_EQ(QelLibrary::firstToUpper(c.in), c.out);
}

}  // namespace
}  // namespace lumora::test
