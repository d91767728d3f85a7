/*
 * Evaluates the half-wave ease in double: 0.25 maps to about 0.146.
 */
#include "engine/EaseSineInOut.h"

#include <cmath>
#include <numbers>

namespace engine {

float EaseSineInOut::ease(float t) const {
  const double x = t;
  return static_cast<float>(-0.5 * (std::cos(std::numbers::pi * x) - 1.0));
}

}  // namespace engine
