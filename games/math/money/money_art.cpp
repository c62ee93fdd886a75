/*
 * Draws the money game's coins, notes and price tag in code from their picture paths. registerArt
 * hands the engine two functions: paintsPath says whether a path belongs here, and paint makes the
 * picture. Both use find, which turns a path back into a piece of moneyInfo, so a coin or note
 * added to that table is drawn without a change here. The currency and value of the piece choose
 * its metal or colour and its text.
 */
#include "games/math/money/money_art.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/assets/Paint.h"
#include "engine/text/Font.h"
#include "games/math/money/money_data.h"

namespace lumora::money_art {

namespace {

using eng::Color;
using eng::PixelImage;
using namespace eng::paint;

constexpr std::string_view kDir = "images/money/";
constexpr std::string_view kTag = "images/money/price_tag.png";

// piece points into the static table behind moneyInfo, which lives until the program ends, so the
// piece need not be copied.
struct Found {
  std::string currency;
  const CurrencyPiece* piece = nullptr;
  bool note = false;
};

// The coin or note a path shows ("images/money/quarter.png").
std::optional<Found> find(std::string_view path) {
  // The length test guarantees four characters after the folder, so the suffix cut below cannot
  // start before the beginning of rest.
  if (path.substr(0, kDir.size()) != kDir || path.size() < kDir.size() + 4) return std::nullopt;
  std::string_view rest = path.substr(kDir.size());
  if (rest.substr(rest.size() - 4) != ".png") return std::nullopt;
  std::string stem(rest.substr(0, rest.size() - 4));
  // Image stems are unique across the currencies, so the first match is the only one. A path in a
  // subfolder keeps the slash in its stem, as in candies/cake_1, and matches no piece.
  for (const auto& [id, record] : moneyInfo()) {
    for (const auto& p : record.coins)
      if (p.img == stem) return Found{id, &p, false};
    for (const auto& p : record.paper)
      if (p.img == stem) return Found{id, &p, true};
  }
  return std::nullopt;
}

// The text written on a piece: "25¢", "50p", "€2", "$20".
std::string valueText(const std::string& currency, const CurrencyPiece& p) {
  // Rounds to whole cents, since a decimal such as 0.2 has no exact binary form and a plain cast
  // could lose a cent. 0.2 in gbp becomes 20 and reads 20p; from 100 cents on, the symbol and the
  // whole units are written.
  long cents = std::lround(p.value * 100);
  if (cents >= 100) return moneySymbol(currency) + std::to_string(cents / 100);
  if (currency == "gbp") return std::to_string(cents) + "p";
  if (currency == "usd" || currency == "cad") return std::to_string(cents) + "\u00a2";
  return std::to_string(cents) + "c";
}

const Color kGold = rgb(232, 190, 70), kGoldDark = rgb(170, 125, 30);
const Color kSilver = rgb(205, 210, 218), kSilverDark = rgb(130, 136, 148);
const Color kCopper = rgb(200, 118, 70), kCopperDark = rgb(140, 72, 38);

enum class Metal { Gold, Silver, Copper };

struct CoinLook {
  Metal outer, inner;
};

// Within a currency the tests run from the highest value down and the first hit wins, so their
// order matters. A 5 cent euro coin misses 200, 100 and the limit of 10 and comes out copper,
// while a 5 pence coin meets the limit of 5 and is silver.
CoinLook lookOf(const std::string& currency, const CurrencyPiece& p) {
  long cents = std::lround(p.value * 100);
  if (currency == "usd") return cents == 1 ? CoinLook{Metal::Copper, Metal::Copper} : CoinLook{Metal::Silver, Metal::Silver};
  if (currency == "euro") {
    if (cents == 200) return {Metal::Silver, Metal::Gold};
    if (cents == 100) return {Metal::Gold, Metal::Silver};
    if (cents >= 10) return {Metal::Gold, Metal::Gold};
    return {Metal::Copper, Metal::Copper};
  }
  if (currency == "gbp") {
    if (cents == 200) return {Metal::Gold, Metal::Silver};
    if (cents == 100) return {Metal::Gold, Metal::Silver};
    if (cents >= 5) return {Metal::Silver, Metal::Silver};
    return {Metal::Copper, Metal::Copper};
  }
  if (currency == "cad") {
    if (cents == 200) return {Metal::Silver, Metal::Gold};
    if (cents == 100) return {Metal::Gold, Metal::Gold};
    if (cents == 1) return {Metal::Copper, Metal::Copper};
    return {Metal::Silver, Metal::Silver};
  }
  // aud
  if (cents >= 100) return {Metal::Gold, Metal::Gold};
  return {Metal::Silver, Metal::Silver};
}

Color face(Metal m) { return m == Metal::Gold ? kGold : m == Metal::Silver ? kSilver : kCopper; }
Color edge(Metal m) { return m == Metal::Gold ? kGoldDark : m == Metal::Silver ? kSilverDark : kCopperDark; }

PixelImage paintCoin(const std::string& currency, const CurrencyPiece& p, int w, int h) {
  PixelImage img(w, h);
  // 0.48 instead of half leaves a thin margin: at 300 by 300 the radius is 144 and 6 pixels stay
  // free on each side.
  const float cx = w / 2.f, cy = h / 2.f, r = std::min(w, h) * 0.48f;
  CoinLook look = lookOf(currency, p);
  // The discs go from large to small, as each covers the middle of the one before and leaves a
  // ring of it showing.
  fillCircle(img, cx, cy, r, edge(look.outer));
  fillCircle(img, cx, cy, r * 0.93f, face(look.outer));
  if (look.inner != look.outer) {
    fillCircle(img, cx, cy, r * 0.66f, edge(look.inner));
    fillCircle(img, cx, cy, r * 0.62f, face(look.inner));
  } else {
    fillCircle(img, cx, cy, r * 0.8f, edge(look.outer));
    fillCircle(img, cx, cy, r * 0.77f, face(look.outer));
  }
  // A soft shine at the upper left.
  fillEllipse(img, cx - r * 0.35f, cy - r * 0.45f, r * 0.28f, r * 0.14f, Color(1, 1, 1, 0.35f));
  drawTextInto(img, valueText(currency, p), r * 0.62f, cx, cy, r * 1.2f, rgb(60, 45, 25));
  return img;
}

// All usd notes share one green. In the other chains 50 falls through to the last colour, and the
// final return serves aud as well as any id not named above.
Color noteColour(const std::string& currency, long units) {
  if (currency == "usd") return rgb(120, 170, 110);
  if (currency == "euro") return units == 5 ? rgb(160, 165, 170) : units == 10 ? rgb(215, 90, 85)
                                 : units == 20 ? rgb(90, 130, 210) : rgb(235, 150, 60);
  if (currency == "gbp") return units == 5 ? rgb(70, 170, 170) : units == 10 ? rgb(230, 140, 60)
                                : units == 20 ? rgb(150, 100, 190) : rgb(215, 75, 75);
  if (currency == "cad") return units == 5 ? rgb(80, 130, 210) : units == 10 ? rgb(150, 95, 180)
                                : units == 20 ? rgb(100, 170, 100) : rgb(210, 80, 80);
  return units == 5 ? rgb(200, 120, 190) : units == 10 ? rgb(80, 150, 210)
         : units == 20 ? rgb(225, 110, 80) : rgb(225, 190, 70);
}

PixelImage paintNote(const std::string& currency, const CurrencyPiece& p, int w, int h) {
  PixelImage img(w, h);
  long units = std::lround(p.value);
  Color c = noteColour(currency, units);
  Color dark = mix(c, rgb(20, 30, 20), 0.45f), light = mix(c, rgb(255, 255, 255), 0.55f);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h), m = std::min(fw, fh);
  fillRounded(img, 0, 0, fw, fh, m * 0.06f, dark);
  // The inset is taken from the shorter side, so the dark frame is equally wide all round: a 1000
  // by 422 note gets about 17 pixels.
  fillRounded(img, m * 0.04f, m * 0.04f, fw - m * 0.04f, fh - m * 0.04f, m * 0.05f, c);
  fillEllipse(img, fw / 2, fh / 2, fw * 0.22f, fh * 0.36f, light);
  std::string value = valueText(currency, p);
  drawTextInto(img, value, fh * 0.34f, fw / 2, fh / 2, fw * 0.4f, rgb(30, 40, 30));
  std::string corner = std::to_string(units);
  const float cs = fh * 0.18f;
  drawTextInto(img, corner, cs, fw * 0.1f, fh * 0.2f, fw * 0.16f, rgb(255, 255, 255));
  drawTextInto(img, corner, cs, fw * 0.9f, fh * 0.8f, fw * 0.16f, rgb(255, 255, 255));
  return img;
}

PixelImage paintTag(int w, int h) {
  PixelImage img(w, h);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h), m = std::min(fw, fh);
  fillRounded(img, 0, 0, fw, fh, m * 0.2f, rgb(150, 45, 30));
  fillRounded(img, m * 0.05f, m * 0.05f, fw - m * 0.05f, fh - m * 0.05f, m * 0.17f, rgb(232, 92, 66));
  return img;
}

PixelImage paint(std::string_view path, int w, int h) {
  if (path == kTag) return paintTag(w, h);
  if (auto f = find(path)) return f->note ? paintNote(f->currency, *f->piece, w, h) : paintCoin(f->currency, *f->piece, w, h);
  // Reached just for paths that paintsPath turns down.
  return eng::makeDefaultStandIn(path, w, h);
}

}  // namespace

bool paintsPath(std::string_view path) { return path == kTag || find(path).has_value(); }

void registerArt() {
  // Each MoneyGame constructor calls registerArt; the flag lets the first call register and makes
  // later ones return without effect.
  static std::once_flag once;
  std::call_once(once, [] { eng::registerStandInGenerator(paintsPath, paint); });
}

}  // namespace lumora::money_art
