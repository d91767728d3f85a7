/*
 * Wires a player and a clan manager to the doubles and to clocks set by hand.
 */
#include "clan/support/ClanFixture.h"

namespace clantest {

ClanTest::ClanTest() {
  clock.setServerTime(kNow);
  simulation::PlayerMgr::Services ps;
  ps.deviceClock = [this] { return deviceNow; };
  player = std::make_unique<simulation::PlayerMgr>(std::move(ps));
  player->setMainGame(&main);
  player->setPacket(&playerLink);
  player->setAccountName("Myself");
  restart();
}

// Only the manager is replaced; store, player, clock and packet carry over, so a test sees what
// was saved. The links are set before loadSave() because loading may already send requests.
clan::GuildMgr& ClanTest::restart() {
  guild.reset();
  clan::GuildMgr::Services s;
  s.store = &store.mgr();
  s.clock = &clock;
  s.player = player.get();
  s.deviceClock = [this] { return deviceNow; };
  guild = std::make_unique<clan::GuildMgr>(std::move(s));
  guild->setPacket(&packet);
  guild->setGuildLayer(&layer);
  guild->loadSave();
  return *guild;
}

void ClanTest::joinClan(std::uint32_t id) {
  guild->setGuildID(id, "CODE1234XYZ");
  // Drops the requests caused by joining so that tests count from zero.
  packet.sent.clear();
}

}  // namespace clantest
