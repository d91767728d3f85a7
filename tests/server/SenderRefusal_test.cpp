// Failed sender checks look the same from outside whichever check failed, and the per-account
// limits hold back one account's posts without touching another's.
#include "server/GameServer.h"

#include "server/AccountCommands.h"

#include "server/support/EndpointFixture.h"
#include "server/support/ScratchDir.h"
#include "server/support/SealedClient.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

using namespace servertest;

std::uint32_t wallClock() {
  return static_cast<std::uint32_t>(std::time(nullptr));
}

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

}  // namespace

class SenderBindingTest : public EndpointFixture {};
INSTANTIATE_TEST_SUITE_P(Backends, SenderBindingTest, allBackends(), backendName);

// A packet is taken only under a live ticket its requests belong to. A ticket never issued, the
// live ticket of another account, a ticket without an account and an expired ticket all get the
// very same answer, and none of them runs anything.
TEST_P(SenderBindingTest, AWrongTicketAWrongAccountAndAnExpiredTicketGetTheSameAnswer) {
  PacketDriver& a = player("a");
  PacketDriver& b = player("b");
  PacketDriver fresh(*endpoint, "device-fresh", now);
  ASSERT_TRUE(fresh.ticketBefore());
  auto rename = [&](std::uint32_t account) {
    std::vector<Request> one;
    one.push_back({60, V(U(account), S("Taken"))});
    return frame(std::move(one));
  };
  auto createWithKey = [&](const std::string& key) {
    std::vector<Request> one;
    one.push_back({50, V(U(4), S(key), I(129))});
    return frame(std::move(one));
  };
  struct Case {
    const char* what;
    std::uint32_t ticket;
    std::vector<std::uint8_t> framed;
  };
  const std::uint32_t never = a.ticket ^ b.ticket ^ fresh.ticket ^ 0x00A5A500u;
  const std::vector<Case> cases = {
      {"a ticket never issued", never, rename(a.accountId)},
      {"another account's live ticket", b.ticket, rename(a.accountId)},
      {"the account's ticket naming another account", a.ticket, rename(b.accountId)},
      {"a ticket before an account naming one", fresh.ticket, rename(a.accountId)},
      {"an account creation with another installation's key", fresh.ticket, createWithKey("device-a")},
      {"an account's ticket creating another installation's account", a.ticket, createWithKey("device-other")},
  };
  std::vector<server::HttpReply> answers;
  for (const Case& c : cases) answers.push_back(endpoint->handle(ClearSeal::body(c.ticket, now, c.framed)));
  // Expired: the account's own ticket naming itself, once the ticket's time is over.
  now += settings.ticketLifetimeSeconds;
  answers.push_back(endpoint->handle(ClearSeal::body(a.ticket, now, rename(a.accountId))));

  const server::HttpReply expected = server::PacketEndpoint::refusal();
  for (std::size_t k = 0; k < answers.size(); ++k) {
    const char* what = k < cases.size() ? cases[k].what : "an expired ticket";
    EXPECT_EQ(answers[k].status, expected.status) << what;
    EXPECT_EQ(answers[k].body, expected.body) << what;
    EXPECT_EQ(answers[k].contentType, expected.contentType) << what;
    EXPECT_TRUE(answers[k].failedCheck) << what;
  }
  EXPECT_EQ(storage->findAccount(a.accountId)->name, "a");
  EXPECT_EQ(storage->findAccount(b.accountId)->name, "b");
  EXPECT_FALSE(storage->findAccountByDeviceKey(server::AccountCommands::deviceKeyDigest("device-other")));
  EXPECT_FALSE(storage->findAccountByDeviceKey(server::AccountCommands::deviceKeyDigest("device-fresh")));
}

// Guesses that name one account run out whatever tickets they carry and wherever they come from;
// the owner is then held back as well until the bucket refills, and other accounts are not.
TEST_P(SenderBindingTest, GuessesNamingOneAccountRunOutWhateverTicketTheyCarry) {
  PacketDriver& a = player("a");
  PacketDriver& b = player("b");
  endpoint->setAccountLimits({}, {0.001, 3});
  std::vector<Request> one;
  one.push_back({72, V(U(a.accountId), U(now))});
  const auto framed = frame(std::move(one));
  for (std::uint32_t guess = 1; guess <= 3; ++guess)
    EXPECT_EQ(
        endpoint->handle(ClearSeal::body(a.ticket ^ (guess << 8), now, framed), "127.0.0." + std::to_string(guess))
            .status,
        403)
        << guess;
  EXPECT_EQ(endpoint->handle(ClearSeal::body(a.ticket ^ (4u << 8), now, framed), "127.0.0.4").status, 429);
  EXPECT_EQ(a.post({72, V(U(a.accountId), U(now))}).status, 429);
  EXPECT_EQ(b.post({72, V(U(b.accountId), U(now))}).status, 200);
}

// Sign-ups are counted per client address: an address over its limit is held back (429) while
// another signs up, and an installation whose account exists asking for it again is not a sign-up.
TEST_P(SenderBindingTest, SignUpsAreLimitedPerAddress) {
  endpoint->setSignUpLimit({0.001, 2});
  PacketDriver& a = player("a");
  PacketDriver& b = player("b");
  PacketDriver third(*endpoint, "device-third", now);
  ASSERT_TRUE(third.ticketBefore());
  EXPECT_EQ(third.post({50, V(U(4), S("device-third"), I(129))}).status, 429);
  EXPECT_FALSE(storage->findAccountByDeviceKey(server::AccountCommands::deviceKeyDigest("device-third")));
  third.address = "127.0.0.9";
  EXPECT_TRUE(third.createAccount());
  // The first two ask for their accounts again under tickets that act for them.
  EXPECT_EQ(a.post({50, V(U(4), S("device-a"), I(129))}).first(151)->u(0), a.accountId);
  EXPECT_EQ(b.post({50, V(U(4), S("device-b"), I(129))}).first(151)->u(0), b.accountId);
}
