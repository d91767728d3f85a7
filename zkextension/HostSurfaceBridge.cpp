#include "zkextension/HostSurfaceBridge.h"

#include "engine/Director.h"
#include "engine/window/WindowedDirector.h"
#include "host/Host.h"

namespace zkextension {

void reportSurfaceChangesToHost(engine::WindowedDirector& window) {
  window.onSurfaceChanged = [](int width, int height) {
    if (host::EntryPoints* entries = host::entryPoints()) {
      entries->nativeOnSurfaceChanged(width, height);
      return;
    }
    engine::Director::getInstance()->getView().setFrameSize(static_cast<float>(width), static_cast<float>(height));
  };
}

}  // namespace zkextension
