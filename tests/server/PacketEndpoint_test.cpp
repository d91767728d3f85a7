#include "server/support/EndpointFixture.h"

#include "server/AccountCommands.h"

namespace {

using namespace servertest;

class PacketEndpointTest : public EndpointFixture {};

INSTANTIATE_TEST_SUITE_P(Backends, PacketEndpointTest, allBackends(), backendName);

TEST_P(PacketEndpointTest, ATicketBeforeAnAccountIsIssuedForTheDeviceKey) {
  PacketDriver p(*endpoint, "device-new", now);
  // The account id is 0 because none exists yet, and the token is odd, as the token check
  // requires.
  Reply r = p.post({1, V(U(4), U(0), U(0x01020301), S("device-new"))});
  ASSERT_EQ(r.status, 200) << r.text;
  const ReplyEntry* t = r.first(101);
  ASSERT_TRUE(t);
  EXPECT_NE(t->u(1), 0u);
  EXPECT_EQ(t->u(2), now + settings.ticketLifetimeSeconds);
  EXPECT_EQ(t->u(3), now);
  auto stored = storage->findTicket(static_cast<std::uint32_t>(t->u(1)));
  ASSERT_TRUE(stored);
  // The key is kept only as its digest.
  EXPECT_EQ(stored->deviceKey, server::AccountCommands::deviceKeyDigest("device-new"));
  // The stored length is 64 characters although the key has only 10, and the key's text does not
  // appear in it.
  EXPECT_EQ(stored->deviceKey.size(), 64u);
  EXPECT_EQ(stored->deviceKey.find("device-new"), std::string::npos);
  // Account 0 marks a ticket that is bound to the device key alone.
  EXPECT_EQ(stored->accountId, 0u);
}

TEST_P(PacketEndpointTest, TicketRequestsWithABadTokenOrShapeGetNoTicket) {
  PacketDriver p(*endpoint, "device-new", now);
  std::vector<Request> cases;
  cases.push_back({1, V(U(4), U(0), U(0x01020302), S("device-new"))});    // even token: relations fail
  cases.push_back({1, V(U(4), U(0), U(0x01020301), S(""))});              // no device key
  cases.push_back({1, V(U(3), U(0), U(0x01020301), S("device-new"))});    // unknown form
  cases.push_back({1, V(U(4), U(7), U(0x01020301), S("device-new"))});    // an account id before one exists
  cases.push_back({1, V(U(4), U(0), S("token"), S("device-new"))});       // wrong kind
  cases.push_back({1, V(U(4), U(0), U(0x01020301))});                     // too short
  cases.push_back({10, V(U(4), U(99), U(0x01020305), S("device-new"))});  // no such account
  for (auto& c : cases) {
    const int command = c.command;
    Reply r = p.post(std::move(c));
    EXPECT_EQ(r.status, 200);
    EXPECT_FALSE(r.first(101));
    // Answered with the general refusal naming the ticket request, so the client stops asking.
    ASSERT_EQ(r.entries.size(), 1u);
    EXPECT_EQ(r.entries[0].command, 200);
    EXPECT_EQ(r.entries[0].i(0), command);
  }
}

TEST_P(PacketEndpointTest, AnAccountIsCreatedOncePerDeviceKeyAndOnlyUnderItsOwnTicket) {
  PacketDriver p(*endpoint, "device-a", now);
  // The order matters: creating an account is allowed only under a ticket issued for the same
  // device key.
  ASSERT_TRUE(p.ticketBefore());
  ASSERT_TRUE(p.createAccount());
  EXPECT_EQ(p.playerCode.size(), 8u);
  const std::uint32_t first = p.accountId;
  // Asking again (a reinstall with the same key) answers the same account.
  now += 5;
  Reply again = p.post({50, V(U(4), S("device-a"), I(129))});
  ASSERT_TRUE(again.first(151));
  EXPECT_EQ(again.first(151)->u(0), first);
  // Another installation's key under this ticket is refused.
  Reply other = p.post({50, V(U(4), S("device-b"), I(129))});
  EXPECT_FALSE(other.first(151));
  // The missing reply alone would not prove that nothing was created, so storage is asked for both
  // keys.
  EXPECT_FALSE(storage->findAccountByDeviceKey(server::AccountCommands::deviceKeyDigest("device-b")));
  EXPECT_TRUE(storage->findAccountByDeviceKey(server::AccountCommands::deviceKeyDigest("device-a")));
}

TEST_P(PacketEndpointTest, ATicketAfterTheAccountNeedsTheAccountsOwnKey) {
  PacketDriver& a = player("a");
  PacketDriver thief(*endpoint, "device-thief", now);
  ASSERT_TRUE(thief.ticketBefore());
  Reply r = thief.post({10, V(U(4), U(a.accountId), U(0x01020305), S("device-thief"))});
  EXPECT_FALSE(r.first(101));
  ASSERT_TRUE(r.first(200));
  EXPECT_EQ(r.first(200)->i(0), 10);
  EXPECT_EQ(storage->findTicket(thief.ticket)->accountId, 0u);
}

TEST_P(PacketEndpointTest, GameCommandsNeedALiveTicketAndATimeInsideTheWindow) {
  PacketDriver& a = player("a");
  const std::uint32_t good = a.ticket;
  // Flipping bits with a nonzero mask always gives a number different from the real ticket. The
  // good one is put back afterwards to show that the ticket alone made the difference.
  a.ticket = good ^ 0x5A5A5A5A;
  EXPECT_EQ(a.post({72, V(U(a.accountId), U(now))}).status, 403);
  a.ticket = good;
  EXPECT_EQ(a.post({72, V(U(a.accountId), U(now))}).status, 200);

  // The clock in the sealed packet is checked against the server's.
  const auto framed = frame([&] {
    std::vector<Request> v;
    v.push_back({72, V(U(a.accountId), U(now))});
    return v;
  }());
  // The framed request stays the same and only the time in the seal varies. One second beyond the
  // window is refused on either side, while a time exactly timeWindowSeconds ahead is still
  // accepted.
  EXPECT_EQ(a.postBody(ClearSeal::body(good, now - settings.timeWindowSeconds - 1, framed)).status, 403);
  EXPECT_EQ(a.postBody(ClearSeal::body(good, now + settings.timeWindowSeconds + 1, framed)).status, 403);
  EXPECT_EQ(a.postBody(ClearSeal::body(good, now + settings.timeWindowSeconds, framed)).status, 200);

  // An expired ticket stops working.
  now += settings.ticketLifetimeSeconds;
  // A full lifetime has passed since the ticket was issued, and it is refused from its expiry
  // second on. The account can still get a new ticket with its own key.
  EXPECT_EQ(a.post({72, V(U(a.accountId), U(now))}).status, 403);
  ASSERT_TRUE(a.ticketAfter());
  EXPECT_EQ(a.post({72, V(U(a.accountId), U(now))}).status, 200);
}

// A packet is taken only when its requests belong to the ticket it came under: one that names
// another account anywhere is refused whole, and nothing of it runs.
TEST_P(PacketEndpointTest, APacketNamingAnotherAccountIsRefusedWhole) {
  PacketDriver& a = player("a");
  PacketDriver& b = player("b");
  std::vector<Request> both;
  both.push_back({60, V(U(b.accountId), S("Hijacked"))});
  both.push_back({60, V(U(a.accountId), S("Renamed"))});
  Reply r = a.post(std::move(both));
  EXPECT_EQ(r.status, 403);
  EXPECT_TRUE(r.entries.empty());
  EXPECT_EQ(storage->findAccount(b.accountId)->name, "b");
  EXPECT_EQ(storage->findAccount(a.accountId)->name, "a");
  // Its own requests alone are taken.
  ++now;
  EXPECT_EQ(a.post({60, V(U(a.accountId), S("Renamed"))}).status, 200);
  EXPECT_EQ(storage->findAccount(a.accountId)->name, "Renamed");
}

TEST_P(PacketEndpointTest, ARepeatedPostIsAnsweredFromTheFirstHandlingAndNotRunAgain) {
  PacketDriver& a = player("a");
  PacketDriver& b = player("b");
  ASSERT_EQ(a.post(status(a, 100, 10)).status, 200);
  ASSERT_EQ(b.post(status(b, 100, 10)).status, 200);
  // Creating a clan twice by a retry must not fail the second time with "already in a clan".
  Reply first = a.post({79, V(U(a.accountId), U(now), S("Wolves"), S("WLF"), I(3), S("Howl"))});
  ASSERT_TRUE(first.first(179));
  EXPECT_EQ(first.first(179)->i(1), 0);
  // The exact bytes are kept, because a repeat is recognised by the same body and not by a similar
  // request.
  const std::string body = a.lastBody();
  // The clock moves on but the kept body still carries its old time, which must stay within the
  // window for the retry to be accepted.
  now += 2;
  Reply retry = a.postBody(body);
  ASSERT_EQ(retry.status, 200);
  ASSERT_TRUE(retry.first(179));
  EXPECT_EQ(retry.first(179)->u(0), first.first(179)->u(0));
  EXPECT_EQ(retry.first(179)->i(1), 0);
  EXPECT_EQ(retry.first(179)->s(3), first.first(179)->s(3));
  // The matching fields could also come from a second run that happened to agree; the counter
  // shows that the stored reply was used.
  EXPECT_EQ(endpoint->counters().repeated.load(), 1u);
  // The same request built anew (a later time stamp) is a new request: now refused as a second clan.
  Reply again = a.post({79, V(U(a.accountId), U(now), S("Wolves2"), S("WL2"), I(3), S("Howl"))});
  ASSERT_TRUE(again.first(179));
  // Result 0 means the clan was founded and 3 that the player already has one, so this request
  // really was run.
  EXPECT_EQ(again.first(179)->i(1), 3);
}

TEST_P(PacketEndpointTest, MalformedBodiesAndPacketsAreRejected) {
  PacketDriver& a = player("a");
  EXPECT_EQ(a.postBody("not hex at all").status, 403);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> framed;
  };
  std::vector<std::uint8_t> good = frame([&] {
    std::vector<Request> v;
    v.push_back({72, V(U(a.accountId), U(now))});
    return v;
  }());
  std::vector<std::uint8_t> badLength = good;
  badLength[3] += 1;
  std::vector<std::uint8_t> trailing = good;
  trailing.push_back(0xC0);
  trailing[3] += 1;
  const std::vector<Case> cases = {
      {"length field off by one", badLength},
      {"bytes after the packet", trailing},
      {"a number, not an array", {0, 0, 0, 1, 0x05}},
      {"an empty packet", {0, 0, 0, 1, 0x90}},
      {"a pair with three entries", {0, 0, 0, 5, 0x91, 0x93, 0x48, 0x90, 0xC0}},
      {"a text as command id", {0, 0, 0, 5, 0x91, 0x92, 0xA1, 'H', 0x90}},
      {"nesting deeper than any packet",
       {0, 0, 0, 12, 0x91, 0x92, 0x48, 0x91, 0x91, 0x91, 0x91, 0x91, 0x91, 0x91, 0x91, 0x90}},
  };
  for (const Case& c : cases) {
    Reply r = a.postBody(ClearSeal::body(a.ticket, now, c.framed));
    EXPECT_EQ(r.status, 403) << c.what;
  }
  // A ticket request must travel alone.
  std::vector<Request> mixed;
  mixed.push_back({72, V(U(a.accountId), U(now))});
  mixed.push_back({10, V(U(4), U(a.accountId), U(0x01020305), S(a.deviceKey))});
  EXPECT_EQ(a.post(std::move(mixed)).status, 403);
}

