// PacketMgr over the fake server end to end: the start-up sequences, the device information of
// a new account, failover through the address list with its wrap, the version and maintenance
// alerts, one network alert at a time with its retry, and a thousand requests through a server
// that fails three posts in ten, each answered exactly once.
#include "net/support/PacketFixture.h"

#include <atomic>
#include <map>

namespace {

using namespace net;
using nettest::FakeAction;
using nettest::FakeActionKind;
using nettest::FakeCommand;
using nettest::FakeServer;
using E = MsgPack::ElementVector;
using S = std::vector<std::string>;

class PacketMgrFlow : public nettest::PacketFixture {
protected:
  void answer(std::int32_t request, std::int32_t reply, std::function<MsgPack::ElementPtr()> payload) {
    fake.onCommand(request,
                   [reply, payload](const FakeCommand&, E& e) { e.push_back(FakeServer::entry(reply, payload())); });
  }
  std::size_t posted(std::int32_t id) const {
    std::size_t n = 0;
    for (const auto& post : fake.posts())
      for (std::int32_t c : post.ids()) n += c == id ? 1 : 0;
    return n;
  }
};

TEST_F(PacketMgrFlow, NewPlayerSequenceSendsDeviceInformationOnceAndHidesTheLoading) {
  // The sequence has to be set before the account is made, because the account reply is what ends
  // it: the type is back to 0 and the loading hidden as soon as makeAccount returns.
  pm->setSequence(1, 0);
  makeAccount();
  EXPECT_EQ(pm->getSequenceType(), 0);
  EXPECT_EQ(replies.count("hideLoading"), 1u);
  ASSERT_TRUE(settle());
  ASSERT_EQ(posted(14), 1u);
  for (const auto& post : fake.posts())
    for (const auto& c : post.commands)
      if (c.id == 14) {
        EXPECT_EQ(post.kind, 'a');
        EXPECT_EQ(nettest::jsonOf(*c.payload), "[5150, 148]");
      }
  // Another account reply in a new-player sequence sends nothing more.
  pm->setSequence(1, 0);
  // The first send cleared the device information flag, so this second account reply must not
  // queue command 14 again. The settle that follows gives a wrong resend time to reach the server
  // before the count.
  replyWith([](E& e) { e.push_back(FakeServer::entry(151, FakeServer::A(FakeServer::U(5150), FakeServer::S("X")))); });
  ASSERT_TRUE(settle());
  EXPECT_EQ(posted(14), 1u);
  EXPECT_FALSE(mgr->getDeviceInfoFlag());
}

TEST_F(PacketMgrFlow, NameSequenceAsksForListsAndHidesTheLogoOnTheThirdReply) {
  makeAccount();
  replies.calls.clear();
  pm->setSequence(2, 0);
  replyWith([](E& e) { e.push_back(FakeServer::entry(160, FakeServer::A(FakeServer::I(0)))); });
  EXPECT_EQ(replies.calls, (S{"requestGuildList", "requestRanking 0", "getNewWarTarget"}));
  EXPECT_EQ(pm->getSequenceStep(), 1);
  replyWith([](E& e) {
    e.push_back(FakeServer::entry(170, FakeServer::A(FakeServer::A(), FakeServer::U(0), FakeServer::F(0))));
  });
  replyWith([](E& e) { e.push_back(FakeServer::entry(172, FakeServer::A(FakeServer::A()))); });
  // Two of the three awaited replies, 170 and 172, are in by now. The logo has to stay until the
  // third, 176, which also ends the sequence.
  EXPECT_EQ(replies.count("hideLogo"), 0u);
  EXPECT_EQ(replies.count("showGuild"), 0u);  // the sequence took the clan list
  replyWith([](E& e) {
    e.push_back(FakeServer::entry(176, FakeServer::A(FakeServer::U(9), FakeServer::F(1), FakeServer::S("OAK"),
                                                     FakeServer::I(1), FakeServer::A())));
  });
  EXPECT_EQ(replies.count("hideLogo"), 1u);
  EXPECT_EQ(replies.count("runLayerRefresh"), 0u);  // taken by the sequence
  EXPECT_EQ(pm->getSequenceType(), 0);
  // With the sequence over the next clan list is shown again.
  replyWith([](E& e) { e.push_back(FakeServer::entry(172, FakeServer::A(FakeServer::A()))); });
  EXPECT_EQ(replies.count("showGuild"), 1u);
}

TEST_F(PacketMgrFlow, SavedGameSequenceEndsAtOnceWithoutAClanAndAfterTheLadderWithOne) {
  makeAccount();
  struct Case {
    bool inGuild;
    int hidesAfterOffline;
  };
  // Without a clan, reply 190 already ends the sequence, hence one hideLoading at that point. With
  // a clan the sequence goes on to 172 and 170, hence none yet.
  for (const Case c : {Case{false, 1}, Case{true, 0}}) {
    SCOPED_TRACE(c.inGuild);
    replies.calls.clear();
    replies.inGuild = c.inGuild;
    pm->setSequence(3, 0);
    replyWith([](E& e) { e.push_back(FakeServer::entry(190, FakeServer::A(FakeServer::A()))); });
    EXPECT_EQ(replies.count("sendInfo"), 1u);
    EXPECT_EQ(replies.count("hideLoading"), static_cast<std::size_t>(c.hidesAfterOffline));
    replyWith([](E& e) { e.push_back(FakeServer::entry(172, FakeServer::A(FakeServer::A()))); });
    EXPECT_EQ(replies.count("showGuild"), c.inGuild ? 0u : 1u);
    replyWith([](E& e) {
      e.push_back(FakeServer::entry(170, FakeServer::A(FakeServer::A(), FakeServer::U(0), FakeServer::F(0))));
    });
    EXPECT_EQ(pm->getSequenceType(), 0);
    // Without a clan the count is 1 from reply 190 plus 1 from the clan list shown outside the
    // sequence. With a clan the list is swallowed, and the single hideLoading comes when 170 ends
    // the sequence.
    EXPECT_EQ(replies.count("hideLoading"), c.inGuild ? 1u : 2u);  // the second one: the clan list shown
  }
}

TEST_F(PacketMgrFlow, FourFailuresMoveToTheNextGameServerWrappingAroundAndAlertOnce) {
  randoms = {3, 3, 3};  // every first choice is server 04
  makePacketMgr();
  EXPECT_EQ(pm->lastIndex(PacketMgr::kGameServer), 3);
  makeAccount();
  // This request must go through before the failures are queued. Otherwise the failing post would
  // be the ticket command 10, and the check that the four posts carry just 72 would not hold.
  pm->getClanList();  // the game connection gets its ticket
  ASSERT_TRUE(settle());
  const std::size_t before = fake.postCount();
  for (int k = 0; k < 4; ++k) {
    FakeAction fail;
    fail.kind = FakeActionKind::Status;
    fail.status = 502;
    fake.pushAction(fail);
  }
  pm->getClanList();
  ASSERT_TRUE(nettest::pumpUntil(http, [&] { return alerts.shown.size() == 1 && mgr->isIdle(); }));
  auto posts = fake.posts();
  ASSERT_EQ(posts.size(), before + 4);  // the clan list four times
  for (std::size_t k = before; k < posts.size(); ++k) {
    EXPECT_EQ(posts[k].path, "/g04/sa");
    EXPECT_EQ(posts[k].ids(), (std::vector<std::int32_t>{72}));
  }
  EXPECT_EQ(pm->lastIndex(PacketMgr::kGameServer), 0);  // 04 wrapped to 01
  EXPECT_EQ(mgr->getConnectServer(kConnectGame)->getBaseAddress(), nettest::fillIndex(fake.addressTemplate('g'), 1));
  // A ticket belongs to one server, so the move resets its expiry to 0. That is why the retry
  // below posts command 10 before it repeats 72.
  EXPECT_EQ(mgr->sealingRecord(kConnectGame).ticketExpiry, 0u);
  EXPECT_EQ(alerts.shown[0].title, "Connection fail");
  EXPECT_EQ(alerts.shown[0].message, "please try again later");
  EXPECT_EQ(alerts.shown[0].button, "Retry");
  EXPECT_EQ(alerts.shown[0].cancel, "");
  EXPECT_EQ(alerts.shown[0].tag, 1);
  EXPECT_TRUE(mgr->isPaused());
  EXPECT_TRUE(pm->isAlertShowing());

  alerts.answerNew();  // Retry: resume, check the network and the version, then post again
  EXPECT_FALSE(mgr->isPaused());
  ASSERT_TRUE(settle());
  posts = fake.posts();
  ASSERT_EQ(posts.size(), before + 6);
  EXPECT_EQ(posts[before + 4].ids(), (std::vector<std::int32_t>{10}));  // a fresh ticket for the new server
  EXPECT_EQ(posts[before + 4].path, "/g01/sa");
  EXPECT_EQ(posts[before + 5].ids(), (std::vector<std::int32_t>{72}));
  EXPECT_EQ(posts[before + 5].path, "/g01/sa");
  EXPECT_EQ(alerts.shown.size(), 1u);
}

TEST_F(PacketMgrFlow, VersionSixteenShowsTheOutdatedAlertAndStopsForGood) {
  ASSERT_TRUE(settle());
  fake.setVersionBody("SAVERSION:16");
  pm->checkNetwork(false);
  ASSERT_TRUE(nettest::deliverUntil(http, [&] { return alerts.shown.size() == 1 && mgr->isIdle(); }));
  EXPECT_EQ(alerts.shown[0].title, "New Version Released");
  EXPECT_EQ(alerts.shown[0].message, "please update before start");
  EXPECT_EQ(alerts.shown[0].button, "Update");
  EXPECT_EQ(alerts.shown[0].tag, 1);
  EXPECT_TRUE(mgr->isPaused());
  alerts.answerNew();
  EXPECT_EQ(storePages, 1);
  // Unlike Retry on the connection alert, Update opens the store page but leaves the transport
  // paused.
  EXPECT_TRUE(mgr->isPaused());
}

TEST_F(PacketMgrFlow, MaintenanceShowsTheServersTitleAndTextOnceWhilePolling) {
  ASSERT_TRUE(settle());
  // The text up to the line break becomes the alert's title and the rest its message.
  fake.setVersionBody("SACLOSE:Closed\nBack soon");
  pm->checkNetwork(false);
  // Waiting for at least four version checks shows that the polling repeats, so the single alert
  // below proves that later maintenance answers add no second one.
  ASSERT_TRUE(nettest::pumpUntil(http, [&] { return fake.versionChecks() >= 4 && mgr->isIdle(); }));
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].title, "Closed");
  EXPECT_EQ(alerts.shown[0].message, "Back soon");
  EXPECT_EQ(alerts.shown[0].button, "Retry");
  EXPECT_EQ(replies.count("maintenance"), 1u);
  EXPECT_FALSE(mgr->isPaused());  // the version check keeps polling
  fake.setVersionBody("SAVERSION:15");
  alerts.answerNew();
  ASSERT_TRUE(settle());
  EXPECT_FALSE(pm->isAlertShowing());
}

