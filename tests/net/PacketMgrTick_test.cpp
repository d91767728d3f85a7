// The flush tick of the command catalogue: the clan manager's deferred lookups are turned into
// requests first, so they travel in the post of that same tick; the server clock follows the
// replies.
#include "net/support/PacketFixture.h"

namespace {

using namespace net;
using nettest::FakeServer;

// Deferred lookups as the clan manager keeps them: each tick asks for what is pending.
class PendingLookups : public nettest::RecordingReplies {
public:
  void requestPendingClanName() override {
    log("requestPendingClanName");
    for (std::uint32_t id : clans) packet->getClanName(id);
    clans.clear();
  }
  void requestPendingName() override {
    log("requestPendingName");
    for (std::uint32_t id : players) packet->getClanMemberName(id);
    players.clear();
  }
  void requestPendingClanSlogan() override { log("requestPendingClanSlogan"); }

  net::PacketMgr* packet = nullptr;
  std::vector<std::uint32_t> clans, players;
};

class PacketMgrTick : public nettest::PacketFixture {};

TEST_F(PacketMgrTick, DeferredLookupsTravelInTheSameTicksPost) {
  PendingLookups lookups;
  net::PacketMgrServices services;
  services.server = mgr.get();
  services.clock = &util;
  services.replies = &lookups;
  services.gameTemplate = fake.addressTemplate('g');
  services.accountTemplate = fake.addressTemplate('a');
  services.versionTemplate = fake.addressTemplate('v');
  services.port = "";
  pm.reset();
  pm = std::make_unique<net::PacketMgr>(services);
  lookups.packet = pm.get();
  fake.onCommand(50, [](const nettest::FakeCommand&, MsgPack::ElementVector& e) {
    e.push_back(FakeServer::entry(151, FakeServer::A(FakeServer::U(5150), FakeServer::S("PLAYERCO"))));
  });
  pm->createLiteAccount();
  ASSERT_TRUE(settle());
  const std::size_t before = fake.postCount();

  lookups.calls.clear();
  lookups.clans = {301, 302};
  lookups.players = {42};
  pm->getClanList();
  ASSERT_TRUE(settle());
  const auto posts = fake.posts();
  ASSERT_EQ(posts.size(), before + 2);
  EXPECT_EQ(posts[before].ids(), (std::vector<std::int32_t>{10}));  // the game connection's first ticket
  EXPECT_EQ(posts.back().ids(), (std::vector<std::int32_t>{72, 74, 74, 75}));
  ASSERT_GE(lookups.calls.size(), 3u);
  EXPECT_EQ(lookups.calls[0], "requestPendingClanName");
  EXPECT_EQ(lookups.calls[1], "requestPendingName");
  EXPECT_EQ(lookups.calls[2], "requestPendingClanSlogan");
}

TEST_F(PacketMgrTick, TheGameClockFollowsTheServerTimeOfEachReply) {
  fake.setServerTime(1800000000);
  makeAccount();
  EXPECT_EQ(pm->getTimeStamp(), 1800000000u);
  EXPECT_EQ(pm->getTimeStampDiff(1799999990), 10u);
  EXPECT_EQ(pm->getTimeStampDiff(1800000100), 0u);
  EXPECT_EQ(pm->getServerTimeLeft(1800000100), 100u);
  EXPECT_EQ(pm->getServerTimeLeft(1700000000), 0u);
  EXPECT_GT(replies.loads, 0);
}

}  // namespace
