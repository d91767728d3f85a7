#include "server/GuardedServer.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace server {

namespace {

thread_local bool closeRequested = false;
constexpr std::chrono::seconds kOverShareDeadline{2};

// Reads and drops what the client still sends, for a short while, so that closing a socket with
// unread bytes (which makes the kernel answer with a reset) cannot destroy the reply just written.
void drain(ConnectionStream& stream) {
  ::shutdown(stream.socket(), SHUT_WR);
  stream.beginRequest(std::chrono::steady_clock::now() + std::chrono::seconds(1), 1024 * 1024);
  char discard[4096];
  while (stream.read(discard, sizeof discard) > 0) {
  }
}

} // namespace

void closeConnectionAfterReply() { closeRequested = true; }

bool AddressSlots::acquire(const std::string& address) {
  std::lock_guard<std::mutex> lock(mutex_);
  return ++open_[address] <= perAddress_;
}

void AddressSlots::release(const std::string& address) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = open_.find(address);
  if (found == open_.end()) return;
  if (--found->second == 0) open_.erase(found);
}

bool serveConnection(socket_t sock, SSL* ssl, const ConnectionLimits& limits, AddressSlots& slots,
                     const std::function<bool()>& running,
                     const std::function<bool(ConnectionStream&, bool last)>& serveOne) {
  using Clock = std::chrono::steady_clock;
  const int flags = fcntl(sock, F_GETFL, 0);
  fcntl(sock, F_SETFL, flags | O_NONBLOCK);
  ConnectionStream stream(sock, ssl, limits.readTimeoutSeconds, limits.writeTimeoutSeconds);
  std::string address;
  int port = 0;
  stream.get_remote_ip_and_port(address, port);

  bool ok = false;
  bool cleanEnd = false;
  {
    // Connections beyond an address's share are still served (many players may share one
    // address), but on a short leash: one request, which must start and finish at once. A client
    // holding workers with slow requests thus keeps at most its share of them for long.
    const bool withinShare = slots.acquire(address);
    const auto deadline = withinShare ? std::chrono::seconds(limits.requestDeadlineSeconds)
                                      : std::min<std::chrono::seconds>(kOverShareDeadline,
                                                                       std::chrono::seconds(limits.requestDeadlineSeconds));
    const std::size_t requests = withinShare ? limits.keepAliveMaxCount : 1;
    ok = stream.handshake(Clock::now() + deadline);
    for (std::size_t count = requests; ok && count > 0 && running(); --count) {
      // The first request may take the read time-out to start, later ones the keep-alive time-out;
      // the wait is cut in slices so a stopping server does not wait for idle connections.
      const bool first = count == requests;
      const auto idle = !withinShare ? std::chrono::duration_cast<std::chrono::seconds>(kOverShareDeadline)
                        : std::chrono::seconds(first ? limits.readTimeoutSeconds : limits.keepAliveTimeoutSeconds);
      const auto waitEnd = Clock::now() + idle;
      bool ready = false;
      while (!ready && running() && Clock::now() < waitEnd) {
        ready = stream.waitForRequest(std::chrono::milliseconds(100));
      }
      if (!ready) {
        cleanEnd = true;
        break;
      }
      stream.beginRequest(Clock::now() + deadline, limits.requestByteBudget);
      closeRequested = false;
      const bool more = serveOne(stream, count == 1);
      if (stream.overran()) break;
      if (closeRequested) {
        drain(stream);
        ok = false;
        break;
      }
      if (!more) {
        cleanEnd = !stream.overran();
        break;
      }
    }
    slots.release(address);
  }
  if (ssl) {
    if (cleanEnd) SSL_shutdown(ssl);
    SSL_free(ssl);
  }
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return ok;
}

} // namespace server
