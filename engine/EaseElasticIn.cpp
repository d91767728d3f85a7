/*
 * Computes the elastic-in curve in double precision, with exact ends.
 */
#include "engine/EaseElasticIn.h"

#include <cmath>
#include <numbers>

namespace engine {

float EaseElasticIn::ease(float t) const {
  // The formula alone gives about -0.0005 at t = 0 with period 0.3.
  if (t == 0.0f || t == 1.0f) return t;
  const double p = getPeriod();
  const double s = p / 4;
  const double w = 2 * std::numbers::pi / p;
  double x = t;
  x -= 1;
  return static_cast<float>(-std::pow(2.0, 10 * x) * std::sin((x - s) * w));
}

}  // namespace engine
