// Failed sender checks look the same from outside whichever check failed, and the per-account
// limits hold back one account's posts without touching another's.
#include "server/GameServer.h"

#include "server/support/EndpointFixture.h"
#include "server/support/ScratchDir.h"
#include "server/support/SealedClient.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

using namespace servertest;

// Seconds since the epoch in 32 bits. Tests on a real GameServer stamp their requests with it,
// because that server judges times by the real clock.
std::uint32_t wallClock() { return static_cast<std::uint32_t>(std::time(nullptr)); }

TEST(SenderRefusal, EveryFailedCheckGetsTheSameStatusAndBody) {
  ScratchDir dir;
  server::ServerConfig config;
  config.listenAddresses = {"127.0.0.1"};
  config.port = 0;
  config.databasePath = dir.file("game.db");
  server::GameServer game(config);
  std::string error;
  ASSERT_TRUE(game.start(error)) << error;
  const int port = game.boundPorts()[0];

  // The order matters: the ticket for 0 comes before the account is created, and the ticket for 1
  // is what the later posts to 1 are sealed with. clanList reads client.accountId when called, so
  // it is only useful after createAccount.
  SealedClient client("127.0.0.1", port, "refusal-device-0123456789abcdef");
  ASSERT_TRUE(client.requestTicket(0, wallClock()));
  ASSERT_TRUE(client.createAccount(wallClock()));
  ASSERT_TRUE(client.requestTicket(1, wallClock()));
  auto clanList = [&](std::uint32_t time) {
    std::vector<Request> one;
    one.push_back({72, V(U(client.accountId), U(time))});
    return one;
  };

  struct Case {
    const char* what;
    Reply reply;
  };
  std::vector<Case> cases;
  // Sealed once and kept intact. The altered bodies are copies of it, so the 200 it gets at the
  // end shows that the alterations caused the refusals and that eight failures do not block the
  // address under the default limits.
  const std::string body = client.sealBody(1, clanList(wallClock()), wallClock());
  std::string checkBytes = body;
  // Picks a letter that is sure to differ: 'A' becomes 'B', anything else becomes 'A'. The length
  // stays the same.
  checkBytes[0] = checkBytes[0] == 'A' ? 'B' : 'A';
  cases.push_back({"check bytes", client.postBody(1, checkBytes)});
  cases.push_back({"cut short", client.postBody(1, body.substr(0, body.size() - 4))});
  std::string tail = body;
  tail[tail.size() - 3] = tail[tail.size() - 3] == 'A' ? 'B' : 'A';
  cases.push_back({"last block changed", client.postBody(1, tail)});
  cases.push_back({"not a sealed body", client.postBody(1, "////")});
  cases.push_back({"empty", client.postBody(1, "")});
  // This client borrows an existing account id but never calls requestTicket, so the account is
  // real and only the ticket is unknown to the server.
  SealedClient stranger("127.0.0.1", port, "stranger-device-0123456789abcdef");
  stranger.accountId = client.accountId;
  cases.push_back({"ticket never issued", stranger.post(1, clanList(wallClock()), wallClock())});
  // The request and its seal carry the same shifted time, about 28 hours off, so the two agree
  // with each other and only the distance from the server's clock is wrong.
  cases.push_back({"time stamp far ahead", client.post(1, clanList(wallClock() + 100000), wallClock() + 100000)});
  cases.push_back({"time stamp far behind", client.post(1, clanList(wallClock() - 100000), wallClock() - 100000)});

  for (const Case& c : cases) {
    EXPECT_EQ(c.reply.status, 403) << c.what;
    EXPECT_EQ(c.reply.text, cases.front().reply.text) << c.what;
    EXPECT_TRUE(c.reply.entries.empty()) << c.what;
  }
  // Without this, eight empty bodies would also pass the comparison with the first reply.
  EXPECT_FALSE(cases.front().reply.text.empty());
  // The intact body is still answered.
  Reply ok = client.postBody(1, body);
  EXPECT_EQ(ok.status, 200) << ok.text;
}

