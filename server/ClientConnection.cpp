#include "server/ClientConnection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace server {

namespace {

// Connections beyond an address's share are still served (many players may share one address),
// but on a short leash: one request, which must start and finish at once. A client holding
// connections with slow requests thus keeps at most its share of them for long.
constexpr std::chrono::seconds kOverShareDeadline{2};

}  // namespace

std::string ClientConnection::peerAddress(socket_t sock) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length) != 0) return {};
  char text[INET6_ADDRSTRLEN] = {};
  const void* raw = address.ss_family == AF_INET6
                        ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(&address)->sin6_addr)
                        : static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(&address)->sin_addr);
  if (!inet_ntop(address.ss_family, raw, text, sizeof text)) return {};
  return text;
}

ClientConnection::ClientConnection(socket_t sock, SSL* ssl, const ConnectionLimits& limits, AddressSlots& slots,
                                   std::string address, bool within)
    : withinShare(within),
      sock_(sock),
      ssl_(ssl),
      slots_(slots),
      address_(std::move(address)),
      stream_(sock, ssl, limits.readTimeoutSeconds, limits.writeTimeoutSeconds, limits.linger) {
  // The TLS library reads and writes the socket itself: it must not block. A plain socket stays
  // blocking, its stream passing MSG_DONTWAIT to every call but the linger's receive.
  if (ssl_) {
    const int flags = fcntl(sock, F_GETFL, 0);
    fcntl(sock, F_SETFL, flags | O_NONBLOCK);
  }
  handshaken = ssl_ == nullptr;
  const auto now = Clock::now();
  answerDeadline = std::chrono::seconds(limits.answerDeadlineSeconds);
  if (withinShare) {
    requestDeadline = std::chrono::seconds(limits.requestDeadlineSeconds);
    requestsLeft = std::max<std::size_t>(limits.keepAliveMaxCount, 1);
    idleEnd = now + std::chrono::seconds(limits.readTimeoutSeconds);
  } else {
    requestDeadline =
        std::min<std::chrono::seconds>(kOverShareDeadline, std::chrono::seconds(limits.requestDeadlineSeconds));
    requestsLeft = 1;
    idleEnd = now + kOverShareDeadline;
  }
  // The handshake must be done within one request's deadline.
  deadline = now + requestDeadline;
  stallEnd = now + std::chrono::seconds(limits.readTimeoutSeconds);
  wakeBy = handshaken ? idleEnd : std::min(deadline, stallEnd);
}

ClientConnection::~ClientConnection() {
  slots_.release(address_);
  if (ssl_) {
    if (cleanEnd && handshaken) SSL_shutdown(ssl_);
    SSL_free(ssl_);
  }
  ::shutdown(sock_, SHUT_RDWR);
  ::close(sock_);
}

}  // namespace server
