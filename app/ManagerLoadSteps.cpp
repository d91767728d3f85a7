#include "app/ManagerLoadSteps.h"

#include "app/LogicMgr.h"
#include "app/MainGameLayer.h"
#include "clan/GuildMgr.h"
#include "engine/Director.h"
#include "hair/PixmanMgr.h"
#include "simulation/PlayerMgr.h"
#include "simulation/TutorialMgr.h"
#include "war/WarMgr.h"
#include "zkextension/UtilMgr.h"

#include <ctime>

namespace app {
namespace {
MainGameLayer* mainGameLayer() { return dynamic_cast<MainGameLayer*>(LogicMgr::sharedMgr()->getMainGameLayer()); }
}  // namespace

void ManagerLoadSteps::resumePlayer(bool firstLoad) { simulation::PlayerMgr::sharedMgr()->resumeLastUpdate(firstLoad); }
bool ManagerLoadSteps::playerHasAccount() { return simulation::PlayerMgr::sharedMgr()->hasAccount(); }
void ManagerLoadSteps::savePlayer() { simulation::PlayerMgr::sharedMgr()->saveLastUpdate(); }
void ManagerLoadSteps::refreshVillageObject() { simulation::PlayerMgr::sharedMgr()->refreshVillageObject(); }

void ManagerLoadSteps::loadWar() { war::WarMgr::sharedMgr()->load(); }
void ManagerLoadSteps::loadGuild() { clan::GuildMgr::sharedMgr()->loadSave(); }

void ManagerLoadSteps::requestMissingNames() {
  auto* guild = clan::GuildMgr::sharedMgr();
  guild->requestMissingGuildName();
  guild->requestMissingHair();
  hair::PixmanMgr::sharedMgr()->requestMissingName();
  war::WarMgr::sharedMgr()->requestMissingName();
}

void ManagerLoadSteps::loadTutorial() { simulation::TutorialMgr::sharedMgr()->loadTutorial(); }

void ManagerLoadSteps::requestTicket() {
  engine::Director::getInstance()->performInMainThread([] {
    zkextension::UtilMgr::sharedMgr()->setServerTime(static_cast<std::uint32_t>(std::time(nullptr)));
    LogicMgr::sharedMgr()->loadGame();
  });
}

void ManagerLoadSteps::showLogoStart() {
  if (auto* layer = mainGameLayer()) layer->showLogoStart();
}

void ManagerLoadSteps::showGameResume() {
  if (auto* layer = mainGameLayer()) layer->showGameResume();
}

}  // namespace app
