// HttpFrontend: the HTTP face of the server (plain, or HTTPS when a certificate is configured).
// One listening socket per configured address, each with its own worker pool and poller, all with the
// configured limits (body and header size checked before the body is read, read and write
// time-outs, a whole-request deadline, connections per client address, keep-alive) and the
// optional per-address rate limits on requests and on failed sender checks (429). Routes the version GET to
// VersionService and the game POST to the packet handler it is given; everything else is 404. Owns the sockets and
// their threads; the services it calls are not owned and must outlive it.
#pragma once

#include "server/ServerConfig.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace server {

class VersionService;

struct HttpReply {
  int status = 200;
  std::string body;
  std::string contentType = "text/plain";
  bool failedCheck = false;  // the sender failed a check: counts against its address's failure limit
};

// Handles one POST body of the game path from a client address; called on a worker thread.
using PacketHandler = std::function<HttpReply(const std::string& body, const std::string& clientAddress)>;

class HttpFrontend {
public:
  HttpFrontend(const ServerConfig& config, VersionService& version, PacketHandler packets);
  ~HttpFrontend();
  HttpFrontend(const HttpFrontend&) = delete;
  HttpFrontend& operator=(const HttpFrontend&) = delete;

  // Binds every address and starts serving. On failure nothing is left listening and `error`
  // names the address that could not be bound.
  bool start(std::string& error);
  // Stops accepting, lets running requests finish, joins the threads. Safe to call twice.
  void stop();
  // The port each address is bound to, in configuration order (useful with port 0).
  std::vector<int> boundPorts() const;

private:
  struct Listener;
  struct Guards;
  void configure(Listener& listener);

  ServerConfig config_;
  VersionService& version_;
  PacketHandler packets_;
  std::unique_ptr<Guards> guards_;
  std::vector<std::unique_ptr<Listener>> listeners_;
};

}  // namespace server
