// Two server processes' worth of state on one database (an SQLite file or PostgreSQL): each
// GameServer holds its own connection, as separate processes would, and neither keeps state of
// its own.
#include "server/GameServer.h"

#include "server/support/Backends.h"
#include "server/support/ScratchDir.h"
#include "server/support/SealedClient.h"

#include <gtest/gtest.h>

#include <ctime>
#include <thread>

namespace {

using namespace servertest;

std::uint32_t clock() {
  return static_cast<std::uint32_t>(std::time(nullptr));
}

class SharedDatabase : public ::testing::TestWithParam<Backend> {};

INSTANTIATE_TEST_SUITE_P(Backends, SharedDatabase, allBackends(), backendName);

TEST_P(SharedDatabase, TwoServersOnOneDatabaseServeTheSamePlayers) {
  ScratchDir dir;
  std::string location;
  TILVANE_NEW_DATABASE(location, GetParam(), dir);
  auto start = [&](const char* address) {
    server::ServerConfig config;
    config.listenAddresses = {address};
    config.port = 0;
    config.databasePath = location;
    auto game = std::make_unique<server::GameServer>(config);
    std::string error;
    EXPECT_TRUE(game->start(error)) << error;
    return game;
  };
  auto first = start("127.0.0.1");
  auto second = start("127.0.0.2");

  // Players sign up on the first server and play on the second, several at the same time.
  std::vector<std::thread> threads;
  std::vector<int> ok(6, 0);
  for (int k = 0; k < 6; ++k) {
    threads.emplace_back([&, k] {
      SealedClient account("127.0.0.1", first->boundPorts()[0], "shared-device-" + std::to_string(k));
      if (!account.requestTicket(0, clock()) || !account.createAccount(clock())) return;
      SealedClient game("127.0.0.2", second->boundPorts()[0], account.deviceKey);
      game.accountId = account.accountId;
      if (!game.requestTicket(1, clock())) return;
      Reply named = game.post(1, {60, V(U(game.accountId), S("Village " + std::to_string(k)))}, clock());
      Reply name = game.post(1, {75, V(U(game.accountId), U(game.accountId), U(clock()))}, clock());
      ok[static_cast<std::size_t>(k)] =
          named.first(160) && name.first(175) && name.first(175)->s(1) == "Village " + std::to_string(k);
    });
  }
  for (auto& t : threads) t.join();
  for (int k = 0; k < 6; ++k) EXPECT_TRUE(ok[static_cast<std::size_t>(k)]) << k;
}

}  // namespace
