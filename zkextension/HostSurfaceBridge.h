// Connects the desktop window to the host bridge: each change of the window's drawable size is
// reported to the game as the host's surface change (EntryPoints::nativeOnSurfaceChanged), so
// the start-up layer decides what the new frame size is. With no entry points registered, the
// view's frame size follows the window directly. Holds nothing.
#pragma once

namespace engine {
class WindowedDirector;
}

namespace zkextension {

void reportSurfaceChangesToHost(engine::WindowedDirector& window);

}  // namespace zkextension
