// A connection that drops after its packet was sent and before the answer came back (the server
// handles and commits it meanwhile): the client's resend of the very same bytes on a new
// connection is answered from the stored reply, and the packet's change is made once.
#include "server/GameServer.h"

#include "server/support/Backends.h"
#include "server/support/RawConnection.h"
#include "server/support/ScratchDir.h"
#include "server/support/SealedClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

namespace {

using namespace servertest;
using namespace std::chrono_literals;

std::uint32_t clock() {
  return static_cast<std::uint32_t>(std::time(nullptr));
}

class DroppedConnectionTest : public ::testing::TestWithParam<Backend> {
protected:
  void SetUp() override {
    server::ServerConfig config;
    config.listenAddresses = {"127.0.0.1"};
    config.port = 0;
    TILVANE_NEW_DATABASE(config.databasePath, GetParam(), dir);
    game = std::make_unique<server::GameServer>(config);
    std::string error;
    ASSERT_TRUE(game->start(error)) << error;
    port = game->boundPorts()[0];
  }

  bool repeatsAnswered(int count) const {
    return game->statusLine().find("packets repeated " + std::to_string(count) + ",") != std::string::npos;
  }

  ScratchDir dir;
  std::unique_ptr<server::GameServer> game;
  int port = 0;
};

INSTANTIATE_TEST_SUITE_P(Backends, DroppedConnectionTest, allBackends(), backendName);

TEST_P(DroppedConnectionTest, TheResendAfterADroppedConnectionIsAnsweredFromTheStoredReply) {
  SealedClient client("127.0.0.1", port, "dropped-connection-device");
  ASSERT_TRUE(client.requestTicket(0, clock()));
  ASSERT_TRUE(client.createAccount(clock()));
  ASSERT_TRUE(client.requestTicket(1, clock()));

  // Creating a clan: made twice, the second making would answer "already in a clan" (3).
  std::vector<Request> create;
  create.push_back({79, V(U(client.accountId), U(clock()), S("Wolves"), S("WLF"), I(3), S("Howl"))});
  const std::string body = client.sealBody(1, std::move(create), clock());
  {
    RawConnection dropped("127.0.0.1", "127.0.0.1", port);
    ASSERT_TRUE(dropped.connected());
    ASSERT_TRUE(dropped.send("POST /sa HTTP/1.1\r\nHost: a\r\nContent-Length: " + std::to_string(body.size()) +
                             "\r\n\r\n" + body));
  }  // closed before any answer is read

  const Reply resent = client.postBody(1, body);
  ASSERT_EQ(resent.status, 200) << resent.text;
  ASSERT_TRUE(resent.first(179));
  EXPECT_EQ(resent.first(179)->i(1), 0);
  EXPECT_NE(resent.first(179)->u(0), 0u);
  // Whichever of the two was handled first, the other was the repeat.
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (!repeatsAnswered(1) && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(repeatsAnswered(1)) << game->statusLine();

  // One clan, with the player in it.
  const Reply own = client.post(1, {73, V(U(client.accountId), U(client.accountId), U(clock()))}, clock());
  ASSERT_EQ(own.status, 200) << own.text;
  ASSERT_TRUE(own.first(173));
  EXPECT_EQ(own.first(173)->u(0), resent.first(179)->u(0));
}

}  // namespace
