// What the transport and the command catalogue keep in the store: the account id and player
// code of the account reply, read back by the next start; the device information flag, so the
// capabilities are sent once per installation and never again after a restart.
#include "net/support/NetStore.h"
#include "net/support/PacketFixture.h"

namespace {

using namespace net;
using nettest::FakeServer;

class PacketMgrStore : public nettest::PacketFixture {
protected:
  void SetUp() override {
    engine::Director::resetInstance();
    ASSERT_TRUE(fake.start());
    util.setDeviceClock([] { return 1700000000u; });
    startWithStore();
  }
  // A transport and catalogue over the store, as a start of the game makes them.
  void startWithStore() {
    pm.reset();
    mgr.reset();
    net::ServerMgrServices services;
    services.http = &http;
    services.store = store.get();
    services.capabilities = [] { return 0x94u; };
    mgr = std::make_unique<net::ServerMgr>(nettest::repeatableRandom(3), services);
    mgr->setListener(&listener);
    mgr->setClock([this] { return now; });
    makePacketMgrWithStore();
  }
  void makePacketMgrWithStore() {
    net::PacketMgrServices services;
    services.server = mgr.get();
    services.store = store.get();
    services.clock = &util;
    services.replies = &replies;
    services.accountTemplate = fake.addressTemplate('a');
    services.gameTemplate = fake.addressTemplate('g');
    services.versionTemplate = fake.addressTemplate('v');
    services.port = "";
    services.uniqueKey = [] { return std::string("feedc0de"); };
    pm = std::make_unique<net::PacketMgr>(services);
  }

  nettest::NetStore store;
};

TEST_F(PacketMgrStore, TheAccountOfTheReplyIsKeptForTheNextStart) {
  EXPECT_FALSE(pm->haveAccount());
  pm->setSequence(1, 0);
  makeAccount();
  EXPECT_EQ(pm->getPID(), "PLAYERCO");
  ASSERT_TRUE(settle());
  EXPECT_EQ(store.get()->getLongForKey("acc", 0), 5150);
  EXPECT_EQ(store.get()->getStringForKey("pid", ""), "PLAYERCO");

  store.reopen();
  startWithStore();
  EXPECT_TRUE(pm->haveAccount());
  EXPECT_EQ(pm->getAccountId(), 5150u);
  EXPECT_EQ(pm->getPID(), "PLAYERCO");
  EXPECT_EQ(mgr->getAcid(), 5150u);
}

TEST_F(PacketMgrStore, DeviceInformationIsSentOnceAndNeverAgainAfterARestart) {
  EXPECT_TRUE(mgr->getDeviceInfoFlag());
  pm->setSequence(1, 0);
  makeAccount();
  ASSERT_TRUE(settle());
  std::size_t sent = 0;
  for (const auto& post : fake.posts())
    for (std::int32_t id : post.ids()) sent += id == 14 ? 1 : 0;
  EXPECT_EQ(sent, 1u);
  EXPECT_FALSE(store.get()->getBoolForKey("dinfo", true));

  store.reopen();
  startWithStore();
  EXPECT_FALSE(mgr->getDeviceInfoFlag());
  mgr->sendDeviceInfo();
  EXPECT_TRUE(mgr->pendingQueue(kConnectAccount).empty());
}

}  // namespace
