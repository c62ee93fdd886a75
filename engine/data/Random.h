#pragma once
// The app's one random generator. Seeded from the clock unless a seed is given (the --seed
// option), so a run with a seed repeats exactly. The numbers are drawn by our own code from
// the mt19937_64 stream, so one seed gives one sequence with every standard library.
#include <cstdint>
#include <random>

namespace eng {

class Random {
 public:
  Random();                                // seeded from the clock
  explicit Random(std::uint64_t seed);

  void seed(std::uint64_t n);
  void seedFromClock();
  // The seed in use (the clock's, when none was given), worth logging for a replay.
  std::uint64_t currentSeed() const { return seed_; }

  // A whole number from a to b, both included, every one equally likely. With a > b the
  // bounds are swapped (and that is logged).
  std::int64_t random(std::int64_t a, std::int64_t b);
  // A whole number from 1 to n; n below 1 gives 1 (and is logged).
  std::int64_t random(std::int64_t n);
  // A number in [0, 1).
  double random();

  std::mt19937_64& engine() { return engine_; }

 private:
  std::uint64_t below(std::uint64_t bound);  // uniform in [0, bound), bound > 0

  std::mt19937_64 engine_;
  std::uint64_t seed_ = 0;
};

}  // namespace eng
