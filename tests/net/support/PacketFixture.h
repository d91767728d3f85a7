// Fixture of the command catalogue tests: the transport fixture with a PacketMgr on top, its
// address lists from the fake server's templates (empty port text), its own clock, a recording
// reply target and alert presenter, and a repeatable random sequence for the server choice.
#pragma once

#include "net/PacketMgr.h"
#include "net/support/RecordingAlerts.h"
#include "net/support/RecordingReplies.h"
#include "net/support/TransportFixture.h"

#include "zkextension/UtilMgr.h"

#include <deque>

namespace nettest {

class PacketFixture : public TransportFixture {
protected:
  void SetUp() override {
    TransportFixture::SetUp();
    util.setDeviceClock([] { return 1700000000u; });
    makePacketMgr();
  }
  void TearDown() override {
    pm.reset();
    TransportFixture::TearDown();
  }
  void makePacketMgr() {
    pm.reset();
    net::PacketMgrServices services;
    services.server = mgr.get();
    services.clock = &util;
    services.replies = &replies;
    services.accountTemplate = fake.addressTemplate('a');
    services.gameTemplate = fake.addressTemplate('g');
    services.versionTemplate = fake.addressTemplate('v');
    services.port = "";
    services.random = [this] {
      const long v = randoms.empty() ? 0 : randoms.front();
      if (!randoms.empty()) randoms.pop_front();
      return v;
    };
    services.openStorePage = [this] {
      ++storePages;
      return true;
    };
    services.uniqueKey = [] { return std::string("feedc0de"); };
    pm = std::make_unique<net::PacketMgr>(services);
  }
  // Waits for the version check and every queue to settle.
  bool settle() {
    return pumpUntil(http, [&] { return settled() && !mgr->isVersionCheckPending(); });
  }
  // Gives the player account 5150 through a real account creation.
  void makeAccount() {
    fake.onCommand(50, [](const FakeCommand&, MsgPack::ElementVector& e) {
      e.push_back(FakeServer::entry(151, FakeServer::A(FakeServer::U(5150), FakeServer::S("PLAYERCODE"))));
    });
    pm->createLiteAccount();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(pm->haveAccount());
  }
  // The next post is answered with exactly these entries; a request to carry it is sent.
  void replyWith(std::function<void(MsgPack::ElementVector&)> entries) {
    FakeAction action;
    action.only = std::move(entries);
    fake.pushAction(std::move(action));
    pm->getItemRate();
    ASSERT_TRUE(settle());
  }

  zkextension::UtilMgr util;
  RecordingReplies replies;
  RecordingAlerts alerts;
  std::deque<long> randoms;
  int storePages = 0;
  std::unique_ptr<net::PacketMgr> pm;
};

}  // namespace nettest
