// GuardedServer: the HTTP library's server (plain, or TLS when Base is the library's SSL server)
// with its connection loop replaced by one that holds every request to a whole deadline and a byte
// budget (ConnectionStream), caps the connections one client address holds at once, and closes a
// connection whose request was refused before its body was read, after draining what the client
// already sent so the refusal reaches it. The library's read time-out alone restarts with every
// byte, so a client sending one byte every few seconds could hold a worker thread for ever.
#pragma once

#include "server/ConnectionStream.h"

#include <httplib.h>

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>

namespace server {

struct ConnectionLimits {
  int readTimeoutSeconds = 10;
  int writeTimeoutSeconds = 10;
  int keepAliveTimeoutSeconds = 5;
  std::size_t keepAliveMaxCount = 20;
  int requestDeadlineSeconds = 20;    // from a request's first byte to its last
  std::size_t requestByteBudget = 0;  // request line, headers and body together
  std::size_t connectionsPerAddress = 4;
};

// Marks the request being handled on this thread so that its connection closes after the
// answer (called from a handler that refuses a request before its body is read).
void closeConnectionAfterReply();

// Counts the open connections of each client address; acquire says whether this one is within
// the address's share. Every acquire is matched by a release.
class AddressSlots {
public:
  explicit AddressSlots(std::size_t perAddress) : perAddress_(perAddress) {}
  bool acquire(const std::string& address);
  void release(const std::string& address);

private:
  std::size_t perAddress_;
  std::mutex mutex_;
  std::map<std::string, std::size_t> open_;
};

// The connection loop shared by both server kinds; `serveOne` runs one request on the stream and
// says whether the connection may carry another.
bool serveConnection(socket_t sock, SSL* ssl, const ConnectionLimits& limits, AddressSlots& slots,
                     const std::function<bool()>& running,
                     const std::function<bool(ConnectionStream&, bool last)>& serveOne);

template <typename Base>
class GuardedServer : public Base {
public:
  template <typename... Args>
  explicit GuardedServer(ConnectionLimits limits, Args&&... args)
      : Base(std::forward<Args>(args)...), limits_(limits), slots_(limits.connectionsPerAddress) {}

private:
  bool process_and_close_socket(socket_t sock) override {
    SSL* ssl = nullptr;
    if constexpr (std::is_base_of_v<httplib::SSLServer, Base>) {
      ssl = SSL_new(this->ssl_context());
      if (!ssl || SSL_set_fd(ssl, sock) != 1) {
        if (ssl) SSL_free(ssl);
        ssl = nullptr;
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return false;
      }
    }
    return serveConnection(
        sock, ssl, limits_, slots_, [this] { return this->svr_sock_ != INVALID_SOCKET; },
        [this](ConnectionStream& stream, bool last) {
          bool closed = false;
          const bool ok = this->process_request(stream, last, closed, [](httplib::Request&) {});
          return ok && !closed;
        });
  }

  ConnectionLimits limits_;
  AddressSlots slots_;
};

} // namespace server
