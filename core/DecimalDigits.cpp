/*
 * Compares the floor with rising powers of ten: 999.9 gives 3, 1000 gives 4.
 */
#include "core/DecimalDigits.h"

#include <cmath>

namespace core {

int decimalDigits(double x) {
  if (!std::isfinite(x)) return 1;
  const double whole = std::floor(x);
  int digits = 1;
  double power = 10.0;
  while (whole >= power) {
    ++digits;
    power *= 10.0;
  }
  return digits;
}

}  // namespace core
