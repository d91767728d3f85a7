// PacketMgr's request methods: the exact payload of each, its wire bytes (those msgpack-c's
// packer writes for the same values), the connection it is queued on, and that nothing but the
// account creation is queued without an account.
#include "net/support/MsgPackBytes.h"
#include "net/support/PacketFixture.h"
#include "net/support/PeerEncoding.h"

#include <functional>

namespace {

using namespace net;
using nettest::FakeServer;

// Calls PacketMgr's request methods and inspects the packets they leave in the pending queues of
// PacketMgrBase's two connections, mostly before anything is posted. queuedBy measures both queues
// around one call, returns the new packet's payload as text and keeps a pointer to its tree, from
// which the table test also compares the wire bytes. Requests other than the account creation need
// makeAccount first, since without an account they queue nothing. The tests that look at what the
// server received call settle, which lets the queues go out.
class PacketMgrRequests : public nettest::PacketFixture {
protected:
  // The one packet the call queued: its id, connection and payload text; `queued` is left
  // pointing at its tree.
  std::string queuedBy(const std::function<void()>& call, std::int32_t& id, ConnectServerType& type) {
    // Reset first, so a call that queues nothing cannot leave the previous packet's tree to be
    // checked again.
    queued = nullptr;
    // Earlier packets may still be waiting, so the check is on growth and not on the size itself.
    const std::size_t game = mgr->pendingQueue(kConnectGame).size();
    const std::size_t account = mgr->pendingQueue(kConnectAccount).size();
    call();
    const auto& g = mgr->pendingQueue(kConnectGame);
    const auto& a = mgr->pendingQueue(kConnectAccount);
    // One queue must grow by exactly one while the other stays as it was. A request queued on both
    // connections, or twice on one, therefore ends in the failure text below, with `id` and `type`
    // untouched.
    if (g.size() == game + 1 && a.size() == account) {
      type = kConnectGame;
      id = g.back().commandId;
      queued = g.back().element.get();
      return nettest::jsonOf(*g.back().element);
    }
    if (a.size() == account + 1 && g.size() == game) {
      type = kConnectAccount;
      id = a.back().commandId;
      queued = a.back().element.get();
      return nettest::jsonOf(*a.back().element);
    }
    return "nothing or more than one packet";
  }

