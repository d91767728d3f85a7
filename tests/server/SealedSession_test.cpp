// A whole session against a running server over loopback HTTP, sealed the way the game seals.
#include "server/GameServer.h"

#include "server/support/Backends.h"
#include "server/support/ScratchDir.h"
#include "server/support/SealedClient.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <ctime>

namespace {

using namespace servertest;

class SealedSessionTest : public ::testing::TestWithParam<Backend> {
protected:
  void SetUp() override {
    server::ServerConfig config;
    config.listenAddresses = {"127.0.0.1", "127.0.0.2"};
    config.port = 0;
    TILVANE_NEW_DATABASE(config.databasePath, GetParam(), dir);
    game = std::make_unique<server::GameServer>(config);
    std::string error;
    ASSERT_TRUE(game->start(error)) << error;
    ports = game->boundPorts();
  }

  static std::uint32_t clock() { return static_cast<std::uint32_t>(std::time(nullptr)); }

  ScratchDir dir;
  std::unique_ptr<server::GameServer> game;
  std::vector<int> ports;
};

INSTANTIATE_TEST_SUITE_P(Backends, SealedSessionTest, allBackends(), backendName);

TEST_P(SealedSessionTest, ANewPlayerSignsUpNamesTheVillageAndReportsItsStatus) {
  SealedClient client("127.0.0.1", ports[0], "0123456789abcdef0123456789abcdef");
  ASSERT_TRUE(client.requestTicket(0, clock()));
  EXPECT_NEAR(static_cast<double>(client.lastServerTime), static_cast<double>(clock()), 5.0);
  ASSERT_TRUE(client.createAccount(clock()));
  EXPECT_EQ(client.playerCode.size(), 8u);
  ASSERT_TRUE(client.requestTicket(1, clock()));

  Reply named = client.post(1, {60, V(U(client.accountId), S("Riverside"))}, clock());
  ASSERT_EQ(named.status, 200) << named.text;
  ASSERT_TRUE(named.first(160));
  EXPECT_EQ(named.first(160)->i(0), 1);

  // Two requests in one post, as one flush tick packs them; the reply keeps their order.
  std::vector<Request> batch;
  batch.push_back({72, V(U(client.accountId), U(clock()))});
  batch.push_back({75, V(U(client.accountId), U(client.accountId), U(clock()))});
  Reply r = client.post(1, std::move(batch), clock());
  ASSERT_EQ(r.status, 200) << r.text;
  ASSERT_EQ(r.entries.size(), 2u);
  EXPECT_EQ(r.entries[0].command, 172);
  EXPECT_EQ(r.entries[1].command, 175);
  EXPECT_EQ(r.entries[1].s(1), "Riverside");

  // The next request is sealed with the header material of the last reply and still passes.
  Reply status = client.post(1,
                             {77, V(U(client.accountId), U(clock()), U(100), U(50), U(60), U(70), U(40), I(80), I(70),
                                    I(5), I(20), U(10), U(10), U(10), U(10), U(10))},
                             clock());
  ASSERT_EQ(status.status, 200) << status.text;
  EXPECT_TRUE(status.first(195));
}

TEST_P(SealedSessionTest, EveryListenAddressServesTheSameDatabase) {
  SealedClient first("127.0.0.1", ports[0], "device-one");
  ASSERT_TRUE(first.requestTicket(0, clock()));
  ASSERT_TRUE(first.createAccount(clock()));
  // The account server and the game server may be different addresses of the directory.
  SealedClient second("127.0.0.2", ports[1], "device-one");
  second.accountId = first.accountId;
  ASSERT_TRUE(second.requestTicket(1, clock()));
  Reply r = second.post(1, {73, V(U(second.accountId), U(clock()), U(0))}, clock());
  ASSERT_EQ(r.status, 200) << r.text;
  EXPECT_TRUE(r.first(133));  // in no clan yet

  httplib::Client version("127.0.0.2", ports[1]);
  auto v = version.Get("/an/sa");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->body, "SAVERSION:15");
}

TEST_P(SealedSessionTest, DamagedBodiesAndForeignTicketsAreRefused) {
  SealedClient client("127.0.0.1", ports[0], "device-two");
  ASSERT_TRUE(client.requestTicket(0, clock()));
  ASSERT_TRUE(client.createAccount(clock()));
  ASSERT_TRUE(client.requestTicket(1, clock()));

  std::vector<Request> one;
  one.push_back({72, V(U(client.accountId), U(clock()))});
  std::string body = client.sealBody(1, std::move(one), clock());
  // Changing the first base64 character changes the check byte the header carries.
  std::string damaged = body;
  damaged[0] = damaged[0] == 'A' ? 'B' : 'A';
  EXPECT_EQ(client.postBody(1, damaged).status, 403);
  EXPECT_EQ(client.postBody(1, "////").status, 403);
  EXPECT_EQ(client.postBody(1, "").status, 403);

  // A well-sealed packet under a ticket the server never issued.
  SealedClient stranger("127.0.0.1", ports[0], "device-three");
  stranger.accountId = client.accountId;
  Reply r = stranger.post(1, {72, V(U(client.accountId), U(clock()))}, clock());
  EXPECT_EQ(r.status, 403);

  // The intact body still works, once; its repeat is answered the same way.
  Reply ok = client.postBody(1, body);
  ASSERT_EQ(ok.status, 200) << ok.text;
  EXPECT_TRUE(ok.first(172));
}

TEST_P(SealedSessionTest, ARepeatedSealedPostIsAnsweredAgainWithoutRunningTwice) {
  SealedClient a("127.0.0.1", ports[0], "device-a");
  ASSERT_TRUE(a.requestTicket(0, clock()));
  ASSERT_TRUE(a.createAccount(clock()));
  ASSERT_TRUE(a.requestTicket(1, clock()));
  // A retry seals the same packet bytes again (a different body, the same packet). Run twice, the
  // second creation would be refused as "already in a clan" (error 3).
  const std::uint32_t t = clock();
  auto create = [&] {
    std::vector<Request> v;
    v.push_back({79, V(U(a.accountId), U(t), S("Otters"), S("OTR"), I(4), S("Splash"))});
    return v;
  };
  Reply first = a.post(1, create(), t);
  Reply retry = a.post(1, create(), t + 1);
  ASSERT_EQ(first.status, 200) << first.text;
  ASSERT_EQ(retry.status, 200) << retry.text;
  ASSERT_TRUE(first.first(179) && retry.first(179));
  EXPECT_EQ(first.first(179)->i(1), 0);
  EXPECT_EQ(retry.first(179)->i(1), 0);
  EXPECT_EQ(retry.first(179)->u(0), first.first(179)->u(0));
  EXPECT_EQ(retry.first(179)->s(3), first.first(179)->s(3));
}

}  // namespace
