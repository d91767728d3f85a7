// The game's command catalogue (PacketMgr over ServerMgr) against a running tilvane-server on the
// four default loopback addresses: a new player's account and name, the clan list, war targets,
// founding a clan, the ladders and a status report, each reply reaching the managers as the
// catalogue decodes it (recorded here instead of running the managers).
#include "server/GameServer.h"

#include "server/support/Backends.h"
#include "server/support/ScratchDir.h"

#include "net/PacketMgr.h"
#include "net/ServerMgr.h"
#include "net/support/NetHost.h"
#include "net/support/Pump.h"
#include "net/support/RecordingAlerts.h"
#include "net/support/RecordingReplies.h"

#include "engine/Director.h"
#include "engine/http/HttpClient.h"
#include "zkextension/UtilMgr.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <ctime>

namespace {

std::uint32_t wallClock() {
  return static_cast<std::uint32_t>(std::time(nullptr));
}

// A port that is free on 127.0.0.101 at the moment of asking.
int freePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  inet_pton(AF_INET, "127.0.0.101", &a.sin_addr);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  close(s);
  return ntohs(a.sin_port);
}

class PacketMgrSessionTest : public ::testing::TestWithParam<servertest::Backend> {
protected:
  void SetUp() override {
    engine::Director::resetInstance();
    server::ServerConfig config;  // the four default addresses
    config.port = freePort();
    TILVANE_NEW_DATABASE(config.databasePath, GetParam(), dir);
    game = std::make_unique<server::GameServer>(config);
    std::string error;
    ASSERT_TRUE(game->start(error)) << error;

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
    services.port = ":" + std::to_string(config.port);
    services.random = [] { return 2L; };
    services.openStorePage = [] { return true; };
    // The same installation key the transport's ticket requests carry (the host's).
    services.uniqueKey = [this] { return host.uniqueKey; };
    pm = std::make_unique<net::PacketMgr>(services);
  }
  void TearDown() override {
    pm.reset();
    mgr.reset();
    if (game) game->stop();
    engine::Director::resetInstance();
  }
  bool settle() {
    return nettest::pumpUntil(http, [&] {
      return mgr->isIdle() && !mgr->isVersionCheckPending() && mgr->pendingQueue(net::kConnectGame).empty() &&
             mgr->pendingQueue(net::kConnectAccount).empty() && mgr->inFlightQueue(net::kConnectGame).empty() &&
             mgr->inFlightQueue(net::kConnectAccount).empty();
    });
  }
  std::string firstCall(const std::string& prefix) const {
    for (const auto& c : replies.calls) {
      if (c.rfind(prefix, 0) == 0) return c;
    }
    return "";
  }

  nettest::NetHost host;
  nettest::RecordingAlerts alerts;
  servertest::ScratchDir dir;
  std::unique_ptr<server::GameServer> game;
  engine::HttpClient http;
  zkextension::UtilMgr util;
  nettest::RecordingReplies replies;
  std::unique_ptr<net::ServerMgr> mgr;
  std::unique_ptr<net::PacketMgr> pm;
};

INSTANTIATE_TEST_SUITE_P(Backends, PacketMgrSessionTest, servertest::allBackends(), servertest::backendName);

TEST_P(PacketMgrSessionTest, ANewPlayerPlaysThroughTheCatalogue) {
  ASSERT_TRUE(settle());  // the version check the catalogue starts with
  pm->createLiteAccount();
  ASSERT_TRUE(settle());
  ASSERT_TRUE(pm->haveAccount());
  EXPECT_EQ(pm->getPID().size(), 8u);

  pm->updateCharname("Riverside");
  ASSERT_TRUE(settle());
  EXPECT_EQ(replies.count("updateName"), 1u);

  pm->getClanList();
  ASSERT_TRUE(settle());
  EXPECT_EQ(replies.count("clearGuildList"), 1u);
  EXPECT_EQ(replies.count("saveGuildList"), 1u);

  // A new world still offers two targets: its practice villages.
  pm->getBattlePlayer(0, 0);
  ASSERT_TRUE(settle());
  EXPECT_EQ(replies.count("createWarTarget"), 2u);

  pm->createClan("Otters", "OTR", 4, "Splash");
  ASSERT_TRUE(settle());
  const std::string joined = firstCall("setGuildID ");
  ASSERT_FALSE(joined.empty());
  EXPECT_NE(joined.rfind("setGuildID 0 ", 0), 0u) << joined;

  pm->getRankVictory();
  ASSERT_TRUE(settle());
  EXPECT_EQ(replies.count("setMyVictoryRank"), 1u);
  EXPECT_EQ(replies.count("setMyRobRank"), 1u);
  EXPECT_EQ(replies.count("setMySlayRank"), 1u);

  simulation::PlayerStatusReport report;
  report.population = 40;
  report.water = report.food = report.production = 100;
  report.faith = 30;
  report.happiness = 70;
  report.morale = 60;
  report.gold = 20;
  report.jobs[0] = report.jobs[1] = 10;
  report.jobs[4] = 5;
  report.timeStamp = wallClock();
  pm->sendPlayerStatus(report);
  ASSERT_TRUE(settle());
  // The status answer carries the exchange rates.
  EXPECT_GE(replies.count("setExchangeRate"), 3u);

  EXPECT_TRUE(alerts.shown.empty()) << alerts.shown.front().title;
  EXPECT_EQ(mgr->getRetryCount(), 0);
}

}  // namespace