TEST_F(PacketMgrFlow, WithoutNetworkOneAlertAtATimeAndRetryPostsOnceItIsBack) {
  makeAccount();
  // The network is cut after makeAccount, which needs the server. The clan list request then stays
  // queued while offline and is posted once the network returns.
  host.network = false;
  pm->getClanList();
  ASSERT_TRUE(nettest::pumpUntil(http, [&] { return alerts.shown.size() == 1; }));
  EXPECT_EQ(alerts.shown[0].tag, 2);
  EXPECT_EQ(alerts.shown[0].title, "Connection fail");
  EXPECT_TRUE(mgr->isPaused());
  EXPECT_TRUE(pm->sawNetworkFailure());
  // A second send attempt while it shows adds nothing.
  mgr->resume();
  mgr->flush();
  EXPECT_FALSE(pm->sendingCheckNetwork());
  for (int k = 0; k < 20; ++k) engine::Director::getInstance()->mainLoop(0.1f);
  EXPECT_EQ(alerts.shown.size(), 1u);
  const std::size_t before = fake.postCount();
  host.network = true;
  alerts.answerNew();
  ASSERT_TRUE(settle());
  EXPECT_EQ(posted(72), 1u);
  EXPECT_GT(fake.postCount(), before);
  EXPECT_EQ(alerts.shown.size(), 1u);
}

