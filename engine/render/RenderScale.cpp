/*
 * Asks for the director on each call and keeps no copy of the factor.
 */
#include "engine/render/RenderScale.h"

#include "engine/Director.h"

namespace engine::renderscale {

float contentScaleFactor() {
  const Director* director = Director::peekInstance();
  return director != nullptr ? director->getContentScaleFactor() : 1.0f;
}

}  // namespace engine::renderscale
