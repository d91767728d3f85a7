// A small HTTP server on 127.0.0.1 with a random free port, run on its own threads for the HTTP
// client tests. Handlers are registered on server() before start(). Gates let a test hold a
// handler until it decides to answer; stop() releases every gate so no handler outlives the test.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace tilvane_test {

class LoopbackHttpServer {
public:
  LoopbackHttpServer();
  ~LoopbackHttpServer();

  httplib::Server& server() { return server_; }
  // Binds to 127.0.0.1 on a free port and starts serving; false when binding fails.
  bool start();
  void stop();
  int port() const { return port_; }
  std::string url(const std::string& path) const;

  // Blocks the calling handler until open(name) or stop(); counts the handlers waiting.
  void waitAtGate(const std::string& name);
  void open(const std::string& name);
  // Waits (up to a generous bound) until `count` handlers wait at gates in total.
  bool awaitWaiting(std::size_t count);

private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, bool> opened_;
  std::size_t waiting_ = 0;
  bool stopping_ = false;
};

// A loopback port with nothing listening on it (bound once, then closed).
int closedLoopbackPort();

}  // namespace tilvane_test
