// The configuration file laid over a configuration (the command line that names it is tested in
// ServerCommandLine_test).
#include "server/ConfigLoader.h"

#include <gtest/gtest.h>

namespace {

using server::ConfigLoader;
using server::ServerConfig;

// Each case pairs a faulty JSON text with a piece its error must contain. Key names are matched
// with their quotes, so a longer key that merely contains the name does not count.
TEST(ConfigLoader, BadFilesAreRefusedAndLeaveTheConfigurationAsItWas) {
  struct Case {
    const char* json;
    const char* mentions;
  };
  // Covers broken JSON, a root that is not an object, unknown keys, wrong types and values out of
  // range. For the port, 9811.5 is no whole number and 99999 exceeds the highest port, 65535.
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
    // A marker value: the port cases would overwrite it if a refused file were applied in part.
    config.port = 1234;
    const std::string error = ConfigLoader::applyJson(c.json, config);
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.json << ": " << error;
    EXPECT_EQ(config.port, 1234) << c.json;
  }
}

}  // namespace
