/*
 * Holds the money game's fixed tables and the child's currency setting. makeInfo and makeStores
 * fill their tables once, on first use, and the accessors hand out references to those statics, so
 * other code may keep pointers into them. The setting goes through storeCurrency and readCurrency,
 * which share one key per child; reading falls back to the default when the stored id is not among
 * moneyCurrencies.
 */
#include "games/math/money/money_data.h"

#include <algorithm>

#include "app/App.h"
#include "app/core.h"
#include "app/fileHandler.h"
#include "engine/core/Log.h"
#include "records/profile.h"

namespace lumora {

namespace {

// value is in the currency's main unit, so 25 cents are 0.25. img is a bare stem without folder or
// .png, unlike the full path in a StoreItem. The four numbers run width, height, value, scale, and
// swapped ones would still compile.
CurrencyPiece piece(const char* name, const char* img, float w, float h, double value, float scale,
                    const char* voice) {
  CurrencyPiece p;
  p.name = name;
  p.img = img;
  p.width = w;
  p.height = h;
  p.value = value;
  p.scale = scale;
  p.num = 1;
  p.voice = voice;
  return p;
}

// Each record takes its coins first and its notes second. The art code finds a piece by its img
// stem alone, across all currencies, so a stem must be unique: gbp5p is the coin and gbp5 the
// note. Voices may be shared, as 25cent is by usd and cad. The lists have no common order: usd
// notes run down from 20, euro notes up from 5.
std::map<std::string, CurrencyRecord> makeInfo() {
  std::map<std::string, CurrencyRecord> m;
  m["usd"] = {{
                  piece("25 Cents", "quarter", 600, 600, 0.25, 0.36f, "25cent"),
                  piece("10 Cents", "dime", 600, 600, 0.1, 0.27f, "10cent"),
                  piece("5 Cents", "nickel", 600, 600, 0.05, 0.315f, "5cent"),
                  piece("1 Cent", "penny", 600, 600, 0.01, 0.285f, "1cent"),
              },
              {
                  piece("20 Dollars", "20dollar", 1000, 422, 20, 0.3f, "20dollar"),
                  piece("10 Dollars", "10dollar", 1000, 434, 10, 0.3f, "10dollar"),
                  piece("5 Dollars", "5dollar", 1000, 422, 5, 0.3f, "5dollar"),
                  piece("1 Dollar", "1dollar", 1000, 434, 1, 0.3f, "1dollar"),
              }};
  m["euro"] = {{
                   piece("50 Cents", "euro50cent", 300, 300, 0.5, 0.6f, "50cent"),
                   piece("20 Cents", "euro20cent", 300, 300, 0.2, 0.55f, "20cent"),
                   piece("10 Cents", "euro10cent", 300, 300, 0.1, 0.5f, "10cent"),
                   piece("5 Cents", "euro5cent", 300, 300, 0.05, 0.5f, "5cent"),
                   piece("2 Cents", "euro2cent", 300, 300, 0.02, 0.5f, "2cent"),
                   piece("1 Cent", "euro1cent", 300, 300, 0.01, 0.5f, "1cent"),
                   piece("2 Euros", "euro2", 295, 296, 2, 0.65f, "euro2"),
                   piece("1 Euro", "euro1", 295, 296, 1, 0.65f, "euro1"),
               },
               {
                   piece("5 Euros", "euro5", 500, 238, 5, 0.58f, "euro5"),
                   piece("10 Euros", "euro10", 500, 238, 10, 0.58f, "euro10"),
                   piece("20 Euros", "euro20", 500, 238, 20, 0.58f, "euro20"),
                   piece("50 Euros", "euro50", 500, 238, 50, 0.58f, "euro50"),
               }};
  m["gbp"] = {{
                  piece("2 Pounds", "gbp2", 300, 300, 2, 0.6f, "gbp2"),
                  piece("1 Pounds", "gbp1", 300, 300, 1, 0.55f, "gbp1"),
                  piece("50 Pence", "gbp50p", 300, 300, 0.5, 0.53f, "gbp50p"),
                  piece("20 Pence", "gbp20p", 300, 300, 0.2, 0.5f, "gbp20p"),
                  piece("10 Pence", "gbp10p", 300, 300, 0.1, 0.5f, "gbp10p"),
                  piece("5 Pence", "gbp5p", 300, 300, 0.05, 0.44f, "gbp5p"),
                  piece("2 Pence", "gbp2p", 300, 300, 0.02, 0.4f, "gbp2p"),
                  piece("1 Pence", "gbp1p", 300, 300, 0.01, 0.4f, "gbp1p"),
              },
              {
                  piece("5 Pounds", "gbp5", 600, 309, 5, 0.48f, "gbp5"),
                  piece("10 Pounds", "gbp10", 600, 309, 10, 0.48f, "gbp10"),
                  piece("20 Pounds", "gbp20", 600, 309, 20, 0.48f, "gbp20"),
                  piece("50 Pounds", "gbp50", 600, 309, 50, 0.48f, "gbp50"),
              }};
  m["cad"] = {{
                  piece("2 Dollars", "cad2", 300, 300, 2, 0.57f, "2dollar"),
                  piece("1 Dollars", "cad1", 300, 300, 1, 0.52f, "1dollar"),
                  piece("25 Cents", "cad25p", 300, 300, 0.25, 0.52f, "25cent"),
                  piece("10 Cents", "cad10p", 300, 300, 0.1, 0.44f, "10cent"),
                  piece("5 Cents", "cad5p", 300, 300, 0.05, 0.4f, "5cent"),
                  piece("1 Cent", "cad1p", 300, 300, 0.01, 0.38f, "1cent"),
              },
              {
                  piece("5 Dollars", "cad5", 540, 247, 5, 0.5f, "5dollar"),
                  piece("10 Dollars", "cad10", 540, 247, 10, 0.5f, "10dollar"),
                  piece("20 Dollars", "cad20", 540, 247, 20, 0.5f, "20dollar"),
                  piece("50 Dollars", "cad50", 540, 247, 50, 0.5f, "50dollar"),
              }};
  m["aud"] = {{
                  piece("2 Dollars", "aud2", 300, 300, 2, 0.57f, "2dollar"),
                  piece("1 Dollars", "aud1", 300, 300, 1, 0.54f, "1dollar"),
                  piece("50 Cents", "aud50p", 300, 300, 0.5, 0.45f, "50cent"),
                  piece("20 Cents", "aud20p", 300, 300, 0.2, 0.45f, "20cent"),
                  piece("10 Cents", "aud10p", 300, 300, 0.1, 0.4f, "10cent"),
                  piece("5 Cents", "aud5p", 300, 300, 0.05, 0.35f, "5cent"),
              },
              {
                  piece("5 Dollars", "aud5", 540, 265, 5, 0.52f, "5dollar"),
                  piece("10 Dollars", "aud10", 540, 265, 10, 0.52f, "10dollar"),
                  piece("20 Dollars", "aud20", 540, 265, 20, 0.52f, "20dollar"),
                  piece("50 Dollars", "aud50", 540, 265, 50, 0.52f, "50dollar"),
              }};
  return m;
}

StoreItem item(const std::string& img, float w, float h) {
  StoreItem s;
  s.img = img;
  s.width = w;
  s.height = h;
  return s;
}

StoresData makeStores() {
  StoresData d;
  const std::string candy = "images/money/candies/";
  struct Row {
    const char* stem;
    float w, h;
  };
  const Row candies[] = {{"cake_1", 300, 353},  {"cake_2", 300, 364},  {"cake_3", 300, 405},
                         {"cake_4", 300, 364},  {"cake_5", 300, 382},  {"cake_6", 300, 281},
                         {"candy_1", 300, 364}, {"candy_2", 300, 364}, {"candy_3", 300, 364},
                         {"candy_4", 300, 346}, {"candy_5", 300, 342}, {"candy_6", 300, 340},
                         {"pop_1", 201, 340},   {"pop_2", 201, 340},   {"pop_3", 201, 340},
                         {"jelly_1", 300, 351}, {"jelly_2", 300, 351}, {"jelly_3", 300, 351}};
  // Joins folder and stem, so cake_1 becomes images/money/candies/cake_1.png. The loop follows the
  // table, and a new row is enough to add a sweet.
  for (const Row& r : candies) d.candyStore.push_back(item(candy + r.stem + ".png", r.w, r.h));
  const float toys[][2] = {{300, 336}, {300, 254}, {240, 316}, {260, 295}, {240, 240}, {300, 195}, {300, 194},
                           {300, 271}, {280, 287}, {300, 176}, {300, 276}, {260, 300}, {300, 179}};
  // Picture numbers start at 1 and table rows at 0, so toy_3 takes row 2, 240 by 316. The bound
  // must match the number of rows; a higher one would read past the table.
  for (int n = 1; n <= 13; ++n) {
    d.toyStore.push_back(item("images/money/toy/toy_" + std::to_string(n) + ".png", toys[n - 1][0], toys[n - 1][1]));
  }
  // The sports pictures share one size, so they need no table.
  for (int n = 1; n <= 16; ++n) {
    d.sportStore.push_back(item("images/money/sport/sport_" + std::to_string(n) + ".png", 300, 276));
  }
  return d;
}

}  // namespace

// This order is also that of the overlay's buttons from left to right. A new id needs entries in
// makeInfo and moneySymbols too, or it gets an empty record and a dollar sign.
const std::vector<std::string>& moneyCurrencies() {
  static const std::vector<std::string> ids = {"usd", "euro", "gbp", "cad", "aud"};
  return ids;
}

const std::map<std::string, std::string>& moneySymbols() {
  static const std::map<std::string, std::string> symbols = {
      {"usd", "$"}, {"euro", "\u20ac"}, {"gbp", "\u00a3"}, {"cad", "$"}, {"aud", "$"}};
  return symbols;
}

// Built at the first call, and C++ guarantees that one thread does it while others wait. The art
// code takes pointers to these pieces, so the map must stay unchanged afterwards.
const std::map<std::string, CurrencyRecord>& moneyInfo() {
  static const std::map<std::string, CurrencyRecord> info = makeInfo();
  return info;
}

// The map compares std::string keys, so the view is copied for the lookup. An unknown id gives the
// dollar sign.
std::string moneySymbol(std::string_view id) {
  auto it = moneySymbols().find(std::string(id));
  return it == moneySymbols().end() ? "$" : it->second;
}

const CurrencyRecord& moneyRecord(std::string_view id) {
  // One shared empty record gives an unknown id a reference that stays valid, instead of an error.
  static const CurrencyRecord empty;
  auto it = moneyInfo().find(std::string(id));
  return it == moneyInfo().end() ? empty : it->second;
}

bool isMoneyCurrency(std::string_view id) {
  const auto& ids = moneyCurrencies();
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

namespace {
// The child's id ends the key, so each child keeps a separate choice. The profile must be set
// before any call, since its pointer is followed at once.
std::string settingKey(App& app) { return kCurrencySetting + std::to_string(app.core.profile->currentId); }
}  // namespace

std::string readCurrency(App& app) {
  std::string key = settingKey(app);
  std::string id = app.fileHandler.getValue(key, std::string(kDefaultCurrency)).text();
  if (isMoneyCurrency(id)) return id;
  // The stored value is not overwritten here, so this line is logged at each read until
  // storeCurrency replaces it.
  eng::logLine("money: the stored currency \"" + id + "\" of " + key + " is none of the five; playing in usd");
  return kDefaultCurrency;
}

// Writes the id as given; the check against the known currencies happens in readCurrency.
void storeCurrency(App& app, const std::string& id) { app.fileHandler.setValue(settingKey(app), id); }

const StoresData& storesData() {
  static const StoresData stores = makeStores();
  return stores;
}

}  // namespace lumora
