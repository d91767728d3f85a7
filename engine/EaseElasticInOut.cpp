/*
 * Computes both elastic halves on x = 2t - 1, which runs from -1 to 1.
 */
#include "engine/EaseElasticInOut.h"

#include <cmath>
#include <numbers>

namespace engine {

float EaseElasticInOut::ease(float t) const {
  if (t == 0.0f || t == 1.0f) return t;
  const double p = getPeriod();
  const double s = p / 4;
  const double w = 2 * std::numbers::pi / p;
  double x = t;
  x = 2 * x - 1;
  if (x < 0) return static_cast<float>(-0.5 * std::pow(2.0, 10 * x) * std::sin((x - s) * w));
  // The halves meet: x = 0 gives 0.5 * sin(-pi/2) + 1 = 0.5.
  return static_cast<float>(0.5 * std::pow(2.0, -10 * x) * std::sin((x - s) * w) + 1);
}

}  // namespace engine
