/*
 * Checks the settings that protect the server: rate limits, deadlines, connection shares and TLS.
 * A configuration passes through separate stages: applyJson lays JSON text over a ServerConfig and
 * reports wrong types and unknown keys, while validateConfig judges the finished values and how
 * they fit together. parseServerCommandLine reports both its own errors and the loopback rule in
 * its result. An empty error text means success at each stage, and the failure tests look for a
 * telling word in the message rather than its full wording.
 */
#include "server/ConfigLoader.h"
#include "server/ServerCommandLine.h"

#include <gtest/gtest.h>

namespace {

using server::ConfigLoader;
using server::ServerConfig;

TEST(ConfigLoaderGuards, RateLimitsDeadlinesAndTlsFilesAreRead) {
  ServerConfig c;
  // Each group is given only in part, which shows that the file is laid over the defaults and does
  // not replace them. The TLS paths are plain text here: validation below accepts them without the
  // files having to exist.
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
  // Not named in the JSON, so it keeps its default of 0, which means no limit.
  EXPECT_DOUBLE_EQ(c.rateLimits.accountRequests.perSecond, 0);
  EXPECT_EQ(c.tls.certificateFile, "/etc/t/cert.pem");
  EXPECT_EQ(c.tls.privateKeyFile, "/etc/t/key.pem");
  EXPECT_EQ(server::validateConfig(c), "");
}

// The defaults serve plain HTTP on loopback, limit failed checks and sign-ups and leave posts
// unlimited; the account's failure limit lies above an address's, so one address cannot spend it.
TEST(ConfigLoaderGuards, DefaultsLimitFailuresAndSignUpsButNotPosts) {
  const ServerConfig c;
  EXPECT_FALSE(c.tls.enabled());
  EXPECT_FALSE(c.tls.plainHttpOutsideLoopback);
  EXPECT_EQ(server::validateConfig(c), "");
  EXPECT_EQ(c.rateLimits.addressRequests.perSecond, 0);
  EXPECT_EQ(c.rateLimits.accountRequests.perSecond, 0);
  EXPECT_GT(c.rateLimits.addressFailures.perSecond, 0);
  EXPECT_GT(c.rateLimits.addressSignUps.perSecond, 0);
  EXPECT_GT(c.rateLimits.accountFailures.perSecond, c.rateLimits.addressFailures.perSecond);
  EXPECT_GT(c.rateLimits.accountFailures.burst, c.rateLimits.addressFailures.burst);
  // The ceiling may equal the share but not lie below it; validateConfig refuses a lower one.
  EXPECT_GE(c.limits.maxConnectionsPerAddress, c.limits.connectionsPerAddress);
  // With a shorter deadline, a request would be cut before a single silent read could reach its
  // own timeout.
  EXPECT_GE(c.limits.requestDeadlineSeconds, c.limits.readTimeoutSeconds);
}

// Plain HTTP is served on loopback only, unless the configuration says so in words.
TEST(ConfigLoaderGuards, PlainHttpOutsideLoopbackNeedsItsOwnSetting) {
  struct Case {
    std::vector<std::string> arguments;
    bool refused;
  };
  const std::vector<Case> cases = {
      {{"--listen", "127.0.0.1"}, false},
      {{"--listen", "127.255.0.9"}, false},
      {{"--listen", "0.0.0.0"}, true},
      {{"--listen", "192.0.2.7"}, true},
      {{"--listen", "127.0.0.1", "--listen", "198.51.100.3"}, true},
      {{"--listen", "192.0.2.7", "--plain-http-outside-loopback"}, false},
      {{"--listen", "192.0.2.7", "--tls-cert", "/x/cert.pem", "--tls-key", "/x/key.pem"}, false},
  };
  for (const Case& c : cases) {
    const auto result = server::parseServerCommandLine(c.arguments);
    // Compares two truth values, so one line covers both kinds of case: the phrase must be there
    // when refused and absent otherwise.
    EXPECT_EQ(result.error.find("outside loopback") != std::string::npos, c.refused)
        << c.arguments.back() << ": " << result.error;
    if (!c.refused) {
      // The check above would let an unrelated error through, so an accepted case must have no
      // error at all.
      EXPECT_EQ(result.error, "") << c.arguments.back();
    }
  }
  // The same permission given in the file instead of by flag, on a fresh configuration.
  ServerConfig c;
  ASSERT_EQ(ConfigLoader::applyJson(R"({"listen": ["192.0.2.7"], "tls": {"plainHttpOutsideLoopback": true}})", c), "");
  EXPECT_TRUE(c.tls.plainHttpOutsideLoopback);
  EXPECT_EQ(server::validateConfig(c), "");
}

TEST(ConfigLoaderGuards, TheSignUpLimitAndTheAddressCeilingAreRead) {
  ServerConfig c;
  ASSERT_EQ(ConfigLoader::applyJson(R"({"limits": {"connectionsPerAddress": 2, "maxConnectionsPerAddress": 9},
                                        "rateLimits": {"addressSignUps": {"perSecond": 0.1, "burst": 3}}})",
                                    c),
            "");
  EXPECT_EQ(c.limits.maxConnectionsPerAddress, 9u);
  EXPECT_DOUBLE_EQ(c.rateLimits.addressSignUps.perSecond, 0.1);
  EXPECT_DOUBLE_EQ(c.rateLimits.addressSignUps.burst, 3);
  EXPECT_EQ(server::validateConfig(c), "");
  // The share is still 2 from the JSON, so a ceiling of 1 falls below it and is refused, where 9
  // was accepted.
  c.limits.maxConnectionsPerAddress = 1;
  EXPECT_NE(server::validateConfig(c).find("maxConnectionsPerAddress"), std::string::npos);
}

TEST(ConfigLoaderGuards, BadValuesAreRefused) {
  // Pairs a faulty file with the key its error must name: a negative rate, text in place of a
  // number, then unknown keys at different depths.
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
  // A certificate and its key are needed together; given one, the error names the half that is
  // absent.
  const std::vector<std::pair<std::vector<std::string>, const char*>> flags = {
      {{"--tls-cert", "/x/cert.pem"}, "private key"},
      {{"--tls-key", "/x/key.pem"}, "certificate"},
  };
  for (const auto& [arguments, named] : flags) {
    const auto result = server::parseServerCommandLine(arguments);
    EXPECT_NE(result.error.find(named), std::string::npos) << result.error;
  }
  ServerConfig c;
  // A positive rate with a burst of 0 is refused, although the default rate of 0 is valid.
  c.rateLimits.accountRequests = {2, 0};
  EXPECT_NE(server::validateConfig(c).find("burst"), std::string::npos);
  // Back to the defaults before each new fault, so that the error found can only come from the
  // value set next.
  c = ServerConfig{};
  c.limits.requestDeadlineSeconds = 0;
  EXPECT_NE(server::validateConfig(c).find("deadline"), std::string::npos);
  c = ServerConfig{};
  c.limits.answerDeadlineSeconds = 0;
  EXPECT_NE(server::validateConfig(c).find("answer deadline"), std::string::npos);
}

}  // namespace
