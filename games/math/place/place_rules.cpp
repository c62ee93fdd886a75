/*
 * Draws a question's place, digits and numbers, and turns answers into distances on the track. A
 * question goes through drawPlace, then drawDigits, then buildNumber once per digit, with
 * withCommas giving the text to show. Nothing is stored between calls: the random source and the
 * settings come in as arguments. opponentStep counts in steps and stepLength gives one step's
 * length on screen, so the caller multiplies progress by length.
 */
#include "games/math/place/place_rules.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/data/Random.h"

namespace lumora::place {

namespace {

int anyDigit(eng::Random& r) { return static_cast<int>(r.random(0, 9)); }
int leadDigit(eng::Random& r) { return static_cast<int>(r.random(1, 9)); }

}  // namespace

std::string_view placeWord(int k) {
  switch (k) {
    case 1: return "thousands";
    case 2: return "hundreds";
    case 3: return "tens";
    default: return "ones";
  }
}

// Dropping the digits to the right leaves the wanted one last: for 23456 and k = 2 two divisions
// give 234, so the result is 4. A number too short for the place gives 0, as 45 does for the
// thousands.
int digitAt(long number, int k) {
  long n = number < 0 ? -number : number;
  for (int i = k; i < kPlaces; ++i) n /= 10;
  return static_cast<int>(n % 10);
}

int digitCount(long number) {
  int count = 1;
  for (long n = number < 0 ? -number : number; n >= 10; n /= 10) ++count;
  return count;
}

int drawPlace(eng::Random& random, Places on) {
  std::vector<int> allowed;
  for (int k = 1; k <= kPlaces; ++k) {
    if (on[static_cast<std::size_t>(k - 1)]) allowed.push_back(k);
  }
  if (allowed.empty()) {
    eng::logLine("place: every place is off; asking all of them");
    allowed = {1, 2, 3, 4};
  }
  // Drawn from the allowed places directly: the same odds as drawing 1 to 4 until one is on,
  // without a loop that could run for ever.
  return allowed[static_cast<std::size_t>(random.random(1, static_cast<std::int64_t>(allowed.size())) - 1)];
}

// A digit already taken is drawn again. At most three of the nine are taken by then, so a free one
// always remains.
std::array<int, 4> drawDigits(eng::Random& random) {
  std::array<int, 4> d{};
  for (std::size_t i = 0; i < d.size(); ++i) {
    bool taken;
    do {
      d[i] = static_cast<int>(random.random(1, 9));
      taken = false;
      for (std::size_t j = 0; j < i; ++j) taken = taken || d[j] == d[i];
    } while (taken);
  }
  return d;
}

// For k = 3 and digit 7 the result may be 74 or 374, and digitAt finds the 7 again in both.
// Entries in braces are evaluated from left to right, so a given random sequence always builds the
// same number.
long buildNumber(eng::Random& random, int k, int digit) {
  // The digits from the left, then read as one number.
  std::vector<int> digits;
  switch (k) {
    case 1:
      if (random.random(1, 3) <= 2) {
        digits = {digit, anyDigit(random), anyDigit(random), anyDigit(random)};
      } else {
        digits = {leadDigit(random), digit, anyDigit(random), anyDigit(random), anyDigit(random)};
      }
      break;
    case 2:
      if (random.random(1, 3) <= 2) {
        digits = {digit, anyDigit(random), anyDigit(random)};
      } else {
        digits = {leadDigit(random), digit, anyDigit(random), anyDigit(random)};
      }
      break;
    case 3:
      if (random.random(1, 2) == 1) {
        digits = {digit, anyDigit(random)};
      } else {
        digits = {leadDigit(random), digit, anyDigit(random)};
      }
      break;
    default:
      if (random.random(1, 3) <= 2) {
        digits = {leadDigit(random), digit};
      } else {
        digits = {leadDigit(random), leadDigit(random), digit};
      }
      break;
  }
  long n = 0;
  for (int d : digits) n = n * 10 + d;
  return n;
}

std::string withCommas(long number) {
  std::string digits = std::to_string(number < 0 ? -number : number);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits still to come are a multiple of three: in 23456 that is
    // before the 4. The test for i > 0 keeps 123456 from starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return number < 0 ? "-" + out : out;
}

// Against kStepsToWin = 5, "hard" wins after three wrong answers (2, 4, 6), "easy" after ten and
// the default after five.
double opponentStep(std::string_view difficulty) {
  if (difficulty == "hard") return 2;
  if (difficulty == "easy") return 0.5;
  return 1;
}

// x is the car's centre, so half its width comes off the right edge. With the edge at 1000, a
// width of 400 and a start at 100, a step is 140 and five of them put the front at exactly 1000.
double stepLength(double screenRight, double carWidth, double origX) {
  return (screenRight - carWidth / 2 - origX) / kStepsToWin;
}

}  // namespace lumora::place
