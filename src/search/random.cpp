#include "search/random.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace zak {

float RandomGenerator::uniform_random() {
  std::int32_t h = s1_ / 53668;
  s1_ = 40014 * (s1_ - h * 53668) - 12211 * h;
  if (s1_ < 0) s1_ += 2147483563;
  h = s2_ / 52774;
  s2_ = 40692 * (s2_ - h * 52774) - 3791 * h;
  if (s2_ < 0) s2_ += 2147483399;
  std::int32_t z = s1_ - s2_;
  if (z <= 0) z += 2147483562;
  // z * 2^-31 is exact in double; one rounding to single precision.
  return static_cast<float>(static_cast<double>(z) * 4.656612873077392578125e-10);
}

void RandomGenerator::seed_random(std::uint32_t u, std::uint32_t v) {
  auto fold = [](std::uint32_t w, std::uint32_t top, std::uint32_t wrap) -> std::int32_t {
    if (w == 0) return static_cast<std::int32_t>(top);
    if (w <= top) return static_cast<std::int32_t>(w);
    if (w - top <= top) return static_cast<std::int32_t>(w - top);
    return static_cast<std::int32_t>(w - wrap);
  };
  s1_ = fold(u, 2147483562u, 4294967124u);
  s2_ = fold(v, 2147483398u, 4294966796u);
}

namespace {
const auto process_start = std::chrono::steady_clock::now();

std::int32_t rotate_mix(std::int32_t x, int left) {
  // (x << left) OR (x >> (32 - left)) with the sign bit copied on the right shift.
  const std::uint32_t l = static_cast<std::uint32_t>(x) << left;
  const std::uint32_t r = static_cast<std::uint32_t>(x >> (32 - left));
  return static_cast<std::int32_t>(l | r);
}
}  // namespace

SeedWords RandomGenerator::seed_random() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - process_start).count();
  const std::uint32_t x32 = static_cast<std::uint32_t>(std::time(nullptr)) + static_cast<std::uint32_t>(ms);
  const std::int32_t x = static_cast<std::int32_t>(x32);
  const std::int32_t u = rotate_mix(x, 16);
  const std::int32_t v = rotate_mix(u, 4);
  const SeedWords words{static_cast<std::uint32_t>(u), static_cast<std::uint32_t>(v)};
  seed_random(words.u, words.v);
  return words;
}

std::int32_t random_index(float u, std::int32_t n) {
  const float x = u * static_cast<float>(n);
  return static_cast<std::int32_t>(std::ceil(x));
}

}  // namespace zak
