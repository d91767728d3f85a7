// ServerMgr against a fake server over real HTTP on loopback: batching per flush tick, tickets
// and their renewal, retries and the failover call, reply dispatch (command 255, unknown and
// malformed entries), the version check and its maintenance polling, device information.
#include "net/support/TransportFixture.h"

#include <map>

namespace {

using namespace net;
using nettest::FakeAction;
using nettest::FakeActionKind;
using nettest::FakeServer;

// Drives ServerMgr from queueing to reply. addPendingPacket puts a command on a connection's
// pending queue, a flush moves that queue in flight and posts it as one sealed request, and a
// handled reply removes it, while a failure keeps it for another post. Replies arrive
// asynchronously, so the tests wait on conditions and then read the recorded posts, the listener's
// counters and the queues. Tests that are not about tickets call giveTicket first, as a ticket
// request would otherwise add a post of its own.
class ServerMgrTransport : public nettest::TransportFixture {};

TEST_F(ServerMgrTransport, TwoRequestsOfOneTickTravelInOnePostInQueueOrder) {
  giveTicket(kConnectGame, 3600);
  mgr->addPendingPacket(payload(7, 100), 72, kConnectGame);
  mgr->addPendingPacket(payload(7, 42), 75, kConnectGame);
  // The server counts a post before the client has its reply, so the wait also needs settled().
  ASSERT_TRUE(nettest::pumpUntil(http, [&] { return fake.postCount() == 1 && settled(); }));
  const auto posts = fake.posts();
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_TRUE(posts[0].opened);
  EXPECT_EQ(posts[0].kind, 'g');
  EXPECT_EQ(posts[0].path, "/g01/sa");
  EXPECT_EQ(posts[0].ids(), (std::vector<std::int32_t>{72, 75}));
  // The second command's second argument is the 42 of payload(7, 42), so the arguments stayed with
  // their own command.
  EXPECT_EQ(posts[0].commands[1].u(1), 42u);
  EXPECT_EQ(posts[0].ticket, 0x11223344u);
  EXPECT_EQ(posts[0].clientTime, now);
  EXPECT_GE(listener.flushes, 1);
}

TEST_F(ServerMgrTransport, NothingIsPostedBeforeTheFlushTick) {
  giveTicket(kConnectGame, 3600);
  mgr->addPendingPacket(payload(1, 2), 72, kConnectGame);
  // The flush falls between 0.4 and 0.51 seconds of loop time: this step leaves the packet
  // pending, and the next 0.11 takes it in flight.
  engine::Director::getInstance()->mainLoop(0.4f);
  EXPECT_EQ(mgr->pendingQueue(kConnectGame).size(), 1u);
  engine::Director::getInstance()->mainLoop(0.11f);
  EXPECT_TRUE(mgr->pendingQueue(kConnectGame).empty());
  EXPECT_FALSE(mgr->isIdle());
  // The post is still outstanding here, so the test waits for its reply before it ends.
  ASSERT_TRUE(nettest::deliverUntil(http, [&] { return settled(); }));
}

TEST_F(ServerMgrTransport, OneSealedRequestIsInFlightUntilItsReplyArrives) {
  giveTicket(kConnectGame, 3600);
  FakeAction slow;
  // The reply is held for 1500 ms, far longer than the 300 ms watched below, so the silence in
  // between comes from the request in flight.
  slow.delay = std::chrono::milliseconds(1500);
  fake.pushAction(slow);
  mgr->addPendingPacket(payload(1, 1), 72, kConnectGame);
  ASSERT_TRUE(nettest::pumpUntil(http, [&] { return fake.postCount() == 1; }));
  mgr->addPendingPacket(payload(2, 2), 75, kConnectGame);
  // Many flush ticks pass while the first reply is held back; nothing else is posted.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  // The condition is a plain timer, so the result carries no information and is ignored.
  nettest::pumpUntil(http, [&] { return std::chrono::steady_clock::now() >= until; });
  EXPECT_EQ(fake.postCount(), 1u);
  EXPECT_FALSE(mgr->isIdle());
  EXPECT_EQ(mgr->pendingQueue(kConnectGame).size(), 1u);
  ASSERT_TRUE(nettest::pumpUntil(http, [&] { return settled(); }));
  const auto posts = fake.posts();
  ASSERT_EQ(posts.size(), 2u);
  // The second packet stayed in the pending queue meanwhile, so it travels in a post of its own
  // and not with a repeat of the first.
  EXPECT_EQ(posts[1].ids(), (std::vector<std::int32_t>{75}));
}

TEST_F(ServerMgrTransport, PackingWritesLengthThenPairsInQueueOrder) {
  mgr->setCurrentConnection(kConnectGame);
  mgr->addPendingPacket(payload(1, 2), 72, kConnectGame);
  mgr->insertPendingPacket(FakeServer::A(FakeServer::S("x")), 50, kConnectGame);
  PacketRawData raw;
  mgr->packRawData(raw, -1);
  // [[50, ["x"]], [72, [1, 2]]]
  const std::vector<std::uint8_t> expected{0x00, 0x00, 0x00, 0x0b, 0x92, 0x92, 0x32, 0x91,
                                           0xa1, 'x',  0x92, 0x48, 0x92, 0x01, 0x02};
  EXPECT_EQ(raw.bytes, expected);
}

TEST_F(ServerMgrTransport, TicketIsRenewedWhenLessThanTwentySecondsAreLeft) {
  struct Case {
    std::int64_t left;
    bool renews;
  };
  // The limit is strict: 19 seconds left renews and 20 does not. The zero case skips giveTicket
  // and so runs on the ticket the manager starts with, whose expiry is zero.
  for (const Case c : {Case{19, true}, Case{20, false}, Case{0, true}}) {
    SCOPED_TRACE(c.left);
    restart();
    if (c.left > 0) giveTicket(kConnectGame, c.left);
    mgr->addPendingPacket(payload(3, 4), 72, kConnectGame);
    ASSERT_TRUE(nettest::pumpUntil(http, [&] { return settled(); }));
    const auto posts = newPosts();
    if (c.renews) {
      // The queued packet waits for the ticket reply, so the ticket request is the first post and
      // the packet the second.
      ASSERT_EQ(posts.size(), 2u);
      EXPECT_EQ(posts[0].ids(), (std::vector<std::int32_t>{1}));  // no account yet: the "before" form
      EXPECT_EQ(posts[0].commands[0].u(0), 4u);
      EXPECT_EQ(posts[0].commands[0].s(3), host.uniqueKey);
      EXPECT_TRUE(protocol::checkTicketToken(protocol::TicketForm::BeforeAccount,
                                             static_cast<std::uint32_t>(posts[0].commands[0].u(2))));
      EXPECT_EQ(posts[1].ids(), (std::vector<std::int32_t>{72}));
      // The packet must be sealed with the ticket just issued, not with the one it was queued
      // under.
      EXPECT_EQ(posts[1].ticket, fake.lastIssuedTicket());
      EXPECT_EQ(mgr->sealingRecord(kConnectGame).ticketExpiry, now + 3600);
      EXPECT_FALSE(mgr->isTicketRequestInFlight());
    } else {
      ASSERT_EQ(posts.size(), 1u);
      EXPECT_EQ(posts[0].ids(), (std::vector<std::int32_t>{72}));
    }
  }
}

TEST_F(ServerMgrTransport, TicketAfterAnAccountUsesItsOwnCommandAndForm) {
  mgr->setAcid(5150);
  // The ticket is requested for the current connection, so this selection decides which server
  // gets the post and which record takes the new expiry.
  mgr->setCurrentConnection(kConnectAccount);
  mgr->requestTicketAfter();
  ASSERT_TRUE(nettest::deliverUntil(http, [&] { return settled(); }));
  const auto posts = fake.posts();
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].kind, 'a');
  ASSERT_EQ(posts[0].ids(), (std::vector<std::int32_t>{10}));
  EXPECT_EQ(posts[0].commands[0].u(1), 5150u);
  // The token has to match its form: this one passes as AfterAccount, while the request sent
  // without an account is checked as BeforeAccount.
  EXPECT_TRUE(protocol::checkTicketToken(protocol::TicketForm::AfterAccount,
                                         static_cast<std::uint32_t>(posts[0].commands[0].u(2))));
  EXPECT_EQ(mgr->sealingRecord(kConnectAccount).ticketExpiry, now + 3600);
  EXPECT_EQ(listener.times, (std::vector<std::uint32_t>{1700000000, 1700000000}));  // the reply and its ticket
}

