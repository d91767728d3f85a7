// Runs the game as a desktop program: sets up the asset and writable folders, the desktop host,
// the host's entry points and the engine, launches the game and drives its frames.
//
// Windowed runs open the engine's SDL2 window with a GLES 2.0 context (portrait phone shape,
// shrunk to fit the screen), report window resizes to the game as surface changes, turn
// minimising and restoring into the moves to the background and back, and show alerts as modal
// dialogs where the desktop can open one, else in the game's own alert layer (InGameAlerts).
// Headless runs (no window) drive the frame clock with a fixed step and print alerts, which then
// wait in the alert layer, so the whole start-up can run on a machine without a display. A
// run asked for a window falls back to headless, and says so, when there is no display to show
// it on or no window or GL context can be had.
#pragma once

#include "app/AlertButtons.h"
#include "app/RunOptions.h"
#include "host/AlertQueue.h"

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class WindowedDirector;
}

namespace app {

// The window a run asks for, or null (and the reason on out) when the run goes headless: no
// display and no screenshot asked for, or no window or GL context to be had.
std::unique_ptr<engine::WindowedDirector> openGameWindow(const RunOptions& options, std::ostream& out);

// Runs frames at 1/60 s on the window (the run's frame count, see RunOptions), then saves the
// screenshot when one is asked for. Returns false (with the reason on out) when the screenshot
// cannot be written.
bool runWindowedFrames(engine::WindowedDirector& window, const RunOptions& options, std::ostream& out);

// Runs the game; returns the process exit code. Reports what happened on `out`.
int runGame(const RunOptions& options, std::ostream& out);

}  // namespace app
