// Amount texts, price draws and budget draws over many seeds, in every currency.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/data/Random.h"
#include "games/math/money/money_utilities.h"

namespace lumora {
namespace {

// Checks the money arithmetic without a running app: amounts as text and comparisons to the cent
// first, then the draws of prices and budgets. Each draw takes a seeded eng::Random and a currency
// record, and the tests loop over fixed seeds, so a failure comes back on the next run. The small
// helpers add up a draw's first pieces, find whether some count of them makes the price, and look
// a piece up in its pool. Sums of doubles drift, so they are compared through amountsMatch,
// amountOver or toCents.
TEST(MoneyAmounts, ToCurrencyRoundsToWholeCents) {
  struct Case {
    double amount;
    const char* text;
  };
  const Case cases[] = {
      {0, "0.00"},
      {0.05, "0.05"},
      {0.07, "0.07"},
      {12.5, "12.50"},
      {20, "20.00"},
      {0.30000000000000004, "0.30"},
      {0.9999999999999999, "1.00"},
      {0.5 + 0.2 + 0.2 + 0.1, "1.00"},
      {0.5 + 0.2 + 0.1 + 1 + 0.2, "2.00"},
      {0.125, "0.13"},  // halves go up
      {250, "250.00"},
  };
  for (const Case& c : cases) EXPECT_EQ(toCurrency(c.amount), c.text) << c.amount;
}

TEST(MoneyAmounts, SumsMatchAndGoOverToTheCent) {
  // Added up in doubles this gives 0.9999999999999999, so a plain == with 1.0 would call a full
  // payment short.
  double paid = 0.5 + 0.2 + 0.2 + 0.1;  // just below 1
  EXPECT_TRUE(amountsMatch(paid, 1.0));
  EXPECT_FALSE(amountOver(paid, 1.0));
  EXPECT_FALSE(amountsMatch(1.01, 1.0));
  EXPECT_TRUE(amountOver(1.01, 1.0));
  EXPECT_FALSE(amountOver(0.99, 1.0));
}

// There is no bounds check: n must not exceed pieces.size(). The price test asserts ten pieces
// before up to five are summed here.
double sumOf(const std::vector<CurrencyPiece>& pieces, std::size_t n) {
  double s = 0;
  for (std::size_t i = 0; i < n; ++i) s += pieces[i].value;
  return s;
}

// The first 3, 4 or 5 of the ten answers make the price; which count is not told, so one of
// them has to.
bool ownPiecesMakePrice(const PriceDraw& d) {
  for (std::size_t n = 3; n <= 5; ++n)
    if (amountsMatch(sumOf(d.answersPrice, n), d.requiredPrice)) return true;
  return false;
}

// Pieces are told apart by img alone; name and value are not compared.
bool inPool(const CurrencyPiece& p, const std::vector<CurrencyPiece>& pool) {
  for (const auto& q : pool)
    if (q.img == p.img) return true;
  return false;
}

TEST(MoneyAmounts, PriceDrawsGiveTenPiecesWhoseFirstMakeThePrice) {
  struct Case {
    const char* currency;
    const char* kind;
    double low, high;
  };
  // The limits are three of the smallest piece and five of the largest: for usd coins 3 x 0.01 =
  // 0.03 and 5 x 0.25 = 1.25.
  const Case cases[] = {
      {"usd", kCoins, 0.03, 1.25},     {"usd", kPaper, 3, 100},       {"euro", kPaper, 15, 250},
      {"gbp", kPaper, 15, 250},        {"cad", kPaper, 15, 250},      {"aud", kPaper, 15, 250},
      {"euro", kCoins, 0.03, 10},      {"gbp", kCoinAndPaper, 0.03, 250}, {"usd", kCoinAndPaper, 0.03, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.currency) + " " + c.kind);
    const CurrencyRecord& record = moneyRecord(c.currency);
    auto pool = piecePool(record, c.kind);
    // Both start beyond the expected prices, so the first draw replaces them.
    double seenLow = 1e9, seenHigh = 0;
    for (std::uint64_t seed = 1; seed <= 400; ++seed) {
      eng::Random random(seed);
      PriceDraw d = getRequiredPriceAndAnswers(random, record, c.kind);
      ASSERT_EQ(d.answersPrice.size(), 10u);
      ASSERT_TRUE(ownPiecesMakePrice(d)) << "seed " << seed;
      for (const auto& p : d.answersPrice) ASSERT_TRUE(inPool(p, pool)) << p.img;
      EXPECT_GE(toCents(d.requiredPrice), toCents(c.low));
      EXPECT_LE(toCents(d.requiredPrice), toCents(c.high));
      seenLow = std::min(seenLow, d.requiredPrice);
      seenHigh = std::max(seenHigh, d.requiredPrice);
    }
    EXPECT_LT(seenLow, seenHigh) << "prices vary";
    // c.kind is a const char*, so it is wrapped in a std::string to compare the text and not the
    // addresses.
    if (std::string(c.kind) == kPaper) {
      EXPECT_EQ(toCents(seenLow) % 100, 0);
    }
  }
}

TEST(MoneyAmounts, PriceCountsAreThreeToFivePieces) {
  // With one kind of piece, the price is its value times the count of the price's pieces.
  CurrencyRecord one;
  one.coins.push_back(moneyRecord("usd").coins[3]);  // 1 cent
  // Indexed by the price in cents, which equals the piece count here. The two asserts in the loop
  // leave the test before an index outside 3 to 5 is used.
  int seen[6] = {};
  for (std::uint64_t seed = 1; seed <= 400; ++seed) {
    eng::Random random(seed);
    long long cents = toCents(getRequiredPriceAndAnswers(random, one, kCoins).requiredPrice);
    ASSERT_GE(cents, 3);
    ASSERT_LE(cents, 5);
    ++seen[cents];
  }
  EXPECT_GT(seen[3], 0);
  EXPECT_GT(seen[4], seen[3]) << "four pieces is the likeliest count";
  EXPECT_GT(seen[5], 0);
}

TEST(MoneyAmounts, AnEmptyPoolGivesNoPriceAndNoPieces) {
  eng::Random random(3);
  for (const char* kind : {kCoins, "banknotes"}) {
    PriceDraw d = getRequiredPriceAndAnswers(random, CurrencyRecord{}, kind);
    EXPECT_EQ(d.requiredPrice, 0);
    EXPECT_TRUE(d.answersPrice.empty());
  }
  // A kind that names no pool gives an empty draw even when the currency itself has pieces.
  EXPECT_TRUE(getRequiredPriceAndAnswers(random, moneyRecord("usd"), "banknotes").answersPrice.empty());
  BudgetDraw b = getBudgetAndPriceTags(random, CurrencyRecord{}, kCoins);
  EXPECT_EQ(b.budget, 0);
  // Unlike the price draw, which returns no pieces, the budget draw still returns its eight tags.
  EXPECT_EQ(b.priceTags.size(), 8u);
}

TEST(MoneyAmounts, BudgetsAreTheSumOfTheirFirstThreeOrFourTags) {
  for (const std::string& id : moneyCurrencies()) {
    SCOPED_TRACE(id);
    int threes = 0, fours = 0;
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
      eng::Random random(seed);
      BudgetDraw d = getBudgetAndPriceTags(random, moneyRecord(id), kCoinAndPaper);
      ASSERT_EQ(d.priceTags.size(), 8u);
      double three = d.priceTags[0] + d.priceTags[1] + d.priceTags[2];
      // The draw does not say how many tags it summed, so both counts are tried. Tags of 2, 3, 4
      // and 5 would fit a budget of 9 as three or 14 as four.
      bool isThree = amountsMatch(three, d.budget), isFour = amountsMatch(three + d.priceTags[3], d.budget);
      ASSERT_TRUE(isThree || isFour) << "seed " << seed;
      threes += isThree;
      fours += isFour;
    }
    EXPECT_GT(threes, 0);
    EXPECT_GT(fours, 0);
  }
}

}  // namespace
}  // namespace lumora
