// ClientConnection: everything one accepted connection carries between the workers and the
// poller: its socket and TLS session (both owned, closed on destruction), its stream with the
// bytes gathered so far, its place in its address's share, how many requests it may still carry,
// and the times its current wait ends. Used by one thread at a time; handed over through the
// pool's queues.
#pragma once

#include "server/AddressSlots.h"
#include "server/ConnectionLimits.h"
#include "server/ConnectionStream.h"

#include <chrono>
#include <cstddef>
#include <string>

namespace server {

class ClientConnection {
public:
  using Clock = std::chrono::steady_clock;

  // Takes `sock` (made non-blocking under TLS), `ssl` (may be null) and the place its client
  // `address` was given in `slots` (Within or Over), which it releases when it closes.
  ClientConnection(socket_t sock, SSL* ssl, const ConnectionLimits& limits, AddressSlots& slots, std::string address,
                   bool withinShare);
  // The client address of a connected socket, as text; empty when it cannot be read.
  static std::string peerAddress(socket_t sock);
  ~ClientConnection();
  ClientConnection(const ClientConnection&) = delete;
  ClientConnection& operator=(const ClientConnection&) = delete;

  socket_t socket() const { return sock_; }
  SSL* ssl() const { return ssl_; }
  ConnectionStream& stream() { return stream_; }
  const std::string& address() const { return address_; }

  bool withinShare = false;       // within its address's share: full deadline and keep-alive
  bool handshaken = false;        // the TLS handshake is done (always, on a plain connection)
  bool handshakeSending = false;  // the handshake waits for the socket to take what it sends
  bool requestStarted = false;    // bytes of a request have arrived; `deadline` runs
  bool cleanEnd = false;          // closes with a TLS close notice (not after a failure)
  // What follows an answer once all of it has left.
  enum class AfterAnswer { Next, Close, Drain };
  bool flushing = false;  // an answer is still leaving: parked until the socket takes more
  AfterAnswer afterAnswer = AfterAnswer::Next;
  Clock::time_point writeEnd;   // when the wait for the socket to take more ends (write time-out)
  Clock::time_point answerEnd;  // when the answer under way must have left whole, however it trickles
  std::chrono::seconds answerDeadline{0};
  bool draining = false;      // refused: what the client still sends is dropped until drainEnd
  std::size_t drainLeft = 0;  // bytes still to drop before closing anyway
  Clock::time_point drainEnd;
  std::size_t requestsLeft = 0;
  std::chrono::seconds requestDeadline{0};
  Clock::time_point idleEnd;   // when waiting for a next request's first byte ends
  Clock::time_point deadline;  // when the handshake or the request under way must be done
  Clock::time_point stallEnd;  // when the wait for a next byte of either ends (read time-out)
  Clock::time_point wakeBy;    // while parked: when to look at it even if nothing arrives
  bool watched = false;        // in the pool's epoll set (from its first park until closed)

  // Whether its wait is for the socket to take more (else for bytes or the client's close).
  bool waitsToSend() const { return flushing || handshakeSending; }

private:
  socket_t sock_;
  SSL* ssl_;
  AddressSlots& slots_;
  std::string address_;
  ConnectionStream stream_;
};

}  // namespace server
