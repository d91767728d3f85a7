// ServerConfig: every setting of one tilvane-server process, as plain data with the defaults
// a server on this machine uses. Filled by ConfigLoader from a file and flags; read-only once the
// server runs (a reload builds a new one). Holds no secrets in code: key-like values come from the
// configuration file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace server {

// Worker threads per listen address unless configured: four per processor, 8 to 64. A worker
// spends most of a game post waiting for the database's disk sync, holding the post meanwhile, so
// an address's workers, not its processors, bound the posts it serves at once and with them the
// units of work that can share one commit.
std::size_t defaultWorkerThreads();

// What the HTTP front accepts before a handler sees a request.
struct HttpLimits {
  std::size_t maxBodyBytes = 64 * 1024;   // a sealed packet of the game is a few kilobytes at most
  std::size_t maxHeaderBytes = 8 * 1024;  // names and values of all request headers together
  int readTimeoutSeconds = 10;
  int writeTimeoutSeconds = 10;
  int keepAliveTimeoutSeconds = 5;
  std::size_t keepAliveMaxCount = 20;
  std::size_t threads = defaultWorkerThreads();  // worker threads per listen address
  // Small replies leave at once instead of waiting for the client's delayed acknowledgement.
  bool tcpNoDelay = true;
  // A request must arrive whole (line, headers, body) this long after its first byte, however
  // slowly its bytes trickle in; the read time-out above bounds each wait for a next byte.
  int requestDeadlineSeconds = 20;
  // An answer must have left whole this long after it was written, however slowly the client
  // takes it; the write time-out above bounds each wait for the socket to take more.
  int answerDeadlineSeconds = 20;
  // Connections one client address holds on one listen address with the full deadline and
  // keep-alive; further ones at the same time get one request and a two-second deadline. Many
  // players share one address behind a household's router or a carrier's NAT, each holding one
  // kept-alive connection, so the share is wide; the caps below still bound one address.
  std::size_t connectionsPerAddress = 64;
  // Connections one client address may hold at once at all (more are closed as they come), so that
  // one address, or a few, cannot take the connection cap from the others: an eighth of it, twice
  // the share, so that the share's clients reconnecting after their keep-alive count still fit.
  std::size_t maxConnectionsPerAddress = 128;
  // Connections open at once on one listen address, idle ones included (each holds a file
  // descriptor); further ones are closed as they come. Connections beyond their address's share
  // are kept only while fewer than half of these are open.
  std::size_t maxConnections = 1024;
  // After an answer, how long a worker waits for the connection's next request before handing
  // the connection to the poller, where waiting costs no thread.
  int lingerMilliseconds = 2;
};

// Token buckets against floods: `perSecond` tokens come back every second up to `burst`; a rate of
// zero is no limit.
struct RateLimitSetting {
  double perSecond = 0;
  double burst = 0;
};

// Failed sender checks and sign-ups are limited by default, at rates honest play does not reach: a
// game client fails a check only when its ticket or clock went stale, a few times until it takes a
// new ticket, and an installation signs up once. Posts are not limited by default: many players
// may share one address, and a playing client posts at most twice a second.
struct RateLimits {
  RateLimitSetting addressRequests;           // every request of one client address
  RateLimitSetting addressFailures{0.5, 30};  // failed sender checks of one client address
  RateLimitSetting accountRequests;           // game posts under one account's tickets
  // Failed sender checks of packets that name one account. Its rate and burst are above an
  // address's, so that one address alone cannot hold an account back by failing in its name.
  RateLimitSetting accountFailures{1, 60};
  RateLimitSetting addressSignUps{1.0 / 60, 20};  // accounts created from one client address
};

// HTTPS instead of plain HTTP when both files are set (PEM certificate chain and private key).
struct TlsSettings {
  std::string certificateFile;
  std::string privateKeyFile;
  // Plain HTTP on an address outside loopback carries tickets anyone on the way can read and
  // reuse; the server refuses to start so unless this is set.
  bool plainHttpOutsideLoopback = false;
  bool enabled() const { return !certificateFile.empty() || !privateKeyFile.empty(); }
};

// Whether an IPv4 address text is in 127.0.0.0/8.
bool isLoopbackAddress(const std::string& address);

// The version service's answer: a version number, or the maintenance notice while it is on.
struct VersionSettings {
  int clientVersion = 15;  // clients up to this number may run
  bool maintenance = false;
  std::string maintenanceTitle = "Maintenance";
  std::string maintenanceMessage = "The servers are being serviced, please try again later";
};

// Rules of the game service that are the server's own choice.
struct GameSettings {
  std::uint32_t ticketLifetimeSeconds = 3600;
  // A packet's time stamp may differ from the server clock by at most this much.
  std::uint32_t timeWindowSeconds = 600;
  // Replies to handled packets are kept this long so a repeated post is answered from them; at
  // least twice the time window, so a post is never accepted again after its reply went.
  std::uint32_t replayKeepSeconds = 3600;
  // Length of one ladder period; ladders close at whole multiples of it since 1970.
  std::uint32_t ladderPeriodSeconds = 7 * 24 * 3600;
  std::uint32_t battleGrantSeconds = 600;    // how long a granted battle may be reported
  std::uint32_t battleCooldownSeconds = 60;  // minimum time between two granted battles
  // Exchange rates of food, water and production (1000 = even).
  std::array<double, 3> exchangeRates{1000, 1000, 1000};
  // Taps on the village per second the status checks allow for: more than a hand keeps up on a
  // touch screen. Each tap may pay a unit of a resource and a point of god-power experience.
  double maxTapsPerSecond = 10;
  // With the rule checks, a target shown to an attacker may be attacked this long after (the
  // client keeps its target list until it asks for a new one).
  std::uint32_t warOfferSeconds = 7 * 24 * 3600;
  // New war targets are players whose army is within this factor of the attacker's, in percent
  // (200: from half to twice), and never a village younger than newcomerSeconds.
  std::uint32_t matchBandPercent = 200;
  std::uint32_t newcomerSeconds = 6 * 3600;
};

// Where the game's rules come from: the settings file the game ships ("01") and the build
// settings file that holds its key ("settingsFileKey"). The defaults are this build's own files;
// an empty settings file runs the server without the rule checks (only the shape of reports and
// results is checked then).
struct CatalogueSettings {
  std::string settingsFile = TILVANE_DEFAULT_SETTINGS_FILE;
  std::string keyFile = TILVANE_DEFAULT_SETTINGS_KEY_FILE;
  bool enabled() const { return !settingsFile.empty(); }
};

struct ServerConfig {
  std::vector<std::string> listenAddresses = {"127.0.0.101", "127.0.0.102", "127.0.0.103", "127.0.0.104"};
  int port = 9811;  // 0 = any free port (each address gets its own)
  std::string databasePath = "tilvane-server.db";
  std::string gamePath = "/sa";
  std::string versionPath = "/an/sa";
  HttpLimits limits;
  RateLimits rateLimits;
  TlsSettings tls;
  VersionSettings version;
  GameSettings game;
  CatalogueSettings catalogue;
};

// Empty when the configuration can run; else a sentence naming the first bad setting.
std::string validateConfig(const ServerConfig& config);
// Empty unless the configuration would serve plain HTTP on an address outside loopback without
// saying so (tls.plainHttpOutsideLoopback); else the sentence that refuses it.
std::string plainHttpProblem(const ServerConfig& config);

}  // namespace server
