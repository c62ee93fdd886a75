#pragma once
// The money game's tables: the five currencies with their coins and notes, and the items of
// its three stores.
//
// A currency id is one of moneyCurrencies ("usd", "euro", "gbp", "cad", "aud"); every amount
// the game shows is the id's symbol followed directly by toCurrency of the amount. The chosen
// id is the per-child setting "money_currency" + slot (default "usd").
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumora {

class App;

// One coin or note kind.
struct CurrencyPiece {
  std::string name;   // the basket's label ("25 Cents")
  std::string img;    // picture stem ("images/money/" + img + ".png"); also the kind's identity
  float width = 100, height = 100;  // picture size before scaling
  double value = 0;   // in the currency's main unit (0.25 is a quarter)
  float scale = 1;    // drawing scale
  int num = 0;        // a count kept with the row; nothing reads it
  std::string voice;  // clip stem ("voices/money/" + voice + ".mp3")
  std::optional<std::string> otherName, otherVoice;
};

struct CurrencyRecord {
  std::vector<CurrencyPiece> coins;
  std::vector<CurrencyPiece> paper;
};

// The currency ids in the order of the currency overlay's buttons.
const std::vector<std::string>& moneyCurrencies();
// Id -> the symbol written before every amount.
const std::map<std::string, std::string>& moneySymbols();
// Id -> its coins and notes, in table order.
const std::map<std::string, CurrencyRecord>& moneyInfo();

// The symbol of an id ("$" for an id without one).
std::string moneySymbol(std::string_view id);
// The record of an id (an empty record for an id without one).
const CurrencyRecord& moneyRecord(std::string_view id);
bool isMoneyCurrency(std::string_view id);

inline constexpr const char* kCurrencySetting = "money_currency";
inline constexpr const char* kDefaultCurrency = "usd";
// The current child's currency. A stored id that is not one of the five (an edited file) has
// no pieces and would leave every stage empty, so it is read as "usd" (and logged).
std::string readCurrency(App& app);
// Stores the current child's currency.
void storeCurrency(App& app, const std::string& id);

// One item of a store.
struct StoreItem {
  std::string img;  // image path
  float width = 100, height = 100;  // picture size before the 0.7 scale
  std::optional<std::string> priceTag;  // a price text shown from the start
};

struct StoresData {
  std::vector<StoreItem> candyStore;  // 18 sweets
  std::vector<StoreItem> toyStore;    // 13 toys
  std::vector<StoreItem> sportStore;  // 16 sports things
};
const StoresData& storesData();

}  // namespace lumora
