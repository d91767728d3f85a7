/*
 * Starts a sub-layer in the application's orientation, or 0 without a context.
 */
#include "zkextension/ZkSubLayer.h"

#include "zkextension/AppContext.h"

namespace zkextension {

void ZkSubLayer::initOrientation() {
  const int o = appContext() ? appContext()->getOrientationType() : 0;
  orientationUpdate(o, o, true);
}

}  // namespace zkextension
