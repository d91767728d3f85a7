// GuardedServer: the HTTP library's server (plain, or TLS when Base is the library's SSL server)
// with its connection loop replaced. Connections live in a ConnectionPool: a worker takes one only
// when it has bytes to read, gathers the request without waiting on the client and answers it once
// it has arrived whole, and leaves what the client does not take at once of the answer to be sent
// later; in between, idle and slow connections are parked with the pool's poller, so neither
// kept-alive clients nor a crowd sending (or reading) a byte every few seconds hold the workers.
// Every request is held to a whole deadline and a byte budget (ConnectionStream), one client
// address gets a share of connections with full keep-alive, the connections open at once are
// capped, and a connection whose request was refused before its body was read is closed after
// draining what the client already sent, so the refusal reaches it. Every answer after which the
// server will close the connection says "Connection: close", so that a client never sends its next
// request into a connection the server has decided to close; for that the server takes the
// library's post-routing handler for itself (set no other).
#pragma once

#include "server/AcceptQueue.h"
#include "server/AddressSlots.h"
#include "server/ClientConnection.h"
#include "server/ConnectionLimits.h"
#include "server/ConnectionPool.h"
#include "server/ConnectionStream.h"

#include <httplib.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace server {

// Marks the request being handled on this thread so that its connection closes after the
// answer (called from a handler that refuses a request before its body is read).
void closeConnectionAfterReply();

// Called just before an answer's head is written: when the connection will close after this
// answer (the server is stopping, the request was cut, refused or could not be read, or it is the
// connection's last),
// the head says "Connection: close" instead of offering keep-alive.
void settleAnswerHead(httplib::Response& res, bool stopping);

// Logs a connection closed at accept: over its address's ceiling, or the server too full for it.
void logRefusedConnection(const std::string& address, bool overAddressCeiling);

// Runs one request on the stream; says whether the connection may carry another.
using ServeOne = std::function<bool(ConnectionStream&, bool last)>;

// A worker's turn with a connection: finishes the TLS handshake, sends the rest of an answer,
// gathers bytes, answers every request that has arrived whole and lingers briefly for the next
// (unless `othersWaiting`, when other connections need the worker). True parks the connection
// until its `wakeBy` (or until it can go on), false closes it.
bool serveReady(ClientConnection& connection, const ConnectionLimits& limits, const std::function<bool()>& running,
                const std::function<bool()>& othersWaiting, const ServeOne& serveOne);

template <typename Base>
class GuardedServer : public Base {
public:
  template <typename... Args>
  explicit GuardedServer(ConnectionLimits limits, Args&&... args)
      : Base(std::forward<Args>(args)...),
        limits_(limits),
        slots_(limits.connectionsPerAddress, std::max(limits.maxConnectionsPerAddress, limits.connectionsPerAddress)),
        pool_(limits.workerThreads, limits.maxConnections, [this](ClientConnection& connection) {
          return serveReady(
              connection, limits_, [this] { return this->svr_sock_ != INVALID_SOCKET; },
              [this] { return pool_.workWaiting(); },
              [this](ConnectionStream& stream, bool last) {
                bool closed = false;
                const bool ok = this->process_request(stream, last, closed, [](httplib::Request&) {});
                return ok && !closed;
              });
        }) {
    this->set_post_routing_handler([this](const httplib::Request&, httplib::Response& res) {
      settleAnswerHead(res, this->svr_sock_ == INVALID_SOCKET);
    });
    this->new_task_queue = [this] { return new AcceptQueue(pool_); };
  }
  ~GuardedServer() override { pool_.stop(); }

  // The library listens with a backlog of five: clients reconnecting together (after their
  // keep-alive count) would overflow it and wait out a second or more for the SYN to be
  // repeated. Call after binding and before the accept loop starts, on the thread that may
  // stop the server: the socket is then never used by one thread while another closes it.
  void deepenBacklog() {
    const socket_t sock = this->svr_sock_;
    if (sock != INVALID_SOCKET) ::listen(sock, SOMAXCONN);
  }

  std::size_t openConnections() const { return pool_.openConnections(); }
  std::size_t parkedConnections() const { return pool_.parkedConnections(); }

private:
  bool process_and_close_socket(socket_t sock) override {
    // Normally started by the accept loop's queue; a queue set by the caller leaves it to here.
    pool_.start();
    // A connection that will not be kept is closed before anything is made for it: no TLS
    // session, no place in the pool, no wait.
    std::string address = ClientConnection::peerAddress(sock);
    const AddressSlots::Place place = slots_.acquire(address);
    const bool within = place == AddressSlots::Place::Within;
    if (place == AddressSlots::Place::Refused || !pool_.admits(within)) {
      logRefusedConnection(address, place == AddressSlots::Place::Refused);
      if (place != AddressSlots::Place::Refused) slots_.release(address);
      ::close(sock);
      return false;
    }
    SSL* ssl = nullptr;
    if constexpr (std::is_base_of_v<httplib::SSLServer, Base>) {
      ssl = SSL_new(this->ssl_context());
      if (!ssl || SSL_set_fd(ssl, sock) != 1) {
        if (ssl) SSL_free(ssl);
        slots_.release(address);
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return false;
      }
    }
    pool_.admit(std::make_unique<ClientConnection>(sock, ssl, limits_, slots_, std::move(address), within));
    return true;
  }

  ConnectionLimits limits_;
  AddressSlots slots_;
  ConnectionPool pool_;
};

}  // namespace server
