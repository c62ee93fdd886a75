/*
 * Builds one fact for the missing-numbers game by successive random draws: first the operation,
 * then two numbers, then which of them becomes the question mark, and last three wrong values that
 * leave out the answer.
 */
#include "games/math/missing/missing_facts.h"

#include "engine/data/Random.h"
#include "toolkit/qel.h"

namespace lumora::missing {

Fact makeFact(QelLibrary& qel, eng::Random& random, int rightThisVisit) {
  auto draw = [&random](int a, int b) { return static_cast<int>(random.random(a, b)); };
  Fact f;
  if (rightThisVisit >= 3) {
    f.subtraction = draw(1, 2) == 2;
    // Before six right answers a subtraction must win a second draw.
    if (f.subtraction && rightThisVisit < 6) f.subtraction = draw(1, 2) == 2;
  }
  const char* sign = f.subtraction ? " - " : " + ";
  int a = 0, b = 0, c = 0;
  if (f.subtraction) {
    a = draw(2, 9);
    // b stays below a, so the result is at least 1: a = 5 draws b from 1 to 4.
    b = draw(1, a - 1);
    c = a - b;
  } else {
    a = draw(1, 9);
    b = draw(1, 9);
    c = a + b;
  }
  const std::string as = std::to_string(a), bs = std::to_string(b), cs = std::to_string(c);
  if (draw(1, 2) == 1) {
    f.question = as + sign + "? = " + cs;
    f.answer = b;
  } else {
    f.question = std::string("?") + sign + bs + " = " + cs;
    f.answer = a;
  }
  f.full = as + sign + bs + " = " + cs;
  // An empty result would leave f.wrong at its zeros.
  auto wrong = qel.getUniqueNumbers(1, f.subtraction ? 11 : 18, 3, {f.answer});
  // The ranges always hold three such values.
  if (wrong)
    for (std::size_t i = 0; i < 3; ++i) f.wrong[i] = (*wrong)[i];
  return f;
}

}  // namespace lumora::missing
