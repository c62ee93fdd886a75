#pragma once
// The rules of the numbers space shooter, apart from its scene: the six sorting rules with
// their captions and voices, the draw of a rule and of the four UFO numbers, and the flight
// times by speed and wave.
//
//   rule  caption                                  fitting            others
//   1     "Shoot all the odd numbers."             odd 1..29          even 2..30
//   2     "Shoot all the even numbers."            even 2..30         odd 1..29
//   3     "Shoot all the positive numbers."        1..30              -30..-1
//   4     "Shoot all the negative numbers."        -30..-1            1..30
//   5     "Shoot all the numbers less than N"      1..N-1             N+1..39
//   6     "Shoot all the numbers greater than N"   N+1..39            1..N-1
//
// Rules 1-2, 3-4 and 5-6 are the three families, switched by numbers_type1..3.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Random;
}

namespace lumora::numbers {

inline constexpr int kRuleCount = 6;
inline constexpr int kMinThreshold = 5, kMaxThreshold = 30, kTopNumber = 39;

// Which families are on: [0] odd/even, [1] positive/negative, [2] greater/less.
using Families = std::array<bool, 3>;

// The family (0 to 2) of a rule 1 to 6.
int familyOf(int rule);
bool hasThreshold(int rule);  // rules 5 and 6

// The base flight time of a speed setting: "slow" 17000 ms, "normal" 9500 ms, and any other
// value ("fast", or whatever an edited file holds) 6000 ms.
double baseFlightTimeOf(std::string_view speed);
inline constexpr double kSlowMs = 17000, kNormalMs = 9500, kFastMs = 6000, kFasterPerWave = 500;
inline constexpr const char* kDefaultSpeed = "normal";

// The flight time of a new wave: the current one lowered by 500 x the new wave's number, and
// never below half the base.
double flightTimeForWave(double current, int newWave, double base);

// A new rule: any allowed rule but the current one, each equally likely. With every family
// off (a settings file edited by hand) all three count as on.
int drawRule(eng::Random& random, int current, Families families);
// N for rules 5 and 6: 5 to 30.
int drawThreshold(eng::Random& random);

struct UfoValue {
  int number = 0;
  bool fits = false;
};
// Two distinct fitting numbers, then two distinct other numbers.
std::vector<UfoValue> drawValues(eng::Random& random, int rule, int threshold);
// The closed ranges a rule draws from.
struct Range {
  int lo, hi, step;  // lo, lo + step, ..., hi
};
Range fittingRange(int rule, int threshold);
Range otherRange(int rule, int threshold);
bool fits(int rule, int threshold, int number);

std::string ruleCaption(int rule, int threshold);
// The voice keys of a rule's announcement: "numbers/shoot", "numbers/gt<rule>", and for rules
// 5 and 6 "numbers/<N>".
std::vector<std::string> ruleVoices(int rule, int threshold);

}  // namespace lumora::numbers
