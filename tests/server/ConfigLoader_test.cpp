#include "server/ConfigLoader.h"

#include "server/support/ScratchDir.h"

#include <gtest/gtest.h>

namespace {

using server::ConfigLoader;
using server::ServerConfig;

TEST(ConfigLoader, DefaultsServeTheFourLoopbackAddressesOnPort9811) {
  const auto result = ConfigLoader::fromArguments({});
  ASSERT_EQ(result.error, "");
  EXPECT_EQ(result.config.listenAddresses,
            (std::vector<std::string>{"127.0.0.101", "127.0.0.102", "127.0.0.103", "127.0.0.104"}));
  EXPECT_EQ(result.config.port, 9811);
  EXPECT_EQ(result.config.gamePath, "/sa");
  EXPECT_EQ(result.config.versionPath, "/an/sa");
  // Workers per address follow the machine, within bounds that leave a small machine enough to
  // share commits and a large one a sane thread count.
  EXPECT_GE(result.config.limits.threads, 8u);
  EXPECT_LE(result.config.limits.threads, 64u);
  EXPECT_EQ(result.config.limits.threads, server::defaultWorkerThreads());
}

TEST(ConfigLoader, ListenFlagsReplaceTheDefaultListInOrder) {
  const auto result = ConfigLoader::fromArguments({"--listen", "127.0.0.103", "--listen", "127.0.0.101"});
  ASSERT_EQ(result.error, "");
  EXPECT_EQ(result.config.listenAddresses, (std::vector<std::string>{"127.0.0.103", "127.0.0.101"}));
}

TEST(ConfigLoader, FlagsSetTheirSettings) {
  const auto result = ConfigLoader::fromArguments({"--port", "9900", "--db", "/tmp/x.db", "--client-version", "12",
                                                   "--maintenance", "on", "--maintenance-title", "Closed",
                                                   "--maintenance-message", "Back soon", "--threads", "3"});
  ASSERT_EQ(result.error, "");
  EXPECT_EQ(result.config.port, 9900);
  EXPECT_EQ(result.config.databasePath, "/tmp/x.db");
  EXPECT_EQ(result.config.version.clientVersion, 12);
  EXPECT_TRUE(result.config.version.maintenance);
  EXPECT_EQ(result.config.version.maintenanceTitle, "Closed");
  EXPECT_EQ(result.config.version.maintenanceMessage, "Back soon");
  EXPECT_EQ(result.config.limits.threads, 3u);
}

TEST(ConfigLoader, BadFlagsAreRefusedWithTheirName) {
  struct Case {
    std::vector<std::string> arguments;
    std::string mentions;
  };
  const std::vector<Case> cases = {
      {{"--port"}, "--port"},
      {{"--port", "70000"}, "--port"},
      {{"--port", "12x"}, "--port"},
      {{"--threads", "0"}, "--threads"},
      {{"--maintenance", "maybe"}, "--maintenance"},
      {{"--listen", "localhost"}, "localhost"},
      {{"--listen", "127.0.0.1;rm"}, "127.0.0.1;rm"},
      {{"--frobnicate"}, "--frobnicate"},
      {{"--config"}, "--config"},
      {{"--maintenance-title", "two\nlines"}, "title"},
  };
  for (const Case& c : cases) {
    const auto result = ConfigLoader::fromArguments(c.arguments);
    EXPECT_NE(result.error.find(c.mentions), std::string::npos) << c.arguments[0] << ": " << result.error;
  }
}

TEST(ConfigLoader, FileIsReadAndFlagsWinOverIt) {
  servertest::ScratchDir dir;
  const std::string path = dir.write("server.json", R"({
    "listen": ["127.0.0.102"], "port": 9000, "database": "game.db",
    "limits": {"maxBodyBytes": 2048, "threads": 2, "readTimeoutSeconds": 3, "maxConnections": 300,
               "lingerMilliseconds": 0},
    "version": {"clientVersion": 14, "maintenance": true, "maintenanceTitle": "T", "maintenanceMessage": "M"},
    "game": {"ticketLifetimeSeconds": 600, "exchangeRates": [900, 1000.5, 1100], "matchBandPercent": 300,
             "newcomerSeconds": 0}
  })");
  const auto result = ConfigLoader::fromArguments({"--port", "9001", "--config", path});
  ASSERT_EQ(result.error, "");
  EXPECT_EQ(result.configFile, path);
  EXPECT_EQ(result.config.listenAddresses, std::vector<std::string>{"127.0.0.102"});
  EXPECT_EQ(result.config.port, 9001);
  EXPECT_EQ(result.config.databasePath, "game.db");
  EXPECT_EQ(result.config.limits.maxBodyBytes, 2048u);
  EXPECT_EQ(result.config.limits.threads, 2u);
  EXPECT_EQ(result.config.limits.readTimeoutSeconds, 3);
  EXPECT_EQ(result.config.limits.maxConnections, 300u);
  EXPECT_EQ(result.config.limits.lingerMilliseconds, 0);
  EXPECT_EQ(result.config.version.clientVersion, 14);
  EXPECT_TRUE(result.config.version.maintenance);
  EXPECT_EQ(result.config.game.ticketLifetimeSeconds, 600u);
  EXPECT_EQ(result.config.game.exchangeRates, (std::array<double, 3>{900, 1000.5, 1100}));
  EXPECT_EQ(result.config.game.matchBandPercent, 300u);
  EXPECT_EQ(result.config.game.newcomerSeconds, 0u);
}