// The server takes its limits from its configuration: the account's posts and the address's
// failed checks, both over real sealed traffic.
TEST(SenderRefusal, TheServersConfiguredLimitsApplyToSealedTraffic) {
  ScratchDir dir;
  server::ServerConfig config;
  config.listenAddresses = {"127.0.0.1"};
  config.port = 0;
  config.databasePath = dir.file("game.db");
  // The second number is how many get through: two posts are answered and the third gets 429. The
  // first is small enough that nothing noticeable is regained during the test.
  config.rateLimits.accountRequests = {0.001, 2};
  config.rateLimits.addressFailures = {0.001, 1};
  server::GameServer game(config);
  std::string error;
  ASSERT_TRUE(game.start(error)) << error;
  SealedClient client("127.0.0.1", game.boundPorts()[0], "limits-device-0123456789abcdef");
  ASSERT_TRUE(client.requestTicket(0, wallClock()));
  ASSERT_TRUE(client.createAccount(wallClock()));
  ASSERT_TRUE(client.requestTicket(1, wallClock()));
  auto clanList = [&] {
    std::vector<Request> one;
    one.push_back({72, V(U(client.accountId), U(wallClock()))});
    return one;
  };
  EXPECT_EQ(client.post(1, clanList(), wallClock()).status, 200);
  EXPECT_EQ(client.post(1, clanList(), wallClock()).status, 200);
  // Being held back is not a failed check: the address still has its one failure left, so the next
  // bad body gets 403 and not 429.
  EXPECT_EQ(client.post(1, clanList(), wallClock()).status, 429);
  // One failed check spends the address's only token; the address is then held back.
  EXPECT_EQ(client.postBody(1, "////").status, 403);
  EXPECT_EQ(client.postBody(1, "////").status, 429);
}

// An empty subclass gives these tests a suite name of their own, which is then run once for each
// backend.
class AccountLimitsTest : public EndpointFixture {};
INSTANTIATE_TEST_SUITE_P(Backends, AccountLimitsTest, allBackends(), backendName);

TEST_P(AccountLimitsTest, AnAccountOverItsPostRateIsAnswered429AndAnotherIsNot) {
  PacketDriver& a = player("a");
  PacketDriver& b = player("b");
  // The first pair limits posts and the second failed checks; {} leaves that limit at its default.
  // Set after both players exist.
  endpoint->setAccountLimits({0.001, 2}, {});
  for (int k = 0; k < 2; ++k) {
    ++now;
    EXPECT_EQ(a.post({72, V(U(a.accountId), U(now))}).status, 200) << k;
  }
  ++now;
  Reply held = a.post({72, V(U(a.accountId), U(now))});
  EXPECT_EQ(held.status, 429);
  EXPECT_TRUE(held.entries.empty());
  EXPECT_EQ(b.post({72, V(U(b.accountId), U(now))}).status, 200);
}

TEST_P(AccountLimitsTest, AnAccountOutOfFailedChecksIsHeldBackEvenWhenItsNextPostIsGood) {
  PacketDriver& a = player("a");
  PacketDriver& b = player("b");
  endpoint->setAccountLimits({}, {0.001, 1});
  // The framed request itself is valid and stamped with the present time, so the seal's time is
  // the only thing that can fail.
  const auto framed = frame([&] {
    std::vector<Request> v;
    v.push_back({72, V(U(a.accountId), U(now))});
    return v;
  }());
  // One second past the accepted window, the smallest step that is refused. The body uses a's
  // ticket, so the failure counts against a.
  EXPECT_EQ(a.postBody(ClearSeal::body(a.ticket, now + settings.timeWindowSeconds + 1, framed)).status, 403);
  EXPECT_EQ(a.post({72, V(U(a.accountId), U(now))}).status, 429);
  EXPECT_EQ(b.post({72, V(U(b.accountId), U(now))}).status, 200);
}

} // namespace
