#pragma once
// The facts of the missing-numbers game: an addition or subtraction with one number replaced by
// "?", its full text and the values its bubbles carry.
#include <array>
#include <string>

namespace eng {
class Random;
}

namespace lumora {

class QelLibrary;

namespace missing {

struct Fact {
  bool subtraction = false;
  std::string question;  // "3 + ? = 7"
  std::string full;      // "3 + 4 = 7"
  int answer = 0;
  std::array<int, 3> wrong{};  // distinct, none equal to the answer
};

// The first three right answers of a visit are additions; after that one fact in four is a
// subtraction, and from six right answers on one in two. Additions take a and b from 1 to 9
// (wrong values 1 to 18); subtractions a from 2 to 9 and b from 1 to a - 1 (wrong values 1 to
// 11). Either number of the left side may be the missing one.
Fact makeFact(QelLibrary& qel, eng::Random& random, int rightThisVisit);

}  // namespace missing
}  // namespace lumora