  // Not owned: the packet in the queue owns the tree, so this may be used only until the queues
  // are next sent or changed.
  MsgPack::Element* queued = nullptr;
};

TEST_F(PacketMgrRequests, EveryRequestHasItsPayload) {
  makeAccount();
  const std::string t = "1700000000";
  simulation::PlayerStatusReport report;
  // Fractions show that the report is cut and not rounded: 12.9 is sent as 12, 7.99 as 7 and the
  // last job's 5.9 as 5.
  report.population = 12.9f;
  report.water = 3.5f;
  report.food = 40.2f;
  report.production = 7.99f;
  report.faith = 55.5f;
  report.happiness = 80;
  // Negative numbers go out as unsigned 64-bit values, so -3 becomes 2^64 - 3, which is
  // 18446744073709551613.
  report.morale = -3;
  report.prayer = 9;
  report.gold = 1234;
  report.jobs[0] = 1.5f;
  report.jobs[1] = 2;
  report.jobs[2] = 3;
  report.jobs[3] = 4;
  report.jobs[4] = 5.9f;
  // Differs from the clock's 1700000000 on purpose: the payload must carry the report's own time.
  report.timeStamp = 1699999999;
  const std::string minusOne = "18446744073709551615";
  struct Case {
    std::function<void()> call;
    std::int32_t id;
    std::string payload;
  };
  // Where `t` stands in a payload the method adds the time itself. quitClan shares id 82 with
  // kickClan and names the player's own account, 5150, as the member to remove.
  const std::vector<Case> cases = {
      {[&] {
         // The first four numbers are packed in pairs as high * 16 + low: 2 and 1 give 33, 3 and 4
         // give 52. The next case shows that an empty colour list is sent as [0].
         pm->sendHairShape008(2, 1, 3, 4, {5, 6}, 7, 8, 9, -1);
       },
       41, "[5150, 33, 52, [5, 6], 7, 8, 9, " + minusOne + "]"},
      {[&] { pm->sendHairShape200(1, 1, 0, 0, {}, 0, 0, 0, 2); }, 48, "[5150, 17, 0, [0], 0, 0, 0, 2]"},
      {[&] {
         // The count limits the list: with 2, the third id stays behind.
         pm->getHairShapeByID(2, std::vector<long>{11, 22, 33});
       },
       49, "[5150, [11, 22]]"},
      {[&] { pm->updateCharname("Oakvale"); }, 60, "[5150, \"Oakvale\"]"},
      {[&] { pm->getRankVictory(); }, 70, "[5150, " + t + "]"},
      {[&] { pm->getRankSlay(); }, 71, "[5150, " + t + "]"},
      {[&] { pm->getClanList(); }, 72, "[5150, " + t + "]"},
      {[&] { pm->getClanMember(6); }, 73, "[5150, " + t + ", 6]"},
      {[&] { pm->getClanName(301); }, 74, "[5150, 301, " + t + "]"},
      {[&] { pm->getClanMemberName(42); }, 75, "[5150, 42, " + t + "]"},
      {[&] { pm->getBattlePlayer(99, 2); }, 76, "[5150, " + t + ", 2, 99]"},
      {[&] { pm->sendPlayerStatus(report); }, 77,
       "[5150, 1699999999, 12, 3, 40, 7, 55, 80, " + std::string("18446744073709551613") + ", 9, 1234, 1, 2, 3, 4, 5]"},
      {[&] {
         // The two lists are joined into pairs of id and amount, and the time is the one passed
         // in. The leading 0 does not appear in the payload.
         pm->sendPlayerItem(0, {4, 9}, {2.5f, 1.0f}, 1699999998, 2);
       },
       78, "[5150, 1699999998, [[4, 2.5], [9, 1]]]"},
      {[&] { pm->createClan("Oak", "OAK", 3, "We grow"); }, 79, "[5150, " + t + ", \"Oak\", \"OAK\", 3, \"We grow\"]"},
      {[&] { pm->joinClanByID(301); }, 80, "[5150, " + t + ", 301]"},
      {[&] { pm->joinClanByInviteCode("ABCDEFGH"); }, 81, "[5150, " + t + ", \"ABCDEFGH\"]"},
      {[&] { pm->kickClan(301, 42); }, 82, "[5150, " + t + ", 301, 42]"},
      {[&] { pm->quitClan(301); }, 82, "[5150, " + t + ", 301, 5150]"},
      {[&] { pm->updateClanSlogan(301, "Onward"); }, 83, "[5150, " + t + ", 301, \"Onward\"]"},
      {[&] { pm->getClanSlogan(301, 0); }, 84, "[5150, " + t + ", 301, 0]"},
      {[&] { pm->buyItem(123, 250, 1.5f, 8, 30.0f); }, 85, "[5150, " + t + ", 250, 1.5, 8, 30]"},
      {[&] { pm->getRankRob(); }, 86, "[5150, " + t + "]"},
      {[&] { pm->getBattleResult(); }, 87, "[5150, " + t + "]"},
      {[&] {
         // The second argument is cut to a whole number, 3.9 to 3, while the floats after it keep
         // their fractions.
         pm->sendBattleResult(77, 3.9, 1.5f, 2.5f, 10.0f, {16, 4}, {1.0f, 0.5f});
       },
       88, "[5150, " + t + ", 77, 3, 1.5, 2.5, 10, [[16, 1], [4, 0.5]]]"},
      {[&] { pm->getBattleResultOffline(); }, 90, "[5150, " + t + "]"},
      {[&] { pm->sendBattleRequest(77); }, 91, "[5150, 77]"},
      {[&] {
         pm->getClanMemberInfo(301, 3, {1, 2, 3, 4});
       },
       92, "[5150, 301, [1, 2, 3]]"},
      {[&] { pm->getTradeHair(-1); }, 93, "[5150, " + t + ", " + minusOne + "]"},
      {[&] { pm->buyHair(1, 2, 3, 4, 5); }, 94, "[5150, 1, 2, 3, 4, 5]"},
      {[&] { pm->getItemRate(); }, 95, "[5150, " + t + "]"},
  };
  for (const Case& c : cases) {
    std::int32_t id = 0;
    // Starts as a value that no case expects, so a call that queues nothing cannot pass the
    // connection check.
    ConnectServerType type = kConnectAll;
    EXPECT_EQ(queuedBy(c.call, id, type), c.payload) << c.id;
    ASSERT_TRUE(queued) << c.id;
    // The text alone would not show a number packed in the wrong width, so the bytes are compared
    // with the peer's encoding of the same tree.
    EXPECT_EQ(nettest::bytesOf(*queued), nettest::peerBytes(*queued)) << c.id;
    EXPECT_EQ(id, c.id);
    EXPECT_EQ(type, kConnectGame) << c.id;
  }
}

TEST_F(PacketMgrRequests, AccountCreationIsQueuedOnTheAccountConnectionOnlyWithoutAnAccount) {
  pm->setLayoutType(1);
  std::int32_t id = 0;
  ConnectServerType type = kConnectAll;
  // Works because this test never calls makeAccount; once an account exists the same call queues
  // nothing, as the last test shows.
  EXPECT_EQ(queuedBy([&] { pm->createLiteAccount(); }, id, type), "[4, \"feedc0de\", 129]");
  EXPECT_EQ(id, 50);
  EXPECT_EQ(type, kConnectAccount);
}

TEST_F(PacketMgrRequests, WithoutAnAccountNothingElseIsQueued) {
  ASSERT_FALSE(pm->haveAccount());
  // The arguments do not matter here, since a missing account must stop the call whatever it is
  // given.
  pm->sendHairShape024(1, 1, 0, 0, {1}, 0, 0, 0, 0);
  pm->getHairShapeByID(1, std::vector<std::uint32_t>{5});
  pm->updateCharname("x");
  pm->getRankVictory();
  pm->getRankSlay();
  pm->getClanList();
  pm->getClanMember(0);
  pm->getClanName(1);
  pm->getClanMemberName(1);
  pm->getBattlePlayer(0, 0);
  pm->sendPlayerStatus({});
  pm->sendPlayerItem(0, {1}, {1}, 0, 1);
  pm->createClan("a", "b", 1, "c");
  pm->joinClanByID(1);
  pm->joinClanByInviteCode("c");
  pm->kickClan(1, 2);
  pm->quitClan(1);
  pm->updateClanSlogan(1, "s");
  pm->getClanSlogan(1, 0);
  pm->buyItem(0, 1, 1, 1, 1);
  pm->getRankRob();
  pm->getBattleResult();
  pm->sendBattleResult(1, 1, 1, 1, 1, {}, {});
  pm->getBattleResultOffline();
  pm->sendBattleRequest(1);
  pm->getClanMemberInfo(1, 1, {1});
  pm->getTradeHair(1);
  pm->buyHair(1, 1, 1, 1, 1);
  pm->getItemRate();
  EXPECT_TRUE(mgr->pendingQueue(kConnectGame).empty());
  EXPECT_TRUE(mgr->pendingQueue(kConnectAccount).empty());
  // Empty queues show that nothing waits; letting the manager run shows that nothing is posted
  // later either.
  ASSERT_TRUE(settle());
  EXPECT_EQ(fake.postCount(), 0u);
}

TEST_F(PacketMgrRequests, AccountCreationGoesToTheAccountServerAndOtherRequestsToTheGameServer) {
  makeAccount();
  EXPECT_EQ(pm->getPID(), "PLAYERCO");
  EXPECT_EQ(mgr->getAcid(), 5150u);
  pm->createLiteAccount();  // an account exists: nothing more
  EXPECT_TRUE(mgr->pendingQueue(kConnectAccount).empty());
  pm->getClanList();
  ASSERT_TRUE(settle());
  std::vector<std::string> paths;
  for (const auto& post : fake.posts())
    for (std::int32_t id : post.ids()) paths.push_back(std::to_string(id) + " " + post.path);
  // One line per command, in the order posted. The game connection has no ticket yet, so its
  // request 10 goes ahead of the clan list, and the single 50 shows that the second
  // createLiteAccount sent nothing.
  EXPECT_EQ(paths, (std::vector<std::string>{"1 /a01/sa", "50 /a01/sa", "10 /g01/sa", "72 /g01/sa"}));
}

}  // namespace
