// The managers that the game's load, pause and resume sequence drives, as LogicMgr sees them.
//
// LogicMgr decides when each step runs; an implementation of this interface performs the steps on
// the real managers (ManagerLoadSteps) or records them (tests). Keeping the sequence apart from the
// managers lets its order and its guards be tested without a running game.
#pragma once

#include <functional>

namespace app {

class LoadSteps {
public:
  virtual ~LoadSteps() = default;
  // Reads the saved player and catches it up (firstLoad: the first load of the process).
  virtual void resumePlayer(bool firstLoad) = 0;
  // Whether the loaded player has an account on the game's servers.
  virtual bool playerHasAccount() = 0;
  virtual void savePlayer() = 0;
  virtual void refreshVillageObject() = 0;
  virtual void loadWar() = 0;
  virtual void loadGuild() = 0;
  virtual void loadTutorial() = 0;
  // Asks the servers for the clan names, hairs and player names the caches lack.
  virtual void requestMissingNames() = 0;
  virtual void requestTicket() = 0;
  // Main game layer: "start" on the logo screen at the end of a load; the cover shown while the
  // game is in the background.
  virtual void showLogoStart() = 0;
  virtual void showGameResume() = 0;

  // Before the first load: when the saved game could not be read at all (the save and its
  // backup), asks the player whether to start a new village or to quit. True while the question
  // is open: the load waits, and startAnew runs if the player chooses a new village.
  virtual bool askAboutUnreadableSave(std::function<void()> startAnew) {
    (void)startAnew;
    return false;
  }
  // After the first load: tells the player when the village came from the backup.
  virtual void tellRestoredFromBackup() {}
};

}  // namespace app
