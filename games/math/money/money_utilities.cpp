/*
 * Draws random prices and budgets out of a currency's pieces and turns the floating-point sums
 * into cents for display and comparison. A budget calls the price draw once per tag and keeps only
 * its sum, and each of those calls copies the pool afresh. The draws share the caller's generator
 * and advance it, so their order decides the results. The text and both comparisons go through
 * toCents, so they round alike.
 */
#include "games/math/money/money_utilities.h"

#include <cmath>
#include <cstdio>

#include "engine/data/Random.h"

namespace lumora {

std::vector<CurrencyPiece> piecePool(const CurrencyRecord& currency, std::string_view kind) {
  std::vector<CurrencyPiece> pool;
  if (kind == kCoins || kind == kCoinAndPaper) pool.insert(pool.end(), currency.coins.begin(), currency.coins.end());
  if (kind == kPaper || kind == kCoinAndPaper) pool.insert(pool.end(), currency.paper.begin(), currency.paper.end());
  return pool;
}

namespace {

constexpr std::size_t kAnswers = 10;
constexpr int kTags = 8;

const CurrencyPiece& drawFrom(eng::Random& random, const std::vector<CurrencyPiece>& pool) {
  // Drawing 1 to the pool's size and taking one off gives a valid index; an empty pool has none,
  // so callers must rule it out first.
  return pool[static_cast<std::size_t>(random.random(1, static_cast<std::int64_t>(pool.size())) - 1)];
}

double priceOnly(eng::Random& random, const CurrencyRecord& currency, std::string_view kind) {
  return getRequiredPriceAndAnswers(random, currency, kind).requiredPrice;
}

}  // namespace

PriceDraw getRequiredPriceAndAnswers(eng::Random& random, const CurrencyRecord& currency, std::string_view kind) {
  PriceDraw d;
  std::vector<CurrencyPiece> pool = piecePool(currency, kind);
  if (pool.empty()) return d;
  auto draw = [&](int count) {
    for (int i = 0; i < count; ++i) {
      const CurrencyPiece& p = drawFrom(random, pool);
      d.requiredPrice += p.value;
      d.answersPrice.push_back(p);
    }
  };
  draw(static_cast<int>(random.random(2, 3)));
  // Two added counts favour the middle: 4 pieces can come up two ways (2 + 2, 3 + 1), 3 and 5 one
  // way each.
  draw(static_cast<int>(random.random(1, 2)));
  while (d.answersPrice.size() < kAnswers) d.answersPrice.push_back(drawFrom(random, pool));
  return d;
}

BudgetDraw getBudgetAndPriceTags(eng::Random& random, const CurrencyRecord& currency, std::string_view kind) {
  BudgetDraw d;
  int k = static_cast<int>(random.random(3, 4));
  for (int i = 0; i < k; ++i) {
    double price = priceOnly(random, currency, kind);
    d.budget += price;
    d.priceTags.push_back(price);
  }
  // These tags only tempt: they are not added to the budget.
  for (int i = k; i < kTags; ++i) d.priceTags.push_back(priceOnly(random, currency, kind));
  return d;
}

// Sums can fall just short of a cent: 0.999999 gives 99.9999 + 0.5, floored to 100, where plain
// truncation would give 99.
long long toCents(double amount) { return static_cast<long long>(std::floor(amount * 100 + 0.5)); }

std::string toCurrency(double amount) {
  long long cents = toCents(amount);
  char buf[48];
  // The padding keeps small cents in place: 1205 splits into 12 and 5 and reads "12.05".
  std::snprintf(buf, sizeof buf, "%lld.%02lld", cents / 100, cents % 100);
  return buf;
}

bool amountsMatch(double paid, double price) { return toCents(paid) == toCents(price); }

bool amountOver(double paid, double price) { return toCents(paid) > toCents(price); }

}  // namespace lumora
