// ServerConfig: every setting of one tilvane-server process, as plain data with the defaults
// a server on this machine uses. Filled by ConfigLoader from a file and flags; read-only once the
// server runs (a reload builds a new one). Holds no secrets in code: key-like values come from the
// configuration file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace server {

// What the HTTP front accepts before a handler sees a request.
struct HttpLimits {
  std::size_t maxBodyBytes = 64 * 1024;  // a sealed packet of the game is a few kilobytes at most
  std::size_t maxHeaderBytes = 8 * 1024; // names and values of all request headers together
  int readTimeoutSeconds = 10;
  int writeTimeoutSeconds = 10;
  int keepAliveTimeoutSeconds = 5;
  std::size_t keepAliveMaxCount = 20;
  std::size_t threads = 8; // worker threads per listen address
};

// The version service's answer: a version number, or the maintenance notice while it is on.
struct VersionSettings {
  int clientVersion = 15; // clients up to this number may run
  bool maintenance = false;
  std::string maintenanceTitle = "Maintenance";
  std::string maintenanceMessage = "The servers are being serviced, please try again later";
};

// Rules of the game service that are the server's own choice.
struct GameSettings {
  std::uint32_t ticketLifetimeSeconds = 3600;
  // A packet's time stamp may differ from the server clock by at most this much.
  std::uint32_t timeWindowSeconds = 600;
  // Replies to handled packets are kept this long so a repeated post is answered from them.
  std::uint32_t replayKeepSeconds = 3600;
  // Length of one ladder period; ladders close at whole multiples of it since 1970.
  std::uint32_t ladderPeriodSeconds = 7 * 24 * 3600;
  std::uint32_t battleGrantSeconds = 600;   // how long a granted battle may be reported
  std::uint32_t battleCooldownSeconds = 60; // minimum time between two granted battles
  // Exchange rates of food, water and production (1000 = even).
  std::array<double, 3> exchangeRates{1000, 1000, 1000};
};

struct ServerConfig {
  std::vector<std::string> listenAddresses = {"127.0.0.101", "127.0.0.102", "127.0.0.103",
                                              "127.0.0.104"};
  int port = 9811; // 0 = any free port (each address gets its own)
  std::string databasePath = "tilvane-server.db";
  std::string gamePath = "/sa";
  std::string versionPath = "/an/sa";
  HttpLimits limits;
  VersionSettings version;
  GameSettings game;
};

// Empty when the configuration can run; else a sentence naming the first bad setting.
std::string validateConfig(const ServerConfig& config);

} // namespace server
