// The server's refusals in its log: each refusal writes one line naming what was refused, the
// account where one is known and its reason, at its level; no line carries a ticket, key, token,
// player code or packet; and a flood of one reason writes its burst, then one line per interval
// that counts what it held back.
#include "server/RefusalLog.h"

#include "server/AccountCommands.h"
#include "server/GameServer.h"
#include "server/RuleBook.h"

#include "server/support/CapturedLog.h"
#include "server/support/EndpointFixture.h"
#include "server/support/SealedClient.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <functional>

namespace {

using namespace servertest;

TEST(RefusalLog, AFloodOfOneReasonWritesItsBurstThenOneLineAnIntervalThatCountsTheRest) {
  CapturedLog log;
  auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  server::RefusalLog refusals({0.1, 3}, [&now] { return now; });  // three at once, then one every 10 s
  server::RefusalNote note{72, "a payload of the wrong shape", false, 0};
  for (int k = 0; k < 10000; ++k) refusals.request(note, 7);
  // Another reason has lines of its own.
  refusals.packet(0, "a body that does not open", spdlog::level::info);
  std::vector<std::string> lines = log.newLines();
  ASSERT_EQ(lines.size(), 4u);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(lines[k], "info refused request 72 of account 7: a payload of the wrong shape");
  EXPECT_EQ(lines[3], "info refused a packet: a body that does not open");

  // Nine seconds on, still held; at ten, one line that says how many were not written.
  now += std::chrono::seconds(9);
  refusals.request(note, 8);
  EXPECT_TRUE(log.newLines().empty());
  now += std::chrono::seconds(1);
  refusals.request(note, 9);
  lines = log.newLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            "info refused request 72 of account 9: a payload of the wrong shape (9998 more like it held back)");
  // The count starts again after each line written.
  now += std::chrono::seconds(10);
  refusals.request(note, 9);
  lines = log.newLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "info refused request 72 of account 9: a payload of the wrong shape");
}

// Which ticket check failed must not change whether a line is written (a line written takes
// longer): a flood of one holds back the others as well, and the count names them all.
TEST(RefusalLog, TheTicketChecksShareOneBudget) {
  CapturedLog log;
  auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  server::RefusalLog refusals({0.1, 2}, [&now] { return now; });
  for (int k = 0; k < 5; ++k) refusals.ticketCheck(4, "no live ticket of that number for the account");
  refusals.ticketCheck(4, "requests that are not the ticket's sender's");
  refusals.ticketCheck(4, "an expired ticket");
  EXPECT_EQ(log.newLines().size(), 2u);
  now += std::chrono::seconds(10);
  refusals.ticketCheck(5, "an expired ticket");
  EXPECT_EQ(
      log.newLines(),
      std::vector<std::string>{"info refused a packet naming account 5: an expired ticket (5 more like it held back)"});
}

TEST(RefusalLog, NothingIsHeldBackOrCountedBelowTheLoggersLevel) {
  CapturedLog log;
  spdlog::default_logger()->set_level(spdlog::level::warn);
  auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  server::RefusalLog refusals({0.1, 1}, [&now] { return now; });
  for (int k = 0; k < 5; ++k) refusals.packet(3, "a malformed packet", spdlog::level::info);
  refusals.packet(3, "over the account's post limit", spdlog::level::warn);
  spdlog::default_logger()->set_level(spdlog::level::trace);
  refusals.packet(3, "a malformed packet", spdlog::level::info);
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"warning refused a packet naming account 3: over the account's post limit",
                                      "info refused a packet naming account 3: a malformed packet"}));
}

// Every refusal of the packet endpoint, each with its line.
class RefusalLogEndpointTest : public EndpointFixture {
protected:
  void SetUp() override {
    EndpointFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    useShippedRules();
  }
};

INSTANTIATE_TEST_SUITE_P(Backends, RefusalLogEndpointTest, allBackends(), backendName);

