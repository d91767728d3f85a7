// The operator settings table: values written together are read back and laid over the
// configured ones; a damaged value is ignored (the configured one stays) rather than applied;
// a re-check request is due once per client and lapses after its open time; every process on the
// database shares the table. On both backends.
#include "server/OperatorSettings.h"

#include "server/support/Backends.h"
#include "server/support/ScratchDir.h"

#include <gtest/gtest.h>

namespace {

using server::OperatorSettings;
using servertest::Backend;

class OperatorSettingsTest : public ::testing::TestWithParam<Backend> {
protected:
  void SetUp() override {
    TILVANE_NEW_DATABASE(location, GetParam(), dir);
    std::string error;
    // The game's storage makes the database's schema, as a starting server does.
    ASSERT_TRUE(servertest::openStorage(location, error)) << error;
  }

  std::unique_ptr<OperatorSettings> openFresh() {
    std::string error;
    auto settings = OperatorSettings::open(location, error);
    EXPECT_TRUE(settings) << error;
    return settings;
  }

  servertest::ScratchDir dir;
  std::string location;
};

INSTANTIATE_TEST_SUITE_P(Backends, OperatorSettingsTest, servertest::allBackends(), servertest::backendName);

TEST_P(OperatorSettingsTest, WrittenValuesLieOverTheConfiguredOnes) {
  auto settings = openFresh();
  ASSERT_TRUE(settings);
  std::string error;
  ASSERT_TRUE(settings->set({{"clientVersion", "9"},
                             {"maintenance", "1"},
                             {"maintenanceTitle", "Soon"},
                             {"exchangeRates", "1200 800.5 1000"}},
                            error))
      << error;
  ASSERT_TRUE(settings->refresh());
  const server::VersionSettings version = settings->current().over(server::VersionSettings{});
  EXPECT_EQ(version.clientVersion, 9);
  EXPECT_TRUE(version.maintenance);
  EXPECT_EQ(version.maintenanceTitle, "Soon");
  EXPECT_EQ(version.maintenanceMessage, server::VersionSettings{}.maintenanceMessage);  // not set: configured
  const server::GameSettings game = settings->current().over(server::GameSettings{});
  EXPECT_EQ(game.exchangeRates[0], 1200);
  EXPECT_EQ(game.exchangeRates[1], 800.5);
  EXPECT_EQ(game.exchangeRates[2], 1000);
}

TEST_P(OperatorSettingsTest, DamagedValuesAreIgnored) {
  auto settings = openFresh();
  ASSERT_TRUE(settings);
  std::string error;
  ASSERT_TRUE(settings->set(
      {{"clientVersion", "9x"}, {"maintenance", "yes"}, {"exchangeRates", "1 -2 3"}, {"recheckAt", "soon"}}, error));
  ASSERT_TRUE(settings->refresh());
  server::VersionSettings configured;
  configured.clientVersion = 15;
  const server::VersionSettings version = settings->current().over(configured);
  EXPECT_EQ(version.clientVersion, 15);
  EXPECT_FALSE(version.maintenance);
  EXPECT_EQ(settings->current().over(server::GameSettings{}).exchangeRates[1], 1000);
  EXPECT_EQ(settings->recheckDue("a1", 1000), 0u);
}

TEST_P(OperatorSettingsTest, ARecheckIsDueOncePerClientWhileItIsOpen) {
  auto settings = openFresh();
  ASSERT_TRUE(settings);
  std::string error;
  EXPECT_EQ(settings->recheckDue("a1", 5000), 0u);  // never asked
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

// Two processes on one database: what one writes, the other reads at its next refresh; a later
// write of the same name replaces the value; the counts see the database's own rows.
TEST_P(OperatorSettingsTest, EveryProcessOnTheDatabaseSharesTheValues) {
  auto writer = openFresh();
  auto reader = openFresh();
  ASSERT_TRUE(writer && reader);
  std::string error;
  ASSERT_TRUE(writer->set({{"clientVersion", "11"}, {"maintenance", "1"}}, error)) << error;
  EXPECT_FALSE(reader->current().clientVersion);  // not refreshed yet
  ASSERT_TRUE(reader->refresh());
  EXPECT_EQ(reader->current().clientVersion, 11);
  EXPECT_EQ(reader->current().maintenance, true);
  ASSERT_TRUE(writer->set({{"clientVersion", "12"}}, error)) << error;
  ASSERT_TRUE(reader->refresh());
  EXPECT_EQ(reader->current().clientVersion, 12);
  EXPECT_EQ(reader->current().maintenance, true);
  const auto counts = reader->counts(error);
  ASSERT_TRUE(counts) << error;
  EXPECT_EQ(counts->accounts, 0u);  // the practice villages are not players
  EXPECT_EQ(counts->clans, 0u);
}

}  // namespace