TEST_F(ServerMgrTransport, ThreeFailuresRepostTheSamePacketAndTheFourthTakesTheErrorPath) {
  giveTicket(kConnectGame, 3600);
  for (FakeActionKind kind :
       {FakeActionKind::Status, FakeActionKind::Drop, FakeActionKind::Garbage, FakeActionKind::Status}) {
    FakeAction action;
    action.kind = kind;
    action.status = 503;
    fake.pushAction(action);
  }
  mgr->addPendingPacket(payload(9, 9), 73, kConnectGame);
  ASSERT_TRUE(nettest::pumpUntil(http, [&] { return listener.gameErrors == 1 && mgr->isIdle(); }));
  const auto posts = fake.posts();
  ASSERT_EQ(posts.size(), 4u);
  for (const auto& post : posts) EXPECT_EQ(post.ids(), (std::vector<std::int32_t>{73}));
  EXPECT_EQ(listener.accountErrors + listener.allErrors, 0);
  EXPECT_EQ(mgr->getRetryCount(), 4);
  EXPECT_EQ(mgr->inFlightQueue(kConnectGame).size(), 1u);  // kept for after the failover

  // Until a reply is handled, the next failure goes straight to the error path.
  FakeAction fail;
  fail.kind = FakeActionKind::Status;
  fail.status = 500;
  fake.pushAction(fail);
  mgr->flush();
  ASSERT_TRUE(nettest::deliverUntil(http, [&] { return listener.gameErrors == 2 && mgr->isIdle(); }));
  EXPECT_EQ(fake.postCount(), 5u);
  // A handled reply resets the count and lets the packet go.
  mgr->flush();
  ASSERT_TRUE(nettest::deliverUntil(http, [&] { return settled(); }));
  EXPECT_EQ(mgr->getRetryCount(), 0);
}

