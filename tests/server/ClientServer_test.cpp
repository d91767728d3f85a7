// The game's own transport (ServerMgr, with its sealing, tickets, batching and reply dispatch)
// against a running tilvane-server on loopback: the version check, a new player's account and
// name, and reading the name back, as the client's start-up sequences do.
#include "server/GameServer.h"

#include "server/support/Backends.h"
#include "server/support/ScratchDir.h"

#include "net/ServerMgr.h"
#include "net/msgpack/MsgPack.h"
#include "net/support/NetHost.h"
#include "net/support/Pump.h"

#include "engine/Director.h"
#include "engine/http/HttpClient.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

// Taking one wide unsigned type lets a plain literal such as 4 and a std::uint32_t account id go
// through the same Factory overload. With Factory called directly, the argument's own type would
// choose the overload.
MsgPack::ElementPtr U(unsigned long long v) {
  return MsgPack::Factory(v);
}
MsgPack::ElementPtr S(const std::string& v) {
  return MsgPack::Factory(v);
}
template <typename... E>
MsgPack::ElementPtr A(E&&... e) {
  // The fold over the comma operator pushes the arguments from left to right, so the array keeps
  // the order written in the call. Forwarding moves each temporary element pointer into the vector
  // instead of copying it.
  MsgPack::ElementVector v;
  (v.push_back(std::forward<E>(e)), ...);
  return std::make_unique<MsgPack::Array>(std::move(v));
}

// Records what the transport reports. The four server-error callbacks share one counter, so a
// single check for zero rules them all out, while an outdated version and maintenance are counted
// apart from errors.
struct Listener : net::TransportListener {
  void accountServerError() override { ++errors; }
  void gameServerError() override { ++errors; }
  void allServerError() override { ++errors; }
  void versionServerError() override { ++errors; }
  void versionError() override { ++outdated; }
  void serverMaintenance(const std::string& t, const std::string& m) override {
    // Title and message hold the texts of the latest call only; the counter tells whether there
    // was one.
    ++maintenances;
    title = t;
    message = m;
  }
  void versionCorrect() override { ++correct; }
  int errors = 0, outdated = 0, maintenances = 0, correct = 0;
  std::string title, message;
};

class ClientServerTest : public ::testing::TestWithParam<servertest::Backend> {
protected:
  // Builds a fresh database, server and transport for each test. The server must be started before
  // the transport is set up, because the port in the URLs is known only once it is bound. If a
  // fatal assertion ends this early, the test body is skipped but TearDown still runs.
  void SetUp() override {
    engine::Director::resetInstance();
    server::ServerConfig config;
    config.listenAddresses = {"127.0.0.1"};
    // Port 0 lets the system pick a free port, so runs side by side do not collide; boundPorts()
    // gives the real one after start().
    config.port = 0;
    TILVANE_NEW_DATABASE(config.databasePath, GetParam(), dir);
    game = std::make_unique<server::GameServer>(config);
    std::string error;
    ASSERT_TRUE(game->start(error)) << error;
    const std::string port = ":" + std::to_string(game->boundPorts()[0]);

    net::ServerMgrServices services;
    // The transport gets only a pointer to http, and below to the listener, so both must outlive
    // mgr.
    services.http = &http;
    services.capabilities = [] { return 128u + 16u + 8u; };
    mgr = std::make_unique<net::ServerMgr>(net::protocol::systemRandom(), services);
    mgr->setListener(&listener);
    mgr->setClock([] { return static_cast<std::uint32_t>(std::time(nullptr)); });
    mgr->setVersionKey("SAVERSION:");
    mgr->setMaintenanceKey("SACLOSE:");
    // Game and account requests share the path "/sa" and the version check uses "/an/sa"; all
    // three reach the same server on the same port.
    mgr->setPathPort("http://127.0.0.1", "/sa", port);
    mgr->setAccountPathPort("http://127.0.0.1", "/sa", port);
    mgr->setVersionPathPort("http://127.0.0.1", "/an/sa", port);
    mgr->getServerList({});
  }
  void TearDown() override {
    // The transport goes first, while the http client, the listener and the server it talks to
    // still exist. Resetting an empty pointer does nothing, so this also holds after a SetUp that
    // ended early; game is checked for null for the same reason.
    mgr.reset();
    if (game) game->stop();
    engine::Director::resetInstance();
  }
  // Stricter than isIdle() alone: neither connection may have a packet waiting or in flight. The
  // account test joins this with a check that the reply came, so each step starts with empty
  // queues.
  bool settled() {
    return mgr->isIdle() && mgr->inFlightQueue(net::kConnectGame).empty() &&
           mgr->inFlightQueue(net::kConnectAccount).empty() && mgr->pendingQueue(net::kConnectGame).empty() &&
           mgr->pendingQueue(net::kConnectAccount).empty();
  }

