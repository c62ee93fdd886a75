/*
 * Turns a sorting rule and a threshold into what a wave shows and says. Nothing is kept here: the
 * caller holds the current rule and N and passes them in, taking the rule from drawRule before N
 * and the numbers. The two range functions are the single source of the numbers, since drawValues
 * draws from both and fits tests against the first, so an edited range changes both sides
 * together.
 */
#include "games/math/numbers/numbers_rules.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "engine/core/Log.h"
#include "engine/data/Random.h"
#include "games/common/Shooter.h"

namespace lumora::numbers {

// Rules 1 and 2 give 0, 3 and 4 give 1, 5 and 6 give 2. The clamp keeps the result a valid index
// into Families even for a rule out of range: 9 would give 4 and becomes 2.
int familyOf(int rule) { return std::clamp((rule - 1) / 2, 0, 2); }

bool hasThreshold(int rule) { return rule == 5 || rule == 6; }

double baseFlightTimeOf(std::string_view speed) { return FlightSpeeds{kSlowMs, kNormalMs, kFastMs}.of(speed); }

double flightTimeForWave(double current, int newWave, double base) {
  return lumora::flightTimeForWave(current, newWave, base, kFasterPerWave);
}

int drawRule(eng::Random& random, int current, Families families) {
  if (!families[0] && !families[1] && !families[2]) {
    eng::logLine("numbers: every family is off; playing all of them");
    families = {true, true, true};
  }
  // The allowed rules, drawn from directly: the same odds as drawing 1 to 6 until one fits,
  // without a loop that could run for ever.
  std::vector<int> allowed;
  for (int r = 1; r <= kRuleCount; ++r) {
    if (r != current && families[static_cast<std::size_t>(familyOf(r))]) allowed.push_back(r);
  }
  if (allowed.empty()) return current;  // cannot happen: a family holds two rules
  return allowed[static_cast<std::size_t>(random.random(1, static_cast<std::int64_t>(allowed.size())) - 1)];
}

int drawThreshold(eng::Random& random) { return static_cast<int>(random.random(kMinThreshold, kMaxThreshold)); }

Range fittingRange(int rule, int n) {
  switch (rule) {
    case 1: return {1, 29, 2};
    case 2: return {2, 30, 2};
    case 3: return {1, 30, 1};
    case 4: return {-30, -1, 1};
    case 5: return {1, n - 1, 1};
    default: return {n + 1, kTopNumber, 1};
  }
}

Range otherRange(int rule, int n) {
  switch (rule) {
    case 1: return {2, 30, 2};
    case 2: return {1, 29, 2};
    case 3: return {-30, -1, 1};
    case 4: return {1, 30, 1};
    case 5: return {n + 1, kTopNumber, 1};
    default: return {1, n - 1, 1};
  }
}

bool fits(int rule, int n, int number) {
  Range r = fittingRange(rule, n);
  // The bounds are tested before the step, so the remainder is taken of a difference that is not
  // negative. For rule 1, 8 lies within 1 to 29 but (8 - 1) % 2 is 1, so it does not fit.
  return number >= r.lo && number <= r.hi && (number - r.lo) % r.step == 0;
}

namespace {

// Two distinct numbers of a range (it holds at least two): the second is drawn from the rest.
void drawPair(eng::Random& random, Range r, bool fit, std::vector<UfoValue>& out) {
  // For 1 to 29 by 2 the count is 15. If a is 4, b is drawn from 0 to 13 and values from 4 up move
  // one on, so 4 becomes 5 and the two never match.
  int count = (r.hi - r.lo) / r.step + 1;
  int a = static_cast<int>(random.random(0, count - 1));
  int b = static_cast<int>(random.random(0, count - 2));
  if (b >= a) ++b;
  out.push_back({r.lo + a * r.step, fit});
  out.push_back({r.lo + b * r.step, fit});
}

}  // namespace

std::vector<UfoValue> drawValues(eng::Random& random, int rule, int n) {
  // The clamp keeps both ranges wide enough for a pair: N = 5 leaves 1 to 4 below it, N = 30
  // leaves 31 to 39 above.
  if (hasThreshold(rule)) n = std::clamp(n, kMinThreshold, kMaxThreshold);
  std::vector<UfoValue> out;
  drawPair(random, fittingRange(rule, n), true, out);
  drawPair(random, otherRange(rule, n), false, out);
  return out;
}

std::string ruleCaption(int rule, int n) {
  switch (rule) {
    case 1: return "Shoot all the odd numbers.";
    case 2: return "Shoot all the even numbers.";
    case 3: return "Shoot all the positive numbers.";
    case 4: return "Shoot all the negative numbers.";
    case 5: return "Shoot all the numbers less than " + std::to_string(n);
    default: return "Shoot all the numbers greater than " + std::to_string(n);
  }
}

std::vector<std::string> ruleVoices(int rule, int n) {
  std::vector<std::string> keys = {"numbers/shoot", "numbers/gt" + std::to_string(rule)};
  if (hasThreshold(rule)) keys.push_back("numbers/" + std::to_string(n));
  return keys;
}

}  // namespace lumora::numbers
