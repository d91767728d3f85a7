#include "server/GameServer.h"

#include "server/support/ScratchDir.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using server::GameServer;
using server::ServerConfig;

ServerConfig scratchConfig(const servertest::ScratchDir& dir) {
  ServerConfig config;
  config.listenAddresses = {"127.0.0.1"};
  // Port 0 lets the system pick a free port; the real one is known from boundPorts() after
  // start().
  config.port = 0;
  config.databasePath = dir.file("game.db");
  return config;
}

TEST(GameServer, StartsOnItsDatabaseAndAnswersTheVersionCheck) {
  servertest::ScratchDir dir;
  GameServer game(scratchConfig(dir));
  std::string error;
  ASSERT_TRUE(game.start(error)) << error;
  EXPECT_TRUE(std::filesystem::exists(dir.file("game.db")));
  httplib::Client c("127.0.0.1", game.boundPorts().at(0));
  auto res = c.Get("/an/sa");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body, "SAVERSION:15");

  server::VersionSettings closed;
  closed.maintenance = true;
  closed.maintenanceTitle = "Update";
  closed.maintenanceMessage = "soon";
  game.updateVersion(closed);
  res = c.Get("/an/sa");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body, "SACLOSE:Update\nsoon");
  // A post that is not sealed is counted as rejected in the status line.
  game.updateVersion(server::VersionSettings{});
  // Maintenance has to be lifted before this post: while it is on, the front answers 503 without
  // handing the body on, so no rejection would be counted.
  auto post = c.Post("/sa", "not sealed", "text/plain");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->status, 403);
  EXPECT_NE(game.statusLine().find("rejected 1"), std::string::npos) << game.statusLine();
}

TEST(GameServer, ABadDatabaseStopsTheStartBeforeAnythingListens) {
  servertest::ScratchDir dir;
  ServerConfig config = scratchConfig(dir);
  // Written before start(), so the server finds an existing file that is not a database.
  dir.write("game.db", std::string(4096, 'x'));
  config.port = 0;
  GameServer game(config);
  std::string error;
  EXPECT_FALSE(game.start(error));
  EXPECT_NE(error.find("game.db"), std::string::npos) << error;
  EXPECT_TRUE(game.boundPorts().empty());
}

// A server built from a configuration that did not come through the loader refuses plain HTTP
// outside loopback as well, before it opens its database or binds anything.
TEST(GameServer, PlainHttpOutsideLoopbackIsRefusedUnlessTheConfigurationSaysSo) {
  servertest::ScratchDir dir;
  ServerConfig config = scratchConfig(dir);
  config.listenAddresses = {"192.0.2.7"};
  config.port = 0;
  GameServer game(config);
  std::string error;
  EXPECT_FALSE(game.start(error));
  EXPECT_NE(error.find("outside loopback"), std::string::npos) << error;
  EXPECT_TRUE(game.boundPorts().empty());
  EXPECT_FALSE(std::filesystem::exists(config.databasePath));
}

// A PostgreSQL address selects that backend; one where nothing answers stops the start clearly.
TEST(GameServer, AnUnreachablePostgresqlDatabaseStopsTheStartClearly) {
  servertest::ScratchDir dir;
  ServerConfig config = scratchConfig(dir);
  // connect_timeout is in seconds and bounds the wait if the connection attempt gets no reply.
  config.databasePath = "postgresql://127.0.0.1:1/tilvane?connect_timeout=2";
  GameServer game(config);
  std::string error;
  EXPECT_FALSE(game.start(error));
  EXPECT_NE(error.find("cannot connect to the PostgreSQL database"), std::string::npos) << error;
  EXPECT_TRUE(game.boundPorts().empty());
}

}  // namespace
