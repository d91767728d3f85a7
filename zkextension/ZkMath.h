// Random numbers for the game's rules, all drawn from the C library's process-wide 48-bit
// generator (lrand48), which start-up seeds with srand48. Only static functions; holds no state
// of its own. Not for anything secret (keys, nonces): those come from the host.
#pragma once

namespace zkextension {

class ZkMath {
public:
  // The next value modulo n (n > 0), in [0, n).
  static long random(long n);
  // a + the next value modulo (b - a + 1): an integer in [a, b] (a <= b).
  static long randomInt(long a, long b);
  // a + next value * 2^-31 * (b - a), computed in single precision, in [a, b) for a < b.
  // Where rounding to single precision would give b itself, the float just below b is returned.
  static float randomFloat(float a, float b);

  // Reseeds the process-wide generator (srand48). For tests that need a repeatable sequence;
  // the game seeds once at start-up.
  static void seed(long value);
};

}  // namespace zkextension
