#pragma once
// The combined multiplicative linear congruential generator of L'Ecuyer
// (1988). Its exact sequence is part of a job's result under the fixed seed.
#include <cstdint>

namespace zak {

// The two words a generator is seeded with.
struct SeedWords {
  std::uint32_t u = 1, v = 1;
};

class RandomGenerator {
 public:
  // Advances the state one step; a number in [2^-31, 1 - 2^-24].
  float uniform_random();
  void seed_random(std::uint32_t u, std::uint32_t v);
  // Seeds from the calendar time and the milliseconds since the process
  // started; returns the words, with which seed_random(u, v) gives the same state.
  SeedWords seed_random();
  std::int32_t s1() const { return s1_; }
  std::int32_t s2() const { return s2_; }

 private:
  std::int32_t s1_ = 2147483562;
  std::int32_t s2_ = 2147483398;
};

// An index 1..n for a uniform number u.
std::int32_t random_index(float u, std::int32_t n);

}  // namespace zak