TEST_F(PacketMgrFlow, AThousandRequestsThroughAnUnreliableServerAreEachAnsweredOnce) {
  makeAccount();
  fake.onCommand(75, [](const FakeCommand& c, E& e) {
    e.push_back(
        FakeServer::entry(175, FakeServer::A(FakeServer::U(c.u(1)), FakeServer::S("N" + std::to_string(c.u(1))))));
  });
  std::map<std::uint32_t, int> answered;
  bool wrongName = false;
  replies.onMemberName = [&](std::uint32_t id, const std::string& name) {
    ++answered[id];
    wrongName = wrongName || name != "N" + std::to_string(id);
  };
  fake.setFailureRate(0.3, 20261223);
  constexpr std::uint32_t kRequests = 1000;
  std::uint32_t next = 1;
  const bool done = nettest::pumpUntil(
      http,
      [&] {
        for (int k = 0; k < 2 && next <= kRequests; ++k) pm->getClanMemberName(next++);
        alerts.answerNew();  // the player presses Retry on every connection alert
        return next > kRequests && answered.size() == kRequests && settled();
      },
      0.05f, std::chrono::seconds(120));
  ASSERT_TRUE(done) << answered.size() << " answered";
  for (std::uint32_t id = 1; id <= kRequests; ++id) ASSERT_EQ(answered[id], 1) << id;
  EXPECT_FALSE(wrongName);
  EXPECT_GT(fake.failedPosts(), 0u);
  EXPECT_EQ(answered.size(), kRequests);
}

