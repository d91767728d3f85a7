// The load, pause and resume steps performed on the game's managers. Steps whose manager is not
// part of the game yet (war records, clan caches, the name lookups, the server ticket) are listed
// here with what they do until then, so the sequence keeps its order when they arrive.
#pragma once

#include "app/LoadSteps.h"

namespace app {

class ManagerLoadSteps : public LoadSteps {
public:
  void resumePlayer(bool firstLoad) override;
  bool playerHasAccount() override;
  void savePlayer() override;
  void refreshVillageObject() override;
  void loadWar() override;
  void loadGuild() override;
  void loadTutorial() override;
  void requestMissingNames() override;
  // Without the server connection the ticket is answered on this machine at the next frame: the
  // game clock is set from the device clock and the pending load runs, as a server reply would.
  void requestTicket() override;
  void showLogoStart() override;
  void showGameResume() override;
};

}  // namespace app
