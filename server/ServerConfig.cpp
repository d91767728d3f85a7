/*
 * Checks a filled configuration before the server runs with it and returns the first problem as a
 * sentence; an empty string means it passed. validateConfig walks the settings in a fixed order
 * and leaves the plain HTTP rule to plainHttpProblem, which asks isLoopbackAddress about each
 * listen address. Nothing here changes the configuration or keeps state between calls.
 */
#include "server/ServerConfig.h"

#include <arpa/inet.h>

#include <algorithm>
#include <thread>

namespace server {

namespace {

bool isIpv4Address(const std::string& text) {
  in_addr parsed{};
  return inet_pton(AF_INET, text.c_str(), &parsed) == 1;
}

// A lone "/" is refused too, since the text must be longer than one character.
bool isPath(const std::string& text) {
  return text.size() > 1 && text.front() == '/';
}

}  // namespace

bool isLoopbackAddress(const std::string& address) {
  in_addr parsed{};
  return inet_pton(AF_INET, address.c_str(), &parsed) == 1 && (ntohl(parsed.s_addr) >> 24) == 127;
}

std::string plainHttpProblem(const ServerConfig& config) {
  if (config.tls.enabled() || config.tls.plainHttpOutsideLoopback) return {};
  for (const auto& address : config.listenAddresses) {
    if (!isLoopbackAddress(address))
      return "listen address " + address +
             " is outside loopback: serve it over HTTPS (--tls-cert, --tls-key), or set "
             "tls.plainHttpOutsideLoopback (--plain-http-outside-loopback) to serve plain HTTP there";
  }
  return {};
}

std::size_t defaultWorkerThreads() {
  // hardware_concurrency may return 0 when the number is unknown; the clamp then yields 8. Four
  // processors give 16, and 32 give 128, cut to 64.
  const std::size_t processors = std::thread::hardware_concurrency();
  return std::clamp<std::size_t>(4 * processors, 8, 64);
}

std::string validateConfig(const ServerConfig& config) {
  if (config.listenAddresses.empty()) return "no listen address is configured";
  for (const auto& address : config.listenAddresses) {
    if (!isIpv4Address(address)) return "listen address \"" + address + "\" is not an IPv4 address";
  }
  if (config.port < 0 || config.port > 65535) return "port must be between 0 (any free port) and 65535";
  if (config.databasePath.empty()) return "the database path is empty";
  if (!isPath(config.gamePath)) return "the game path must start with /";
  if (!isPath(config.versionPath)) return "the version path must start with /";
  if (config.gamePath == config.versionPath) return "the game and version paths must differ";
  const HttpLimits& l = config.limits;
  if (l.maxBodyBytes < 64) return "the body limit is below 64 bytes";
  if (l.maxHeaderBytes < 256) return "the header limit is below 256 bytes";
  if (l.readTimeoutSeconds < 1 || l.writeTimeoutSeconds < 1) return "time-outs must be at least one second";
  if (l.keepAliveTimeoutSeconds < 0) return "the keep-alive time-out is negative";
  if (l.threads < 1 || l.threads > 256) return "threads must be between 1 and 256";
  if (l.requestDeadlineSeconds < 1) return "the request deadline is below one second";
  if (l.answerDeadlineSeconds < 1) return "the answer deadline is below one second";
  if (l.connectionsPerAddress < 1) return "connections per address must be at least one";
  if (l.maxConnectionsPerAddress < l.connectionsPerAddress)
    return "maxConnectionsPerAddress must be at least connectionsPerAddress";
  for (const RateLimitSetting* r :
       {&config.rateLimits.addressRequests, &config.rateLimits.addressFailures, &config.rateLimits.accountRequests,
        &config.rateLimits.accountFailures, &config.rateLimits.addressSignUps}) {
    if (r->perSecond < 0 || r->burst < 0) return "rate limits must not be negative";
    // The burst matters only with a positive rate, because a rate of zero is no limit: {0, 0}
    // passes, {0.5, 0.5} does not.
    if (r->perSecond > 0 && r->burst < 1) return "a rate limit needs a burst of at least one";
  }
  // enabled() is true with either file set, so this catches half a pair, which plainHttpProblem
  // below would let through.
  if (config.tls.enabled() && (config.tls.certificateFile.empty() || config.tls.privateKeyFile.empty()))
    return "HTTPS needs both a certificate file and a private key file";
  if (std::string plain = plainHttpProblem(config); !plain.empty()) return plain;
  if (config.version.clientVersion < 0) return "the client version is negative";
  if (config.version.maintenanceTitle.find('\n') != std::string::npos) return "the maintenance title must be one line";
  const GameSettings& g = config.game;
  if (g.ticketLifetimeSeconds < 60) return "the ticket lifetime is below 60 seconds";
  // The reply rule further down halves the keep time, since doubling the window could overflow 32
  // bits: with a window of 600, 1200 passes and 1199 (halved to 599) does not.
  if (g.timeWindowSeconds < 1) return "the time window is below one second";
  // A captured post is accepted while its time stamp lies within the window on either side of the
  // server clock, so its stored reply must outlive twice the window.
  if (g.replayKeepSeconds / 2 < g.timeWindowSeconds) return "replies must be kept at least twice the time window";
  if (g.ladderPeriodSeconds < 60) return "the ladder period is below 60 seconds";
  return {};
}

}  // namespace server
