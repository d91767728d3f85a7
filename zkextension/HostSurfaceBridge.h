// Connects the desktop window to the host bridge: each change of the window's drawable size is
// reported to the game as the host's surface change (EntryPoints::nativeOnSurfaceChanged), so
// the start-up layer decides the orientation and design area for it. Afterwards the view's frame
// size is the drawable's in any case (also with no entry points registered, or when the game
// kept its orientation), so what is drawn fills the window, letter-boxed. Holds nothing.
#pragma once

namespace engine {
class WindowedDirector;
}

namespace zkextension {

void reportSurfaceChangesToHost(engine::WindowedDirector& window);

}  // namespace zkextension