TEST_P(PacketEndpointTest, UnknownCommandsAreAnsweredWithTheRefusalAndCounted) {
  PacketDriver& a = player("a");
  std::vector<Request> v;
  v.push_back({99, V(U(a.accountId))});
  v.push_back({94, V(U(a.accountId), U(1), U(2), U(3), U(4), U(5))});
  v.push_back({72, V(U(a.accountId), U(now))});
  Reply r = a.post(std::move(v));
  ASSERT_EQ(r.status, 200);
  ASSERT_EQ(r.entries.size(), 3u);
  EXPECT_EQ(r.entries[0].command, 200);
  EXPECT_EQ(r.entries[0].i(0), 99);
  EXPECT_EQ(r.entries[1].command, 200);
  EXPECT_EQ(r.entries[1].i(0), 94);
  EXPECT_EQ(r.entries[2].command, 172);
  EXPECT_EQ(endpoint->counters().unknown.load(), 2u);
}

}  // namespace

namespace {

using namespace servertest;

class PacketEndpointRepeatTest : public EndpointFixture {};

INSTANTIATE_TEST_SUITE_P(Backends, PacketEndpointRepeatTest, allBackends(), backendName);

// A captured trade posted again runs once, whenever it comes back while the post is accepted:
// after the client's next packet, under the new ticket a failover brings, at the edge of the
// time window.
TEST_P(PacketEndpointRepeatTest, ACapturedPacketIsAnsweredFromItsStoredReplyForItsWholeWindow) {
  PacketDriver& a = player("a");
  const std::uint32_t builtAt = now;
  auto trade = [&] { return Request{85, V(U(a.accountId), U(builtAt), I(250), F(40.0f), I(254), F(2.0f))}; };
  std::vector<Request> one;
  one.push_back(trade());
  const std::vector<std::uint8_t> framed = frame(std::move(one));
  Reply first = a.post(trade());
  ASSERT_TRUE(first.first(185));
  const std::string captured = a.lastBody();
  const std::uint32_t sealedAt = now;
  now += 3;
  ASSERT_EQ(a.post(status(a, 100, 10)).status, 200);  // the client's next packet
  const std::uint32_t oldTicket = a.ticket;
  ASSERT_TRUE(a.ticketAfter());  // a failover's new ticket
  ASSERT_NE(a.ticket, oldTicket);

  struct Case {
    const char* what;
    std::uint32_t at;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"after the next packet", sealedAt + 5, captured},
      {"under the new ticket", sealedAt + 6, ClearSeal::body(a.ticket, sealedAt + 6, framed)},
      {"at the end of its window", sealedAt + settings.timeWindowSeconds, captured},
  };
  for (const Case& c : cases) {
    now = c.at;
    Reply again = a.postBody(c.body);
    ASSERT_EQ(again.status, 200) << c.what;
    ASSERT_TRUE(again.first(185)) << c.what;
    EXPECT_EQ(storage->trades(a.accountId).size(), 1u) << c.what;
  }
  EXPECT_EQ(endpoint->counters().repeated.load(), cases.size());
  // One second later the captured post is outside its window and refused; nothing ran.
  now = sealedAt + settings.timeWindowSeconds + 1;
  EXPECT_EQ(a.postBody(captured).status, 403);
  EXPECT_EQ(storage->trades(a.accountId).size(), 1u);
}

