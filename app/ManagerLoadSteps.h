// The load, pause and resume steps performed on the game's managers. The server ticket is
// answered on this machine until the game talks to its server (see requestTicket).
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
