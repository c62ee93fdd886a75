/*
 * Draws arithmetic questions by rejection: operands are picked at random and picked again until
 * the answer is positive, then two wrong values are added. The timer's text values are checked
 * against one list, which also serves the options selector.
 */
#include "games/math/facts/facts_rules.h"

#include <algorithm>

#include "engine/data/Random.h"
#include "toolkit/qel.h"

namespace lumora::facts {

const std::vector<std::string>& timerChoices() {
  static const std::vector<std::string> kChoices{"5", "10", "15", "20", "30", "45", "60", "Off"};
  return kChoices;
}

bool isTimerChoice(const std::string& value) {
  const auto& c = timerChoices();
  return std::find(c.begin(), c.end(), value) != c.end();
}

std::optional<int> timerSeconds(const std::string& value) {
  // "Off" is a valid choice without a number, so it is tested by itself. The list check keeps
  // other text away from std::stoi, which would throw on it.
  if (value == "Off" || !isTimerChoice(value)) return std::nullopt;
  return std::stoi(value);
}

std::string FactQuestion::line() const {
  return std::to_string(x) + " " + op + " " + std::to_string(y) + " " + op2 + " " + std::to_string(z) + " = ?";
}

namespace {

std::array<int, 2> wrongValues(QelLibrary& qel, int top, int answer) {
  auto picked = qel.getUniqueNumbers(1, top, 2, {answer});
  if (!picked || picked->size() < 2) return {answer + 1, answer + 2};  // not reached for max >= 5
  return {(*picked)[0], (*picked)[1]};
}

}  // namespace

FactQuestion makeQuestion(QelLibrary& qel, eng::Random& random, int type, int max) {
  auto rnd = [&random](int a, int b) { return static_cast<int>(random.random(a, b)); };
  max = std::clamp(max, kMinMax, kMaxMax);
  FactQuestion q;
  q.type = type;
  if (type == 2) {
    do {
      q.x = rnd(1, max);
      q.y = rnd(1, max);
    } while (q.x - q.y <= 0);
    q.op = '-';
    q.answer = q.x - q.y;
    q.wrong = wrongValues(qel, max, q.answer);
  } else if (type == 3) {
    const int m = std::min(max, kThreeNumberCap);
    // One draw in three subtracts the last number. The sign is fixed before the loop, so redrawing
    // operands does not change it.
    const bool minus = rnd(1, 3) == 1;
    q.op = '+';
    q.op2 = minus ? '-' : '+';
    do {
      q.x = rnd(1, m);
      q.y = rnd(1, m);
      q.z = rnd(1, m);
      q.answer = minus ? q.x + q.y - q.z : q.x + q.y + q.z;
    } while (q.answer <= 0 || q.answer > kThreeNumberTop);
    q.wrong = wrongValues(qel, max, q.answer);
  } else {
    // An unknown type becomes an addition, and the question says so.
    q.type = 1;
    q.x = rnd(1, max);
    q.y = rnd(1, max);
    q.answer = q.x + q.y;
    // Two operands of up to max can add up to 2 * max, so with 15 the wrong values come from 1 to
    // 30.
    q.wrong = wrongValues(qel, 2 * max, q.answer);
  }
  return q;
}

}  // namespace lumora::facts
