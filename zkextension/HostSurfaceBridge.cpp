#include "zkextension/HostSurfaceBridge.h"

#include "engine/Director.h"
#include "engine/window/WindowedDirector.h"
#include "host/Host.h"

namespace zkextension {

void reportSurfaceChangesToHost(engine::WindowedDirector& window) {
  window.onSurfaceChanged = [](int width, int height) {
    if (host::EntryPoints* entries = host::entryPoints()) entries->nativeOnSurfaceChanged(width, height);
    // The drawable has this size whether or not the game took it (a game locked to portrait
    // keeps its design area when the window turns landscape): the view follows it, so the
    // design area is letter-boxed into the whole window rather than drawn for the old size.
    engine::View& view = engine::Director::getInstance()->getView();
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    if (view.getFrameSize().width != w || view.getFrameSize().height != h) view.setFrameSize(w, h);
  };
}

}  // namespace zkextension
