// The engine's application callbacks: launch, and the moves to the background and back.
#pragma once

namespace app {

class AppDelegate {
public:
  // Sets the frame interval and runs the start-up sequence; true when the game started.
  bool applicationDidFinishLaunching();
  // Stops drawing, pauses the sound effects and saves the game.
  void applicationDidEnterBackground();
  // Restarts drawing and the sound effects and asks the servers for a fresh ticket.
  void applicationWillEnterForeground();
};

}  // namespace app
