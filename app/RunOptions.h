// The game program's command line: what a run asks for, and the parser (CLI11) that reads it.
// Owns nothing beyond the options themselves; GameRunner carries a run out.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

namespace app {

struct RunOptions {
  std::string assetsDirectory;    // the built asset tree
  std::string writableDirectory;  // saves, the installation key; empty: the engine's default
  std::string settingsFile;       // build settings; empty: <assets>/settings.json
  bool headless = false;
  // Offline: the ticket is answered on this machine and nothing is sent to the servers.
  bool offline = false;
  // Alerts in the game's own alert layer even where the desktop could open a dialog.
  bool alertsInGame = false;
  // Frames to run at 60 per second. kDefaultFrames: headless runs and windows nobody can see
  // (the offscreen driver) run kHeadlessFrames, a visible window runs until it is closed.
  static constexpr int kDefaultFrames = -1;
  static constexpr int kHeadlessFrames = 600;
  int frames = kDefaultFrames;
  std::string screenshotFile;                   // after the frames, the window saved as PNG here
  float width = 640, height = 1136, dpi = 326;  // the window, in pixels
};

// Parses the command line; none (and a message with the usage on `errors`) for an unknown or
// malformed option. --help is not an error: the caller asks wantsHelp first.
std::optional<RunOptions> parseRunOptions(int argc, const char* const* argv, std::ostream& errors);
// True when the command line asks for the usage (--help or -h anywhere).
bool wantsHelp(int argc, const char* const* argv);
std::string runUsage();

}  // namespace app
