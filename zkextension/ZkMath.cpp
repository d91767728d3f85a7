#include "zkextension/ZkMath.h"

#include <cassert>
#include <cmath>
#include <cstdlib>

namespace zkextension {

long ZkMath::random(long n) {
  assert(n > 0);
  if (n <= 0) return 0;
  return lrand48() % n;
}

long ZkMath::randomInt(long a, long b) {
  assert(a <= b);
  if (b < a) return a;
  // b - a + 1 in unsigned arithmetic so that a range as wide as the type does not overflow.
  const unsigned long span = static_cast<unsigned long>(b) - static_cast<unsigned long>(a) + 1UL;
  const unsigned long next = static_cast<unsigned long>(lrand48());
  const unsigned long offset = span == 0 ? next : next % span;
  return static_cast<long>(static_cast<unsigned long>(a) + offset);
}

float ZkMath::randomFloat(float a, float b) {
  const float unit = static_cast<float>(lrand48()) * 0x1p-31f;  // [0, 1], 1 only by rounding
  const float r = a + unit * (b - a);
  // The next values closest to 2^31 round to 1.0f in single precision; keep the range half-open.
  if (a < b && !(r < b)) return std::nextafter(b, a);
  return r;
}

void ZkMath::seed(long value) {
  srand48(value);
}

}  // namespace zkextension