TEST_F(ServerMgrTransport, ReplyEntriesReachTheirCallbacksInOrderAndCommand255StopsTheWalk) {
  giveTicket(kConnectGame, 3600);
  std::vector<std::string> seen;
  mgr->setCmdCallback(175, [&](const MsgPack::ElementVector& v) { seen.push_back("175/" + std::to_string(v.size())); });
  mgr->setCmdCallback(174, [&](const MsgPack::ElementVector&) { seen.push_back("174"); });
  FakeAction first;
  first.only = [](MsgPack::ElementVector& e) {
    e.push_back(FakeServer::entry(175, FakeServer::A(FakeServer::U(42), FakeServer::S("Ann"))));
    e.push_back(FakeServer::entry(99, FakeServer::A()));                // no callback: skipped
    e.push_back(FakeServer::S("not an entry"));                         // wrong kind: skipped
    e.push_back(FakeServer::A(FakeServer::S("174"), FakeServer::A()));  // id not a number: skipped
    e.push_back(FakeServer::entry(175, FakeServer::U(3)));              // payload not an array
    e.push_back(FakeServer::entry(255, FakeServer::A()));
    e.push_back(FakeServer::entry(174, FakeServer::A()));  // after 255: not reached
  };
  fake.pushAction(first);
  mgr->addPendingPacket(payload(1, 1), 75, kConnectGame);
  ASSERT_TRUE(nettest::pumpUntil(http, [&] { return fake.postCount() == 2 && settled(); }));
  EXPECT_EQ(seen, (std::vector<std::string>{"175/2", "175/0"}));
  const auto posts = fake.posts();
  EXPECT_EQ(posts[1].ids(), (std::vector<std::int32_t>{75}));  // the packet was kept and posted again
}

TEST_F(ServerMgrTransport, RepliesThatCannotBeReadAreRetried) {
  giveTicket(kConnectGame, 3600);
  int handled = 0;
  mgr->setCmdCallback(175, [&](const MsgPack::ElementVector&) { ++handled; });
  FakeAction garbage;
  garbage.kind = FakeActionKind::Garbage;
  fake.pushAction(garbage);
  FakeAction good;
  good.only = [](MsgPack::ElementVector& e) { e.push_back(FakeServer::entry(175, FakeServer::A())); };
  fake.pushAction(good);
  mgr->addPendingPacket(payload(1, 1), 75, kConnectGame);
  ASSERT_TRUE(nettest::pumpUntil(http, [&] { return settled(); }));
  EXPECT_EQ(fake.postCount(), 2u);
  // The unreadable reply reached no callback, so the repost does not make the command run twice.
  EXPECT_EQ(handled, 1);
  // The garbage reply raised the count, and the good one that followed set it back to zero.
  EXPECT_EQ(mgr->getRetryCount(), 0);
}