std::string hex(std::uint32_t v) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", v);
  return text;
}

TEST_P(RefusalLogEndpointTest, EachRefusalWritesOneLineWithItsReasonAndNoSecret) {
  CapturedLog log;
  PacketDriver& a = player("a");
  PacketDriver& b = player("b");
  PacketDriver stranger(*endpoint, "device-stranger", now);
  ASSERT_TRUE(stranger.ticketBefore());
  const std::string idA = std::to_string(a.accountId), idB = std::to_string(b.accountId);
  log.newLines();

  struct Case {
    const char* what;
    std::function<Reply()> post;
    int status;
    std::string line;
  };
  auto framed = [&](std::uint32_t account) {
    std::vector<Request> one;
    one.push_back({72, V(U(account), U(now))});
    return frame(std::move(one));
  };
  const std::vector<Case> cases = {
      // Ticket requests.
      {"a ticket for another installation's account",
       [&] {
         return stranger.post({10, V(U(4), U(a.accountId), U(0x01020305), S(stranger.deviceKey))});
       },
       200, "info refused request 10 naming account " + idA + ": a ticket for the account of another installation"},
      {"a ticket for an account nobody has",
       [&] {
         return stranger.post({10, V(U(4), U(424242), U(0x01020305), S(stranger.deviceKey))});
       },
       200, "info refused request 10 naming account 424242: a ticket for an account the server does not hold"},
      {"a ticket token that does not hold",
       [&] {
         return stranger.post({1, V(U(4), U(0), U(0x01020302), S(stranger.deviceKey))});
       },
       200, "info refused request 1: a ticket token that does not hold"},
      {"a ticket before an account naming one",
       [&] {
         return stranger.post({1, V(U(4), U(a.accountId), U(0x01020301), S(stranger.deviceKey))});
       },
       200, "info refused request 1 naming account " + idA + ": a ticket before an account that names one"},
      // Requests of a packet that was taken.
      {"a payload of the wrong shape",
       [&] {
         return a.post({72, V(U(a.accountId))});
       },
       200, "info refused request 72 of account " + idA + ": a payload of the wrong shape"},
      {"a request the server does not know",
       [&] {
         return a.post({99, V(U(a.accountId))});
       },
       200, "info refused request 99 of account " + idA + ": a request the server does not know"},
      {"a slogan changed by one who does not lead",
       [&] {
         return a.post({83, V(U(a.accountId), U(now), U(424242), S("Ours now"))});
       },
       200, "info refused request 83 of account " + idA + ": a slogan change by a member who does not lead"},
      {"no one to fight",
       [&] {
         return a.post({76, V(U(a.accountId), U(now), I(1), U(a.accountId))});
       },
       200, "info refused request 76 of account " + idA + ": no one to fight"},
      // The rule checks.
      {"a battle result without permission",
       [&] {
         return a.post({88, V(U(a.accountId), I(0), U(b.accountId), I(0), F(10.0f), F(2.0f), F(8.0f),
                              A(MsgPack::ElementVector{}))});
       },
       200, "warning refused request 88 of account " + idA + ": battle result without a permission"},
      // Packets.
      {"a body that does not open", [&] { return a.postBody("not a clear body"); }, 403,
       "info refused a packet: a body that does not open"},
      {"a malformed packet",
       [&] {
         return a.postBody(ClearSeal::body(a.ticket, now, {0, 0, 0, 1, 0x05}));
       },
       403, "info refused a packet: a malformed packet"},
      {"a ticket request with others",
       [&] {
         std::vector<Request> mixed;
         mixed.push_back({72, V(U(a.accountId), U(now))});
         mixed.push_back({10, V(U(4), U(a.accountId), U(0x01020305), S(a.deviceKey))});
         return a.post(std::move(mixed));
       },
       403, "info refused a packet: a ticket request with other requests"},
      {"a wrong ticket", [&] { return a.postBody(ClearSeal::body(a.ticket ^ 0x5A5A5A5A, now, framed(a.accountId))); },
       403, "info refused a packet naming account " + idA + ": no live ticket of that number for the account"},
      {"another sender's requests", [&] { return a.postBody(ClearSeal::body(a.ticket, now, framed(b.accountId))); },
       403, "info refused a packet naming account " + idB + ": requests that are not the ticket's sender's"},
      {"a time stamp far ahead",
       [&] { return a.postBody(ClearSeal::body(a.ticket, now + 100000, framed(a.accountId))); }, 403,
       "info refused a packet naming account " + idA + ": a time stamp outside the window"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++now;
    const Reply reply = c.post();
    EXPECT_EQ(reply.status, c.status) << reply.text;
    EXPECT_EQ(log.newLines(), std::vector<std::string>{c.line});
  }

  // An expired ticket (before the clean-up that runs at most once a minute forgets it: a post of
  // a's just before b's ticket runs out has it run), and an account over its post limit.
  now += settings.ticketLifetimeSeconds - 30;
  EXPECT_EQ(a.post({72, V(U(a.accountId), U(now))}).status, 200);
  now += 31;
  log.newLines();
  EXPECT_EQ(b.post({72, V(U(b.accountId), U(now))}).status, 403);
  EXPECT_EQ(log.newLines(),
            std::vector<std::string>{"info refused a packet naming account " + idB + ": an expired ticket"});
  ASSERT_TRUE(b.ticketAfter());
  endpoint->setAccountLimits({0.001, 1}, {});
  log.newLines();
  ++now;
  EXPECT_EQ(b.post({72, V(U(b.accountId), U(now))}).status, 200);
  EXPECT_EQ(b.post({72, V(U(b.accountId), U(now))}).status, 429);
  EXPECT_EQ(log.newLines(), std::vector<std::string>{"warning refused a packet naming account " + idB +
                                                     ": over the account's post limit"});

  // What no line may hold: the installations' keys and their digests, the tickets and tokens,
  // the player codes.
  std::vector<std::string> secrets = {"0x01020305", "16909061", "16909057", "16909058"};
  for (const PacketDriver* p : {&a, &b, &stranger}) {
    secrets.push_back(p->deviceKey);
    secrets.push_back(server::AccountCommands::deviceKeyDigest(p->deviceKey));
    secrets.push_back(std::to_string(p->ticket));
    secrets.push_back(hex(p->ticket));
    if (!p->playerCode.empty()) secrets.push_back(p->playerCode);
  }
  const std::vector<std::string> lines = log.lines();
  EXPECT_GE(lines.size(), cases.size() + 2);
  for (const std::string& line : lines) {
    for (const std::string& secret : secrets)
      EXPECT_EQ(line.find(secret), std::string::npos) << line << " holds " << secret;
  }
}

// The HTTP front logs what it refuses before reading a body, by the client's address.
TEST(RefusalLogFront, APostOverTheAddressesRequestLimitIsLoggedByItsAddress) {
  CapturedLog log;
  ScratchDir dir;
  server::ServerConfig config;
  config.listenAddresses = {"127.0.0.1"};
  config.port = 0;
  config.databasePath = dir.file("game.db");
  config.rateLimits.addressRequests = {0.001, 1};
  server::GameServer game(config);
  std::string error;
  ASSERT_TRUE(game.start(error)) << error;
  SealedClient client("127.0.0.1", game.boundPorts()[0], "front-device-0123456789abcdef");
  const std::uint32_t now = static_cast<std::uint32_t>(std::time(nullptr));
  ASSERT_TRUE(client.requestTicket(0, now));
  EXPECT_EQ(client.postBody(0, "////").status, 429);
  std::size_t found = 0;
  for (const std::string& line : log.lines())
    found += line == "warning refused a post from 127.0.0.1: over the address's request limit" ? 1 : 0;
  EXPECT_EQ(found, 1u);
}

}  // namespace
