/*
 * Evaluates the quarter-wave ease in double: 0.5 maps to about 0.707.
 */
#include "engine/EaseSineOut.h"

#include <cmath>
#include <numbers>

namespace engine {

float EaseSineOut::ease(float t) const {
  const double x = t;
  return static_cast<float>(std::sin(x * std::numbers::pi / 2));
}

}  // namespace engine
