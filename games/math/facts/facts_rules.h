#pragma once
// The timed-facts questions and settings: what a question holds, how each of the three types
// is drawn, and the settings' allowed values.
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class Random;
}
namespace lumora {
class QelLibrary;
}

namespace lumora::facts {

inline constexpr int kMinMax = 5, kMaxMax = 25, kDefaultMax = 15;
inline constexpr const char* kDefaultTimer = "15";
inline constexpr int kThreeNumberCap = 12, kThreeNumberTop = 50;
// The timer's choices, in the order the options selector steps through them.
const std::vector<std::string>& timerChoices();
// Seconds of a timer value; nothing for "Off" and for any text that is not a choice.
std::optional<int> timerSeconds(const std::string& value);
bool isTimerChoice(const std::string& value);

struct FactQuestion {
  int type = 1;  // 1 addition, 2 subtraction, 3 three numbers
  int x = 0, y = 0, z = 0;
  char op = '+', op2 = '+';
  int answer = 0;
  std::array<int, 2> wrong{};
  // "x + y - z = ?" for three-number facts.
  std::string line() const;
};

// A question of `type` with the largest operand `max` (kMinMax to kMaxMax).
FactQuestion makeQuestion(QelLibrary& qel, eng::Random& random, int type, int max);

}  // namespace lumora::facts
