#include "war/BattleDraws.h"

#include <cmath>

namespace war::rules {

std::uint64_t SeededDraws::next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

long SeededDraws::below(long n) {
  if (n <= 1) return 0;
  // 31 bits as the game's generator gives; the bias is below 2^-20 for any battle's n.
  return static_cast<long>((next() >> 33) % static_cast<std::uint64_t>(n));
}

long SeededDraws::between(long a, long b) {
  return b > a ? a + below(b - a + 1) : a;
}

float SeededDraws::betweenFloat(float a, float b) {
  const float unit = static_cast<float>(next() >> 40) * 0x1p-24f;  // [0, 1)
  const float v = a + unit * (b - a);
  return v < b ? v : std::nextafter(b, a);
}

}  // namespace war::rules