// A request that carries no clock is safe to repeat and runs again when its bytes come back.
TEST_P(PacketEndpointRepeatTest, ABattleRequestWithoutAClockRunsAgainWhenItsBytesComeBack) {
  PacketDriver& a = player("a");
  PacketDriver& b = player("b");
  ASSERT_EQ(a.post(status(a, 100, 10)).status, 200);
  ASSERT_EQ(b.post(status(b, 100, 10)).status, 200);
  Reply first = a.post({91, V(U(a.accountId), U(b.accountId))});
  ASSERT_TRUE(first.first(191));
  EXPECT_EQ(first.first(191)->i(0), 1);
  const std::string request = a.lastBody();
  now += 5;
  Reply report = a.post({88, V(U(a.accountId), I(static_cast<std::int32_t>(now)), U(b.accountId), I(0), F(30.0f),
                               F(3.0f), F(10.0f), A({}))});
  EXPECT_TRUE(report.first(188));
  EXPECT_FALSE(storage->findBattleGrant(a.accountId));
  now += settings.battleCooldownSeconds;
  // The very same battle request bytes: run again, so a new permission exists to report against.
  Reply again = a.postBody(request);
  ASSERT_TRUE(again.first(191));
  EXPECT_EQ(again.first(191)->i(0), 1);
  EXPECT_TRUE(storage->findBattleGrant(a.accountId));
  EXPECT_EQ(endpoint->counters().repeated.load(), 0u);
}

}  // namespace
