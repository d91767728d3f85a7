/*
 * Runs an httplib server in the background and lets a test hold its handlers at named gates. One
 * mutex guards the opened names, the waiting count and the stopping flag, and one condition
 * variable announces changes to them. url() is useful only after start() has succeeded, as the
 * port is zero before.
 */
#include "engine/support/LoopbackHttpServer.h"

#include "engine/support/ServeOnLoopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace tilvane_test {

LoopbackHttpServer::LoopbackHttpServer() {
  // Enough threads that many held requests can wait at once.
  server_.new_task_queue = [] { return new httplib::ThreadPool(48); };
  server_.set_keep_alive_timeout(1);
}

LoopbackHttpServer::~LoopbackHttpServer() {
  stop();
}

bool LoopbackHttpServer::start() {
  port_ = serveOnLoopback(server_, thread_);
  return port_ > 0;
}

void LoopbackHttpServer::stop() {
  {
    // Set before the server is stopped and its thread joined: a handler still held at a gate could
    // not finish while the server shuts down.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  server_.stop();
  if (thread_.joinable()) thread_.join();
}

std::string LoopbackHttpServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackHttpServer::waitAtGate(const std::string& name) {
  std::unique_lock lock(mutex_);
  ++waiting_;
  // Wakes awaitWaiting(), which shares this condition variable with the gates.
  changed_.notify_all();
  // An opened gate stays open, so a handler arriving after open() passes at once.
  changed_.wait(lock, [&] { return stopping_ || opened_[name]; });
  --waiting_;
}

void LoopbackHttpServer::open(const std::string& name) {
  {
    std::lock_guard lock(mutex_);
    opened_[name] = true;
  }
  changed_.notify_all();
}

bool LoopbackHttpServer::awaitWaiting(std::size_t count) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return waiting_ >= count; });
}

int closedLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // Port 0 lets the kernel choose a free port, which getsockname() then reports.
  address.sin_port = 0;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) port = ntohs(address.sin_port);
  }
  ::close(fd);  // never listened on: a connection to it is refused
  return port;
}

}  // namespace tilvane_test
