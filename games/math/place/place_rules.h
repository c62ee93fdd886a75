#pragma once
// The rules of the place-value car race, apart from its scene: the four places with their
// words, the numbers a steering wheel shows, their display with thousands commas, the draw of
// a question, and how far a car moves on each step.
//
// A question asks for a digit D (1 to 9) in a place k: 1 thousands, 2 hundreds, 3 tens,
// 4 ones. Each wheel's number is built around its own digit, in one of two forms of the place
// ("any" is a digit 0 to 9, "lead" a digit 1 to 9, each drawn on its own):
//
//   k  place      first form                       second form
//   1  thousands  2 in 3: D any any any            1 in 3: lead D any any any
//   2  hundreds   2 in 3: D any any                1 in 3: lead D any any
//   3  tens       1 in 2: D any                    1 in 2: lead D any
//   4  ones       2 in 3: lead D                   1 in 3: lead lead D
//
// so the wheel's digit always sits in the asked place and no number starts with 0.
#include <array>
#include <string>
#include <string_view>

namespace eng {
class Random;
}

namespace lumora::place {

inline constexpr int kPlaces = 4;
inline constexpr int kStepsToWin = 5;
inline constexpr const char* kDefaultDifficulty = "normal";

// Which places are on: [0] thousands ... [3] ones.
using Places = std::array<bool, kPlaces>;

// "thousands", "hundreds", "tens", "ones" for k = 1 to 4.
std::string_view placeWord(int k);
// The digit of number in place k (1 thousands ... 4 ones).
int digitAt(long number, int k);
// Digits of a whole number (1 for 0).
int digitCount(long number);

// A place among those on, each equally likely. With none on (a settings file edited by hand)
// every place counts as on.
int drawPlace(eng::Random& random, Places on);
// Four different digits 1 to 9 in the order drawn; the first is the asked one.
std::array<int, 4> drawDigits(eng::Random& random);
// A number that has `digit` in place k, by the table above.
long buildNumber(eng::Random& random, int k, int digit);
// The number with a comma before each group of three digits from the right ("23,456").
std::string withCommas(long number);

// What the opponent's car adds to its progress for a wrong answer: 2 on "hard", 0.5 on
// "easy", 1 on anything else.
double opponentStep(std::string_view difficulty);
// One of the five steps: the distance from the start line to where the car's front reaches
// the right edge, over five.
double stepLength(double screenRight, double carWidth, double origX);

}  // namespace lumora::place
