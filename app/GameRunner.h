// Runs the game as a desktop program: sets up the asset and writable folders, the desktop host,
// the host's entry points and the engine, launches the game and drives its frames.
//
// Headless runs (no window) drive the frame clock with a fixed step and answer alerts themselves
// (printing them), so the whole start-up can run on a machine without a display.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

namespace app {

struct RunOptions {
  std::string assetsDirectory;    // the built asset tree
  std::string writableDirectory;  // saves, the installation key; empty: the engine's default
  std::string settingsFile;       // build settings; empty: <assets>/settings.json
  bool headless = true;
  int frames = 600;               // headless: frames to run (at 60 per second)
  float width = 640, height = 1136, dpi = 326;  // the window, in pixels
};

// Parses the command line; none (and a message on `errors`) for an unknown or malformed option.
std::optional<RunOptions> parseRunOptions(int argc, const char* const* argv, std::ostream& errors);
std::string runUsage();

// Runs the game; returns the process exit code. Reports what happened on `out`.
int runGame(const RunOptions& options, std::ostream& out);

}  // namespace app
