/*
 * Checks the settings that guard the server: deadlines, connection shares, rate limits and TLS
 * files. JSON goes through applyJson(), which fills a ServerConfig and returns an error text,
 * empty on success; flags go through fromArguments(), whose result carries the error.
 * validateConfig() judges a configuration that is already filled in and reports values that were
 * read well but cannot be used.
 */
#include "server/ConfigLoader.h"

#include <gtest/gtest.h>

namespace {

using server::ConfigLoader;
using server::ServerConfig;

TEST(ConfigLoaderGuards, RateLimitsDeadlinesAndTlsFilesAreRead) {
  ServerConfig c;
  const std::string error = ConfigLoader::applyJson(
      R"({"limits": {"requestDeadlineSeconds": 7, "answerDeadlineSeconds": 9, "connectionsPerAddress": 3},
          "rateLimits": {"addressRequests": {"perSecond": 5, "burst": 20},
                         "accountFailures": {"perSecond": 0.5, "burst": 4}},
          "tls": {"certificateFile": "/etc/t/cert.pem", "privateKeyFile": "/etc/t/key.pem"}})",
      c);
  ASSERT_EQ(error, "");
  EXPECT_EQ(c.limits.requestDeadlineSeconds, 7);
  EXPECT_EQ(c.limits.answerDeadlineSeconds, 9);
  EXPECT_EQ(c.limits.connectionsPerAddress, 3u);
  EXPECT_DOUBLE_EQ(c.rateLimits.addressRequests.perSecond, 5);
  EXPECT_DOUBLE_EQ(c.rateLimits.addressRequests.burst, 20);
  EXPECT_DOUBLE_EQ(c.rateLimits.accountFailures.perSecond, 0.5);
  // accountRequests is absent from the JSON and stays at 0, although its neighbours were set.
  EXPECT_DOUBLE_EQ(c.rateLimits.accountRequests.perSecond, 0);
  EXPECT_EQ(c.tls.certificateFile, "/etc/t/cert.pem");
  EXPECT_EQ(c.tls.privateKeyFile, "/etc/t/key.pem");
  EXPECT_EQ(server::validateConfig(c), "");
}

TEST(ConfigLoaderGuards, DefaultsServePlainHttpWithoutRateLimits) {
  const ServerConfig c;
  EXPECT_FALSE(c.tls.enabled());
  EXPECT_EQ(c.rateLimits.addressRequests.perSecond, 0);
  EXPECT_EQ(c.rateLimits.accountRequests.perSecond, 0);
  // A shorter deadline would cut a request before one slow read could reach its own timeout.
  EXPECT_GE(c.limits.requestDeadlineSeconds, c.limits.readTimeoutSeconds);
}

TEST(ConfigLoaderGuards, BadValuesAreRefused) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {R"({"rateLimits": {"addressRequests": {"perSecond": -1}}})", "perSecond"},
      {R"({"rateLimits": {"addressRequests": {"perSecond": "fast"}}})", "perSecond"},
      {R"({"rateLimits": {"addressRequests": {"rate": 1}}})", "rate"},
      {R"({"rateLimits": {"everything": {}}})", "everything"},
      {R"({"tls": {"certificate": "x"}})", "certificate"},
  };
  for (const auto& [json, named] : cases) {
    ServerConfig c;
    const std::string error = ConfigLoader::applyJson(json, c);
    EXPECT_NE(error.find(named), std::string::npos) << json << " -> " << error;
  }
  // Each flag comes without its partner, and the error has to name the missing half: --tls-cert
  // alone must bring up the private key.
  const std::vector<std::pair<std::vector<std::string>, const char*>> flags = {
      {{"--tls-cert", "/x/cert.pem"}, "private key"},
      {{"--tls-key", "/x/key.pem"}, "certificate"},
  };
  for (const auto& [arguments, named] : flags) {
    const auto result = ConfigLoader::fromArguments(arguments);
    EXPECT_NE(result.error.find(named), std::string::npos) << result.error;
  }
  ServerConfig c;
  // A limit of 2 per second with a burst of 0 is refused.
  c.rateLimits.accountRequests = {2, 0};
  EXPECT_NE(server::validateConfig(c).find("burst"), std::string::npos);
  // Starting again from the defaults leaves the value set next as the only change, so the error
  // can be traced to it.
  c = ServerConfig{};
  c.limits.requestDeadlineSeconds = 0;
  EXPECT_NE(server::validateConfig(c).find("deadline"), std::string::npos);
  c = ServerConfig{};
  c.limits.answerDeadlineSeconds = 0;
  EXPECT_NE(server::validateConfig(c).find("answer deadline"), std::string::npos);
}

} // namespace
