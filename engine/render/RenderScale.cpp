#include "engine/render/RenderScale.h"

#include <cassert>

namespace engine::renderscale {

namespace {
float factor = 1.0f;
}

float contentScaleFactor() { return factor; }

void setContentScaleFactor(float value) {
  assert(value > 0);
  factor = value;
}

}  // namespace engine::renderscale
