// The operator settings table: values written together are read back and laid over the
// configured ones; a damaged value is ignored (the configured one stays) rather than applied;
// a re-check request is due once per client and lapses after its open time.
#include "server/OperatorSettings.h"
#include "server/SqliteStorage.h"

#include "server/support/ScratchDir.h"

#include <gtest/gtest.h>

namespace {

using server::OperatorSettings;

std::unique_ptr<OperatorSettings> openFresh(servertest::ScratchDir& dir) {
  std::string error;
  const std::string path = dir.file("game.db");
  EXPECT_TRUE(server::SqliteStorage::open(path, error)) << error;
  auto settings = OperatorSettings::open(path, error);
  EXPECT_TRUE(settings) << error;
  return settings;
}

TEST(OperatorSettings, WrittenValuesLieOverTheConfiguredOnes) {
  servertest::ScratchDir dir;
  auto settings = openFresh(dir);
  ASSERT_TRUE(settings);
  std::string error;
  ASSERT_TRUE(settings->set({{"clientVersion", "9"}, {"maintenance", "1"}, {"maintenanceTitle", "Soon"},
                             {"exchangeRates", "1200 800.5 1000"}},
                            error))
      << error;
  ASSERT_TRUE(settings->refresh());
  const server::VersionSettings version = settings->current().over(server::VersionSettings{});
  EXPECT_EQ(version.clientVersion, 9);
  EXPECT_TRUE(version.maintenance);
  EXPECT_EQ(version.maintenanceTitle, "Soon");
  EXPECT_EQ(version.maintenanceMessage, server::VersionSettings{}.maintenanceMessage); // not set: configured
  const server::GameSettings game = settings->current().over(server::GameSettings{});
  EXPECT_EQ(game.exchangeRates[0], 1200);
  EXPECT_EQ(game.exchangeRates[1], 800.5);
  EXPECT_EQ(game.exchangeRates[2], 1000);
}

TEST(OperatorSettings, DamagedValuesAreIgnored) {
  servertest::ScratchDir dir;
  auto settings = openFresh(dir);
  ASSERT_TRUE(settings);
  std::string error;
  ASSERT_TRUE(settings->set({{"clientVersion", "9x"}, {"maintenance", "yes"}, {"exchangeRates", "1 -2 3"},
                             {"recheckAt", "soon"}},
                            error));
  ASSERT_TRUE(settings->refresh());
  server::VersionSettings configured;
  configured.clientVersion = 15;
  const server::VersionSettings version = settings->current().over(configured);
  EXPECT_EQ(version.clientVersion, 15);
  EXPECT_FALSE(version.maintenance);
  EXPECT_EQ(settings->current().over(server::GameSettings{}).exchangeRates[1], 1000);
  EXPECT_EQ(settings->recheckDue("a1", 1000), 0u);
}

TEST(OperatorSettings, ARecheckIsDueOncePerClientWhileItIsOpen) {
  servertest::ScratchDir dir;
  auto settings = openFresh(dir);
  ASSERT_TRUE(settings);
  std::string error;
  EXPECT_EQ(settings->recheckDue("a1", 5000), 0u); // never asked
  ASSERT_TRUE(settings->set({{"recheckAt", "5000"}}, error));
  ASSERT_TRUE(settings->refresh());
  EXPECT_EQ(settings->recheckDue("a1", 5001), 5000u);
  settings->markToldToRecheck("a1", 5000);
  EXPECT_EQ(settings->recheckDue("a1", 5002), 0u);
  EXPECT_EQ(settings->recheckDue("a2", 5002), 5000u);
  EXPECT_EQ(settings->recheckDue("a2", 5000 + OperatorSettings::kRecheckOpenSeconds + 1), 0u);
  // A new request reaches the client that was told of the old one.
  ASSERT_TRUE(settings->set({{"recheckAt", "6000"}}, error));
  ASSERT_TRUE(settings->refresh());
  EXPECT_EQ(settings->recheckDue("a1", 6000), 6000u);
  // Being told of an older request does not count for the new one.
  settings->markToldToRecheck("a2", 5000);
  EXPECT_EQ(settings->recheckDue("a2", 6001), 6000u);
}

} // namespace
