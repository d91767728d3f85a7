/*
 * Carries out the load, pause and resume steps on the process-wide managers, mostly as plain
 * forwards. The ticket step decides how the pending load starts: in Server mode it links the
 * packet manager to the other managers and sends a request, in Local mode it queues the clock
 * setting and the load itself. Both paths lead to LogicMgr::loadGame. The two save notices read
 * the same opening report of the store but act on different sources, so at most one of them
 * applies to an opening.
 */
#include "app/ManagerLoadSteps.h"

#include "app/GameMgr.h"
#include "app/LogicMgr.h"
#include "app/MainGameLayer.h"
#include "app/NativeAlert.h"
#include "app/SaveNotices.h"
#include "clan/GuildMgr.h"
#include "engine/Director.h"
#include "hair/PixmanMgr.h"
#include "net/PacketMgr.h"
#include "simulation/PlayerMgr.h"
#include "simulation/TutorialMgr.h"
#include "war/BattleMgr.h"
#include "war/WarMgr.h"
#include "engine/UserDefault.h"
#include "host/AlertQueue.h"
#include "zkextension/EncryptMgr.h"
#include "zkextension/UtilMgr.h"

#include <ctime>

namespace app {
namespace {
// Null when the logic driver has no layer or one of another type; the two show steps then do
// nothing.
MainGameLayer* mainGameLayer() {
  return dynamic_cast<MainGameLayer*>(LogicMgr::sharedMgr()->getMainGameLayer());
}
}  // namespace

void ManagerLoadSteps::resumePlayer(bool firstLoad) {
  simulation::PlayerMgr::sharedMgr()->resumeLastUpdate(firstLoad);
}
bool ManagerLoadSteps::playerHasAccount() {
  return simulation::PlayerMgr::sharedMgr()->hasAccount();
}
void ManagerLoadSteps::savePlayer() {
  simulation::PlayerMgr::sharedMgr()->saveLastUpdate();
}
void ManagerLoadSteps::refreshVillageObject() {
  simulation::PlayerMgr::sharedMgr()->refreshVillageObject();
}

// Returns true once the question is put, before the player has answered, so the caller must leave
// going on to startAnew. False means there was nothing to ask.
bool ManagerLoadSteps::askAboutUnreadableSave(std::function<void()> startAnew) {
  const engine::UserDefault::Opening& opening = zkextension::EncryptMgr::sharedMgr()->engineStore().opening();
  if (opening.source != engine::UserDefault::Source::Unreadable) return false;
  const Notice notice = unreadableSaveNotice(opening);
  // Return: a new village. Cancel (also what closing the dialog answers): quit.
  NativeAlert::showWithCallback(notice.title, notice.message, kQuitCaption, kStartAnewCaption, "", 0,
                                [startAnew = std::move(startAnew)](int, int buttonType) {
                                  // Both sides are button types here: the host's index for the
                                  // return button goes through the same mapping as the answer did.
                                  if (buttonType == NativeAlert::buttonTypeForIndex(host::kReturnButton)) {
                                    startAnew();
                                  } else {
                                    engine::Director::getInstance()->end();
                                  }
                                });
  return true;
}

void ManagerLoadSteps::tellRestoredFromBackup() {
  const engine::UserDefault::Opening& opening = zkextension::EncryptMgr::sharedMgr()->engineStore().opening();
  if (opening.source != engine::UserDefault::Source::Backup) return;
  const Notice notice = restoredFromBackupNotice(opening);
  NativeAlert::show(notice.title, notice.message, "OK");
}

void ManagerLoadSteps::loadWar() {
  war::WarMgr::sharedMgr()->load();
}
void ManagerLoadSteps::loadGuild() {
  clan::GuildMgr::sharedMgr()->loadSave();
}

void ManagerLoadSteps::requestMissingNames() {
  auto* guild = clan::GuildMgr::sharedMgr();
  guild->requestMissingGuildName();
  guild->requestMissingHair();
  hair::PixmanMgr::sharedMgr()->requestMissingName();
  war::WarMgr::sharedMgr()->requestMissingName();
}

void ManagerLoadSteps::loadTutorial() {
  simulation::TutorialMgr::sharedMgr()->loadTutorial();
}

// Links once per object, however many tickets are requested. The load reply is set before the
// first request goes out, so an answer finds it in place.
void ManagerLoadSteps::connectServers() {
  if (connected_) return;
  connected_ = true;
  net::PacketMgr::managerReplies().setLoadGame([] { LogicMgr::sharedMgr()->loadGame(); });
  net::PacketMgr* packet = net::PacketMgr::sharedMgr();
  packet->setLayoutType(GameMgr::sharedMgr()->getLayoutType());
  simulation::PlayerMgr::sharedMgr()->setPacket(packet);
  clan::GuildMgr::sharedMgr()->setPacket(packet);
  war::WarMgr::sharedMgr()->setPacket(packet);
  war::BattleMgr::sharedMgr()->setPacket(packet);
  hair::PixmanMgr::sharedMgr()->setPacket(packet);
}

void ManagerLoadSteps::requestTicket() {
  if (tickets_ == Tickets::Server) {
    connectServers();
    net::PacketMgr::sharedMgr()->requestTicket();
    return;
  }
  // Queued rather than run here, so loadGame does not start inside the caller's own step. The
  // clock is set first, so the load already sees the new time. The lambda captures nothing and
  // does not need this object to live on.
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