// Retry against servers that stay silent: the first Retry tries at once, each further one in a
// row waits twice as long (no alert and no post meanwhile), and an answer from the servers
// starts the count again.
TEST_F(PacketMgrFlow, RetriesInARowWaitLongerEachTimeUntilTheServersAnswer) {
  makeAccount();
  // Frames of half a second: one flush tick each (the game clock stands still, as in the
  // fixture; the wait is counted in ticks).
  const auto advance = [](double seconds) {
    for (double t = 0; t < seconds; t += 0.5) engine::Director::getInstance()->mainLoop(0.5f);
  };
  // The player presses Retry on the newest alert (the one just shown).
  const auto retry = [this] { alerts.answer(alerts.shown.size() - 1); };
  host.network = false;
  pm->getClanList();
  ASSERT_TRUE(nettest::pumpUntil(http, [&] { return alerts.shown.size() == 1; }));
  retry();
  EXPECT_EQ(alerts.shown.size(), 2u);  // tried at once, still no network
  EXPECT_EQ(pm->getRetryWaitLeft(), 0.0f);
  for (const std::uint32_t wait : {2u, 4u, 8u}) {
    SCOPED_TRACE(wait);
    const std::size_t shown = alerts.shown.size();
    retry();
    EXPECT_EQ(pm->getRetryWaitLeft(), static_cast<float>(wait));
    advance(wait - 1);
    EXPECT_EQ(alerts.shown.size(), shown);
    EXPECT_TRUE(mgr->isPaused());
    advance(1.5);
    EXPECT_EQ(alerts.shown.size(), shown + 1);
  }
  EXPECT_EQ(pm->getRetriesInARow(), 4);
  host.network = true;
  retry();
  EXPECT_EQ(pm->getRetryWaitLeft(), 16.0f);
  advance(16.5);
  ASSERT_TRUE(settle());
  EXPECT_EQ(posted(72), 1u);
  EXPECT_EQ(pm->getRetriesInARow(), 0);
}

}  // namespace

