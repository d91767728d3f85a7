/*
 * Evaluates the quarter-wave ease in double: 0.5 maps to about 0.293.
 */
#include "engine/EaseSineIn.h"

#include <cmath>
#include <numbers>

namespace engine {

float EaseSineIn::ease(float t) const {
  const double x = t;
  return static_cast<float>(1.0 - std::cos(x * std::numbers::pi / 2));
}

}  // namespace engine
