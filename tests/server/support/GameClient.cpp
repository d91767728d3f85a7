#include "server/support/GameClient.h"

#include "net/support/Pump.h"

#include "engine/Director.h"

#include <ctime>

namespace servertest {

namespace {
std::uint32_t wallClock() {
  return static_cast<std::uint32_t>(std::time(nullptr));
}
}  // namespace

GameClient::GameClient(int port, const std::string& deviceKey) {
  // The Director is one per process and is reset at both ends of a client's life, so two clients
  // must not overlap.
  engine::Director::resetInstance();
  host.uniqueKey = deviceKey;
  util.setDeviceClock(wallClock);
  net::ServerMgrServices transport;
  transport.http = &http;
  transport.capabilities = [] { return 128u + 4u * 2u; };
  mgr = std::make_unique<net::ServerMgr>(net::protocol::systemRandom(), transport);
  mgr->setClock(wallClock);
  net::PacketMgrServices services;
  services.server = mgr.get();
  services.clock = &util;
  services.replies = &replies;
  services.accountTemplate = services.gameTemplate = services.versionTemplate = "http://127.0.0.1%02d";
  services.port = ":" + std::to_string(port);
  services.random = [] { return 1L; };  // every first choice is 02
  services.openStorePage = [] { return true; };
  services.uniqueKey = [this] { return host.uniqueKey; };
  pm = std::make_unique<net::PacketMgr>(services);
}

GameClient::~GameClient() {
  // PacketMgr holds a plain pointer to ServerMgr, so it has to go first.
  pm.reset();
  mgr.reset();
  engine::Director::resetInstance();
}

// A showing alert counts as busy even when the queues are empty, so settle goes on to answer it.
bool GameClient::idle() const {
  return mgr->isIdle() && !mgr->isVersionCheckPending() && mgr->pendingQueue(net::kConnectGame).empty() &&
         mgr->pendingQueue(net::kConnectAccount).empty() && mgr->inFlightQueue(net::kConnectGame).empty() &&
         mgr->inFlightQueue(net::kConnectAccount).empty() && !pm->isAlertShowing() && !mgr->isTicketRequestInFlight();
}

bool GameClient::settle() {
  // Each round pumps until the client is idle or an alert awaits its answer. The limit of 20 makes
  // a request that keeps raising alerts end in false instead of looping forever.
  for (int round = 0; round < 20; ++round) {
    // The game's clock runs with the frames, so a Retry that waits (it backs off) comes due.
    nettest::pumpUntil(
        http, [&] { return idle() || alerts.answered < alerts.shown.size(); },
        [&](float dt) { util.updateTimeDiff(dt); });
    if (idle()) return true;
    alerts.answerNew();
  }
  return idle();
}

std::vector<std::string> GameClient::calls(const std::string& prefix) const {
  std::vector<std::string> out;
  // Matches only at the start of the recorded call; an empty prefix returns them all.
  for (const auto& c : replies.calls)
    if (c.rfind(prefix, 0) == 0) out.push_back(c);
  return out;
}

bool GameClient::signUp(const std::string& name) {
  pm->requestTicket();
  if (!settle()) return false;
  pm->createLiteAccount();
  // Settling only shows that nothing is pending, so the account itself is checked too. The name
  // step below has no such check: true there means the exchange ended.
  if (!settle() || !pm->haveAccount()) return false;
  pm->updateCharname(name);
  return settle();
}

}  // namespace servertest
