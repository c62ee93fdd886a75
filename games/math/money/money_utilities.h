#pragma once
// Prices and amount texts of the money game.
//
// A price is the sum of 3 to 5 pieces drawn with replacement from a pool of the currency's
// pieces (two draws: 2 or 3 pieces, then 1 or 2 more), and comes with the ten pieces the
// child may pay with: the price's own pieces first, in drawing order, then random fillers. A
// budget is the sum of 3 or 4 such prices, with 8 price tags of which those come first.
//
// Amounts are floating-point sums of piece values; whatever is shown or compared is first
// rounded to whole cents (0.5 + 0.2 + 0.2 + 0.1 is just below 1 and reads "1.00").
#include <string>
#include <string_view>
#include <vector>

#include "games/math/money/money_data.h"

namespace eng {
class Random;
}

namespace lumora {

// "coins", "paper" or "coinAndPaper" (all coins, then all notes).
inline constexpr const char* kCoins = "coins";
inline constexpr const char* kPaper = "paper";
inline constexpr const char* kCoinAndPaper = "coinAndPaper";

struct PriceDraw {
  double requiredPrice = 0;
  std::vector<CurrencyPiece> answersPrice;  // 10 pieces (none from an empty pool)
};

struct BudgetDraw {
  double budget = 0;
  std::vector<double> priceTags;  // 8 amounts, the budget's own first
};

// A fresh copy of the rows of a kind (an unknown kind: none).
std::vector<CurrencyPiece> piecePool(const CurrencyRecord& currency, std::string_view kind);

// A price and its ten pay pieces. An empty pool (an unknown kind, a record without rows of the
// kind) gives a price of 0 and no pieces.
PriceDraw getRequiredPriceAndAnswers(eng::Random& random, const CurrencyRecord& currency = {},
                                     std::string_view kind = kCoins);
// A budget and its eight price tags (unshuffled).
BudgetDraw getBudgetAndPriceTags(eng::Random& random, const CurrencyRecord& currency = {},
                                 std::string_view kind = kCoins);

// Whole cents of an amount, halves upwards.
long long toCents(double amount);
// The text of an amount: "0.05", "12.50", "1.00". No symbol, sign or separator.
std::string toCurrency(double amount);
// Paid equals the price (to the cent), and paid is above it by a cent or more.
bool amountsMatch(double paid, double price);
bool amountOver(double paid, double price);

}  // namespace lumora