TEST(ConfigLoader, BadFilesAreRefusedAndLeaveTheConfigurationAsItWas) {
  struct Case {
    const char* json;
    const char* mentions;
  };
  const std::vector<Case> cases = {
      {"{", "not valid JSON"},
      {"[]", "must be an object"},
      {R"({"prot": 1})", "\"prot\""},
      {R"({"port": "9811"})", "\"port\""},
      {R"({"port": 9811.5})", "\"port\""},
      {R"({"port": 99999})", "\"port\""},
      {R"({"listen": "127.0.0.1"})", "\"listen\""},
      {R"({"listen": [1]})", "\"listen\""},
      {R"({"limits": {"threads": -1}})", "\"threads\""},
      {R"({"limits": {"bodyMax": 1}})", "\"bodyMax\""},
      {R"({"limits": {"maxConnections": 0}})", "\"maxConnections\""},
      {R"({"limits": {"lingerMilliseconds": 5000}})", "\"lingerMilliseconds\""},
      {R"({"version": {"maintenance": 1}})", "\"maintenance\""},
      {R"({"game": {"ticketLifetimeSeconds": -5}})", "\"ticketLifetimeSeconds\""},
      {R"({"game": {"exchangeRates": [1, 2]}})", "\"exchangeRates\""},
      {R"({"game": {"exchangeRates": [1, 0, 2]}})", "\"exchangeRates\""},
      {R"({"game": {"matchBandPercent": 99}})", "\"matchBandPercent\""},
      {R"({"game": {"newcomerSeconds": -1}})", "\"newcomerSeconds\""},
  };
  for (const Case& c : cases) {
    ServerConfig config;
    config.port = 1234;
    const std::string error = ConfigLoader::applyJson(c.json, config);
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.json << ": " << error;
    EXPECT_EQ(config.port, 1234) << c.json;
  }
}

TEST(ConfigLoader, MissingFileIsAnError) {
  servertest::ScratchDir dir;
  const auto result = ConfigLoader::fromArguments({"--config", dir.file("absent.json")});
  EXPECT_NE(result.error.find("cannot read"), std::string::npos);
}

TEST(ConfigLoader, ValuesThatParseButCannotRunAreRefused) {
  struct Case {
    const char* json;
    const char* mentions;
  };
  const std::vector<Case> cases = {
      {R"({"listen": [], "limits": {"maxBodyBytes": 10}})", "listen"},
      // A post is accepted for twice the window; its stored reply must last as long.
      {R"({"game": {"timeWindowSeconds": 600, "replayKeepSeconds": 1199}})", "twice the time window"},
  };
  servertest::ScratchDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.write("s.json", c.json);
    const auto result = ConfigLoader::fromArguments({"--config", path});
    EXPECT_NE(result.error.find(c.mentions), std::string::npos) << c.json << ": " << result.error;
  }
  const std::string path = dir.write("s.json", R"({"game": {"timeWindowSeconds": 600, "replayKeepSeconds": 1200}})");
  EXPECT_EQ(ConfigLoader::fromArguments({"--config", path}).error, "");
}

TEST(ConfigLoader, HelpStopsBeforeAnythingElse) {
  const auto result = ConfigLoader::fromArguments({"--help", "--bogus"});
  EXPECT_TRUE(result.helpAsked);
  EXPECT_NE(ConfigLoader::usageText().find("--listen"), std::string::npos);
}

}  // namespace
