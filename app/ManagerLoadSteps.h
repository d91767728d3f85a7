// The load, pause and resume steps performed on the game's managers.
//
// The ticket comes either from this machine (Tickets::Local, for runs without a server) or from
// the game's servers (Tickets::Server): then the first request links the command catalogue
// (PacketMgr) to the player, clan, war, battle and hair managers and to the logic driver's load, and
// every ticket goes through it; its replies set the clock and run the pending load.
#pragma once

#include "app/LoadSteps.h"

namespace app {

class ManagerLoadSteps : public LoadSteps {
public:
  enum class Tickets { Local, Server };
  explicit ManagerLoadSteps(Tickets tickets = Tickets::Local) : tickets_(tickets) {}

  void resumePlayer(bool firstLoad) override;
  bool playerHasAccount() override;
  void savePlayer() override;
  void refreshVillageObject() override;
  void loadWar() override;
  void loadGuild() override;
  void loadTutorial() override;
  void requestMissingNames() override;
  // Local: answered on this machine at the next frame (the game clock is set from the device
  // clock and the pending load runs, as a server reply would). Server: PacketMgr::requestTicket.
  void requestTicket() override;
  void showLogoStart() override;
  void showGameResume() override;
  // The question and the notice go through NativeAlert; "Quit" ends the game (Director::end).
  bool askAboutUnreadableSave(std::function<void()> startAnew) override;
  void tellRestoredFromBackup() override;

private:
  void connectServers();

  Tickets tickets_;
  bool connected_ = false;
};

}  // namespace app
