// GameServer: one running server process. Owns, in creation order, the storage, the version
// service, the packet service and the HTTP front, and tears them down in reverse. Holds no game
// state of its own: everything lives in the storage, so several processes can share one
// database behind different listen addresses.
#pragma once

#include "server/ServerConfig.h"

#include <memory>
#include <string>
#include <vector>

namespace server {

class HttpFrontend;
class OperatorSettings;
class PacketEndpoint;
class RuleBook;
class PacketSeal;
class Storage;
class VersionService;

class GameServer {
public:
  explicit GameServer(ServerConfig config);
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  // Reads the game's rules (unless the configuration turns them off), opens the database and
  // starts listening; on failure nothing runs and `error` says why.
  bool start(std::string& error);
  void stop();
  std::vector<int> boundPorts() const;
  // The configured version settings (a reload replaces them); the operator's values lie over them.
  void updateVersion(const VersionSettings& settings);
  // Re-reads the operator's settings from the database and applies them.
  void refreshOperatorSettings();
  // One line of what the packet endpoint did so far (packets, repeats, rejections, commands).
  std::string statusLine() const;

private:
  ServerConfig config_;
  std::unique_ptr<Storage> storage_;
  std::unique_ptr<OperatorSettings> operator_;
  std::unique_ptr<VersionService> version_;
  std::unique_ptr<PacketSeal> seal_;
  std::unique_ptr<RuleBook> rules_;
  std::unique_ptr<PacketEndpoint> packets_;
  std::unique_ptr<HttpFrontend> http_;
};

}  // namespace server
