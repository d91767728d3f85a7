#include "app/ManagerWiring.h"

#include "app/CrossPromotionPanel.h"

#include "catalogue/GameSettingMgr.h"
#include "clan/GuildMgr.h"
#include "engine/Director.h"
#include "hair/PixmanMgr.h"
#include "net/PacketMgr.h"
#include "net/ServerMgr.h"
#include "services/AdMgr.h"
#include "services/DisplaySettings.h"
#include "simulation/PlayerMgr.h"
#include "simulation/TutorialMgr.h"
#include "war/BattleMgr.h"
#include "war/WarMgr.h"
#include "zkextension/EncryptMgr.h"

namespace app {

void connectManagers() {
  // Made first: it registers itself for the hair sections the catalogue hands out when it loads.
  auto* hair = hair::PixmanMgr::sharedMgr();
  auto* guild = clan::GuildMgr::sharedMgr();
  auto* war = war::WarMgr::sharedMgr();
  auto* player = simulation::PlayerMgr::sharedMgr();

  player->setGuild(guild->listener());
  player->setWar(war);
  player->setHair(hair->listener());
  war->setGuild(guild->listener());
  war->setHair(hair->listener());
  war::BattleMgr::sharedMgr()->setGuild(guild->listener());
  hair->setGuild(guild->listener());
  hair->setPlayer(player);
  services::AdMgr::sharedMgr()->setCrossPromotionPresenter(&CrossPromotionPanel::shared());
  services::DisplaySettings::load(*zkextension::EncryptMgr::sharedMgr());  // the player's number notation
}

void purgeGameManagers() {
  // The running scene ends first: its screens unregister from the managers on their exit, which
  // must find the managers still there.
  engine::Director::resetInstance();
  // The packet manager first: it holds the server connection and links to the managers below.
  net::PacketMgr::purgeMgr();
  net::ServerMgr::purgeMgr();
  clan::GuildMgr::purgeMgr();
  hair::PixmanMgr::purgeMgr();
  war::BattleMgr::purgeMgr();
  war::WarMgr::purgeMgr();
  simulation::PlayerMgr::purgeMgr();
  // The catalogue must not keep handing sections to the tutorial manager destroyed here.
  catalogue::GameSettingMgr::setTutorialSettingsConsumer(nullptr);
  simulation::TutorialMgr::purgeMgr();
  catalogue::GameSettingMgr::purgeMgr();
}

}  // namespace app
