/*
 * Draws uniform integers and reals from one 64-bit Mersenne Twister stream. Integer draws normally
 * go through below(), which may consume several engine outputs, so the order of calls as well as
 * the seed decides what each call returns.
 */
#include "engine/data/Random.h"

#include <chrono>
#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace eng {

Random::Random() { seedFromClock(); }

Random::Random(std::uint64_t seed) { this->seed(seed); }

void Random::seed(std::uint64_t n) {
  seed_ = n;
  engine_.seed(n);
}

void Random::seedFromClock() {
  auto wall = std::chrono::system_clock::now().time_since_epoch().count();
  auto mono = std::chrono::steady_clock::now().time_since_epoch().count();
  seed(static_cast<std::uint64_t>(wall) ^ (static_cast<std::uint64_t>(mono) << 17));
}

std::uint64_t Random::below(std::uint64_t bound) {
  // Rejection sampling: drop the top partial block so every result is equally likely.
  std::uint64_t limit = UINT64_MAX - (UINT64_MAX % bound);
  std::uint64_t x;
  // With bound 10, UINT64_MAX % 10 is 5, so the six highest engine values are redrawn.
  do {
    x = engine_();
  } while (x >= limit);
  return x % bound;
}

std::int64_t Random::random(std::int64_t a, std::int64_t b) {
  if (a > b) {
    logLine("random: range " + std::to_string(a) + ".." + std::to_string(b) + " is reversed");
    std::swap(a, b);
  }
  // Unsigned subtraction stays defined where the signed difference would overflow; -5..5 gives
  // span 10, hence 11 possible results.
  std::uint64_t span = static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a);
  // Here span + 1 would wrap to 0 and below() would divide by zero; every engine output is already
  // a valid result.
  if (span == UINT64_MAX) return static_cast<std::int64_t>(engine_());
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + below(span + 1));
}

std::int64_t Random::random(std::int64_t n) {
  if (n < 1) {
    logLine("random: range 1.." + std::to_string(n) + " is empty");
    return 1;
  }
  return random(1, n);
}

double Random::random() {
  // The top 53 bits give every double in [0, 1) on a 2^-53 grid.
  return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

}  // namespace eng