TEST_F(ServerMgrTransport, AnEmptyReplyDropsThePacketAndCountsAsAFailure) {
  giveTicket(kConnectGame, 3600);
  FakeAction empty;
  empty.kind = FakeActionKind::Empty;
  fake.pushAction(empty);
  mgr->addPendingPacket(payload(1, 1), 75, kConnectGame);
  // Unlike garbage, an empty reply releases the packet, so the transport settles after a single
  // post even though the count went up.
  ASSERT_TRUE(nettest::pumpUntil(http, [&] { return settled(); }));
  EXPECT_EQ(fake.postCount(), 1u);  // not posted again
  EXPECT_EQ(mgr->getRetryCount(), 1);
  EXPECT_EQ(listener.times.size(), 1u);  // the server time was still taken

  // The next request goes out on its own and a handled reply clears the count.
  mgr->addPendingPacket(payload(2, 2), 72, kConnectGame);
  ASSERT_TRUE(nettest::pumpUntil(http, [&] { return settled() && fake.postCount() == 2; }));
  EXPECT_EQ(fake.posts()[1].ids(), (std::vector<std::int32_t>{72}));
  EXPECT_EQ(mgr->getRetryCount(), 0);
}

TEST_F(ServerMgrTransport, VersionCheckAllowsFifteenAndRefusesSixteen) {
  // corrects and errors are the listener calls expected for the body, and stillPending tells
  // whether the check keeps holding the transport afterwards.
  struct Case {
    const char* body;
    int corrects, errors;
    bool stillPending;
  };
  // The whole number after the key is compared: 120 is refused, though its first two digits alone
  // would pass. A line break after the number does no harm.
  for (const Case c : {Case{"SAVERSION:15", 1, 0, false}, Case{"SAVERSION:16", 0, 1, true},
                       Case{"SAVERSION:3\n", 1, 0, false}, Case{"SAVERSION:120", 0, 1, true}}) {
    SCOPED_TRACE(c.body);
    restart();
    // Both keys are set again after restart() and before the check, because they are the prefixes
    // by which the reply is recognised.
    mgr->setVersionKey("SAVERSION:");
    mgr->setMaintenanceKey("SACLOSE:");
    fake.setVersionBody(c.body);
    mgr->checkClientVersion();
    // The check counts as activity from the moment it is started, before its reply arrives.
    EXPECT_FALSE(mgr->isIdle());
    ASSERT_TRUE(nettest::deliverUntil(http, [&] { return mgr->isIdle(); }));
    EXPECT_EQ(listener.versionCorrects, c.corrects);
    EXPECT_EQ(listener.versionErrors, c.errors);
    // A refused version leaves the check pending, and a pending check holds back queued packets.
    EXPECT_EQ(mgr->isVersionCheckPending(), c.stillPending);
    EXPECT_EQ(newVersionPaths(), (std::vector<std::string>{"/v01/an/sa"}));
  }
}

TEST_F(ServerMgrTransport, MaintenanceShowsTitleAndTextAndKeepsPolling) {
  mgr->setVersionKey("SAVERSION:");
  mgr->setMaintenanceKey("SACLOSE:");
  fake.setVersionBody("SACLOSE:Closed for repairs\nBack in an hour,\nthank you");
  giveTicket(kConnectGame, 3600);
  mgr->addPendingPacket(payload(1, 1), 72, kConnectGame);
  mgr->checkClientVersion();
  // Waiting for three checks proves that polling repeats by itself, since checkClientVersion is
  // called once.
  ASSERT_TRUE(nettest::pumpUntil(http, [&] { return fake.versionChecks() >= 3 && mgr->isIdle(); }));
  EXPECT_GE(listener.maintenances, 2);
  // The text after the key is split at its first line break: the part before is the title, and the
  // rest, later line breaks included, is the message.
  EXPECT_EQ(listener.title, "Closed for repairs");
  EXPECT_EQ(listener.message, "Back in an hour,\nthank you");
  EXPECT_EQ(fake.postCount(), 0u);  // nothing is sent while the check is pending
  EXPECT_EQ(mgr->pendingQueue(kConnectGame).size(), 1u);

  fake.setVersionBody("SAVERSION:15");
  // Once a poll finds an accepted version, the packet queued before the check goes out without
  // being added again.
  ASSERT_TRUE(nettest::pumpUntil(http, [&] { return settled(); }));
  EXPECT_EQ(listener.versionCorrects, 1);
  EXPECT_EQ(fake.postCount(), 1u);
}

TEST_F(ServerMgrTransport, VersionServerFailureIsReportedAtOnce) {
  fake.setVersionStatus(503);
  mgr->checkClientVersion();
  ASSERT_TRUE(nettest::deliverUntil(http, [&] { return mgr->isIdle(); }));
  EXPECT_EQ(listener.versionServerErrors, 1);
  // A failed version check is reported without touching the retry count, which belongs to the
  // packet posts.
  EXPECT_EQ(mgr->getRetryCount(), 0);
}