namespace {

using namespace net;
using nettest::FakeCommand;
using nettest::FakeServer;

// A ticket the server refuses (its general refusal naming request 10) is an answer: the cover
// comes down, the player gets one connection alert, and nothing is asked again behind it until
// the player's Retry asks once more. The request that waited for the ticket is kept, and goes
// once a ticket comes.
class TicketRefusal : public nettest::PacketFixture {
protected:
  std::size_t posted(std::int32_t id) const {
    std::size_t n = 0;
    for (const auto& post : fake.posts())
      for (std::int32_t c : post.ids()) n += c == id ? 1 : 0;
    return n;
  }
};

TEST_F(TicketRefusal, TakesTheCoverDownShowsOneAlertAndAsksAgainOnlyOnRetry) {
  makeAccount();
  std::atomic<bool> refuse{true};
  fake.onCommand(10, [&refuse](const FakeCommand&, MsgPack::ElementVector& e) {
    if (refuse)
      e.push_back(FakeServer::entry(200, FakeServer::A(FakeServer::I(10))));
    else
      e.push_back(FakeServer::entry(101, FakeServer::A(FakeServer::U(0), FakeServer::U(777), FakeServer::U(1700000900),
                                                       FakeServer::U(1700000000))));
  });
  replies.calls.clear();
  pm->getClanList();  // the game connection has no ticket yet: it asks for one first
  ASSERT_TRUE(nettest::pumpUntil(http, [&] { return alerts.shown.size() == 1 && mgr->isIdle(); }));
  EXPECT_EQ(posted(10), 1u);
  EXPECT_EQ(posted(72), 0u);
  EXPECT_EQ(replies.count("hideLoading"), 1u);
  EXPECT_EQ(alerts.shown[0].title, "Connection fail");
  EXPECT_EQ(alerts.shown[0].message, "please try again later");
  EXPECT_EQ(alerts.shown[0].button, "Retry");
  EXPECT_TRUE(mgr->isPaused());
  EXPECT_FALSE(mgr->isTicketRequestInFlight());
  EXPECT_EQ(mgr->sealingRecord(kConnectGame).ticketExpiry, 0u);
  EXPECT_EQ(mgr->inFlightQueue(kConnectGame).size(), 1u);  // the clan list waits for its ticket

  // Nothing more behind the alert, however long it shows.
  for (int k = 0; k < 40; ++k) engine::Director::getInstance()->mainLoop(0.1f);
  EXPECT_EQ(posted(10), 1u);
  EXPECT_EQ(alerts.shown.size(), 1u);

  // Retry asks once; refused again, the player is told again.
  alerts.answerNew();
  ASSERT_TRUE(nettest::pumpUntil(http, [&] { return alerts.shown.size() == 2 && mgr->isIdle(); }));
  EXPECT_EQ(posted(10), 2u);
  EXPECT_EQ(posted(72), 0u);

  // Once the server gives the ticket, the waiting request goes, once.
  refuse = false;
  alerts.answerNew();
  ASSERT_TRUE(settle());
  EXPECT_EQ(posted(10), 3u);
  EXPECT_EQ(posted(72), 1u);
  EXPECT_EQ(alerts.shown.size(), 2u);
  EXPECT_FALSE(pm->isAlertShowing());
}

}  // namespace