  // Members are destroyed in reverse order, so the server goes before the scratch directory, and
  // mgr, declared last, goes before all it points to.
  nettest::NetHost host;
  servertest::ScratchDir dir;
  std::unique_ptr<server::GameServer> game;
  engine::HttpClient http;
  Listener listener;
  std::unique_ptr<net::ServerMgr> mgr;
};

INSTANTIATE_TEST_SUITE_P(Backends, ClientServerTest, servertest::allBackends(), servertest::backendName);

TEST_P(ClientServerTest, TheVersionCheckAllowsTheClientAndShowsMaintenance) {
  mgr->checkClientVersion();
  // Waits for the transport to go idle as well as for the callback, so that the pending flag is
  // read after the check has fully ended.
  ASSERT_TRUE(nettest::pumpUntil(http, [&] { return listener.correct == 1 && mgr->isIdle(); }));
  EXPECT_FALSE(mgr->isVersionCheckPending());

  server::VersionSettings closed;
  closed.maintenance = true;
  closed.maintenanceTitle = "Servicing";
  closed.maintenanceMessage = "Back in ten minutes";
  // Changes the answer of the running server, so the second check sees maintenance without a
  // restart.
  game->updateVersion(closed);
  mgr->checkClientVersion();
  // At least one call is enough here; the texts are the same however often maintenance is
  // reported.
  ASSERT_TRUE(nettest::pumpUntil(http, [&] { return listener.maintenances >= 1; }));
  EXPECT_EQ(listener.title, "Servicing");
  EXPECT_EQ(listener.message, "Back in ten minutes");
  EXPECT_EQ(listener.errors, 0);
}

TEST_P(ClientServerTest, ANewPlayerGetsAnAccountNamesTheVillageAndReadsTheNameBack) {
  // The starting values 0, -1 and the empty string mean that no reply has come yet; the waits
  // below watch for them to change.
  std::uint32_t accountId = 0;
  std::string code;
  long nameResult = -1;
  std::string nameBack;
  // Reply numbers do not follow one rule: request 50 is answered by 151, whereas 60 is answered by
  // 160 and 75 by 175.
  mgr->setCmdCallback(151, [&](const MsgPack::ElementVector& p) {
    accountId =
        static_cast<std::uint32_t>(static_cast<const MsgPack::Number*>(p.at(0).get())->getValue<unsigned long>());
    code = static_cast<const MsgPack::String*>(p.at(1).get())->stdString();
    // The transport must know the account before the device info and the game connection's ticket
    // are sent, so the id is handed over as soon as it arrives.
    mgr->setAcid(accountId);
  });
  mgr->setCmdCallback(160, [&](const MsgPack::ElementVector& p) {
    nameResult = static_cast<const MsgPack::Number*>(p.at(0).get())->getValue<long>();
  });
  mgr->setCmdCallback(175, [&](const MsgPack::ElementVector& p) {
    nameBack = static_cast<const MsgPack::String*>(p.at(1).get())->stdString();
  });

  // The account request on the account connection: the transport first obtains a ticket.
  mgr->addPendingPacket(A(U(4), S(host.uniqueKey), MsgPack::gameInteger(1 + 128)), 50, net::kConnectAccount);
  ASSERT_TRUE(nettest::pumpUntil(http, [&] { return accountId != 0 && settled(); }));
  EXPECT_EQ(code.size(), 8u);
  mgr->sendDeviceInfo();
  // No callback is set for the device info, so drained queues are the only sign that it has gone
  // through.
  ASSERT_TRUE(nettest::pumpUntil(http, [&] { return settled(); }));

  // The game connection gets its own ticket, now in the after-account form.
  mgr->addPendingPacket(A(U(accountId), S("Riverside")), 60, net::kConnectGame);
  ASSERT_TRUE(nettest::pumpUntil(http, [&] { return nameResult != -1 && settled(); }));
  EXPECT_EQ(nameResult, 1);
  const auto now = static_cast<unsigned long long>(std::time(nullptr));
  mgr->addPendingPacket(A(U(accountId), U(accountId), U(now)), 75, net::kConnectGame);
  ASSERT_TRUE(nettest::pumpUntil(http, [&] { return !nameBack.empty() && settled(); }));
  EXPECT_EQ(nameBack, "Riverside");
  EXPECT_EQ(listener.errors, 0);
  // A right name alone would not show a resend, so the retry count is checked too.
  EXPECT_EQ(mgr->getRetryCount(), 0);
}

}  // namespace