TEST_F(ServerMgrTransport, NoNetworkMeansNoPost) {
  giveTicket(kConnectGame, 3600);
  listener.network = false;
  mgr->addPendingPacket(payload(1, 1), 72, kConnectGame);
  mgr->flush();
  EXPECT_TRUE(mgr->isIdle());
  // flush moves the packet in flight before the missing network stops the post. It stays there,
  // and the manager is idle because nothing was sent.
  EXPECT_EQ(mgr->inFlightQueue(kConnectGame).size(), 1u);
  listener.network = true;
  // The later flush posts what is already in flight, so the packet is neither lost nor doubled.
  mgr->flush();
  ASSERT_TRUE(nettest::deliverUntil(http, [&] { return settled(); }));
  EXPECT_EQ(fake.postCount(), 1u);
}

TEST_F(ServerMgrTransport, PausedTransportDoesNotFlush) {
  giveTicket(kConnectGame, 3600);
  mgr->pause();
  mgr->addPendingPacket(payload(1, 1), 72, kConnectGame);
  // Thirty steps of 0.1 make three seconds of loop time, several flush intervals long, so the
  // packet would have left by now if it were not for the pause.
  for (int i = 0; i < 30; ++i) engine::Director::getInstance()->mainLoop(0.1f);
  EXPECT_EQ(mgr->pendingQueue(kConnectGame).size(), 1u);
  mgr->resume();
  ASSERT_TRUE(nettest::pumpUntil(http, [&] { return settled(); }));
  EXPECT_EQ(fake.postCount(), 1u);
}

TEST_F(ServerMgrTransport, AccountPacketsGoToTheAccountServerAndGameFirst) {
  giveTicket(kConnectGame, 3600);
  // Tickets belong to a connection, so both need one for exactly two posts to result.
  giveTicket(kConnectAccount, 3600);
  mgr->addPendingPacket(payload(1, 1), 50, kConnectAccount);
  mgr->addPendingPacket(payload(2, 2), 72, kConnectGame);
  ASSERT_TRUE(nettest::pumpUntil(http, [&] { return settled(); }));
  const auto posts = fake.posts();
  // Packets of different connections are not batched, even when they are queued within the same
  // tick.
  ASSERT_EQ(posts.size(), 2u);
  EXPECT_EQ(posts[0].path, "/g01/sa");  // the game connection, packed last, goes first
  EXPECT_EQ(posts[1].path, "/a01/sa");  // account posts use the game path on the account server
  EXPECT_EQ(posts[1].ids(), (std::vector<std::int32_t>{50}));
}

TEST_F(ServerMgrTransport, DeviceInformationIsQueuedOnce) {
  mgr->setAcid(77);
  EXPECT_TRUE(mgr->getDeviceInfoFlag());
  mgr->sendDeviceInfo();
  mgr->sendDeviceInfo();
  const auto& queue = mgr->pendingQueue(kConnectAccount);
  // The first call queues the command and clears the flag, which turns the second call into a
  // no-op.
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_EQ(queue[0].commandId, 14);
  // The account id comes first. 148 is 128 + 16 + 4, which in the terms of capabilityBits is etc,
  // s3tc and a texture size from 2049 to 4095.
  EXPECT_EQ(nettest::jsonOf(*queue[0].element), "[77, 148]");
  EXPECT_FALSE(mgr->getDeviceInfoFlag());
}

TEST(ServerMgrCapabilities, BitsFromFormatsAndTextureSize) {
  struct Case {
    bool etc, pvrtc, atitc, s3tc;
    int size;
    std::uint32_t bits;
  };
  // Formats add one bit each: etc 128, pvrtc 64, atitc 32, s3tc 16, together 240. The size adds a
  // step: 0 at 2048, 4 from 2049, 8 at 4096 and 12 at 8192, so the last case gives 252.
  for (const Case c : {Case{false, false, false, false, 0, 0}, Case{true, false, false, false, 2048, 128},
                       Case{false, true, false, false, 2049, 64 + 4}, Case{false, false, true, false, 4095, 32 + 4},
                       Case{false, false, false, true, 4096, 16 + 8}, Case{true, true, true, true, 8192, 240 + 12}}) {
    EXPECT_EQ(ServerMgr::capabilityBits(c.etc, c.pvrtc, c.atitc, c.s3tc, c.size), c.bits) << c.size;
  }
}

}  // namespace
