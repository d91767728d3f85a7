// ConnectionPool: the worker threads and the poller of one listening socket. A connection is only
// on a worker while it has something to do: bytes to gather, a request to answer, or a short
// linger for the next one. Otherwise it is parked: one poller thread watches every parked
// connection (epoll) and hands it back to the workers once bytes arrive, the peer hangs up, or its
// wait ends (keep-alive time-out, request deadline); one whose answer or TLS handshake the client
// takes slowly waits there until its socket takes more. Idle and slow connections thus hold no
// worker.
// Caps the connections open at once; stopping closes the parked ones at once. Owns the threads
// and every connection it was given.
#pragma once

#include "server/ClientConnection.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace server {

class ConnectionPool {
public:
  using Clock = std::chrono::steady_clock;
  // Runs on a worker: does what the connection allows now. True parks it until its `wakeBy`
  // (or until bytes arrive), false closes it.
  using Work = std::function<bool(ClientConnection&)>;

  ConnectionPool(std::size_t workers, std::size_t maxConnections, Work work);
  ~ConnectionPool();
  ConnectionPool(const ConnectionPool&) = delete;
  ConnectionPool& operator=(const ConnectionPool&) = delete;

  // Starts the threads (nothing when running). False when the poller cannot be set up.
  bool start();
  // Closes the parked connections, lets the workers finish what they hold, joins the threads.
  void stop();
  // Takes a new connection: handed to a worker once it has bytes. Closed at once when the pool is
  // full or not running, or when it is beyond its address's share and half the pool is open.
  void admit(std::unique_ptr<ClientConnection> connection);
  // Whether a new connection would be taken now (admit checks again).
  bool admits(bool withinShare) const;
  // Connections open now, parked or on a worker.
  std::size_t openConnections() const { return open_; }
  std::size_t parkedConnections() const;
  // Whether connections wait for a worker now (a worker then hands its quiet one to the poller
  // at once instead of lingering with it).
  bool workWaiting() const { return waiting_ > 0; }

private:
  using Timer = std::pair<Clock::time_point, socket_t>;
  struct Parked {
    std::unique_ptr<ClientConnection> connection;  // empty: the descriptor is not parked
    Clock::time_point wakeBy;
  };

  void workerLoop();
  void pollLoop();
  // Puts the socket in the epoll set for its next wait (outside the lock: the connection is the
  // caller's until it is parked). False when the poller cannot watch it.
  bool arm(ClientConnection& connection);
  // Parks an armed connection, or queues it at once when its socket had an event while it was
  // on a worker; Earliest when its wait ends before the poller's does. Leaves the connection
  // with the caller (to close) when the pool is stopping. The lock is held.
  enum class Parking { Parked, Earliest, Queued, Stopping };
  Parking parkLocked(std::unique_ptr<ClientConnection>& connection);
  void park(std::unique_ptr<ClientConnection> connection);
  // Moves a parked connection to the work queue; the lock is held.
  void wakeLocked(socket_t sock);
  void signalPoller();
  void close(std::unique_ptr<ClientConnection> connection);

  const std::size_t workerCount_;
  const std::size_t maxConnections_;
  const Work work_;

  mutable std::mutex mutex_;
  std::condition_variable workReady_;
  std::deque<std::unique_ptr<ClientConnection>> queue_;
  // Indexed by socket descriptor: a slot for each, so parking and waking allocate nothing.
  std::vector<Parked> parked_;
  std::size_t parkedCount_ = 0;
  // Sockets that had an event while their connection was on a worker (a wait it missed).
  std::vector<char> missed_;
  std::set<Timer> timers_;
  // When the poller's current wait ends: only a park that must be woken before it signals.
  Clock::time_point sleepUntil_;
  std::vector<std::set<Timer>::node_type> spareTimers_;  // taken from woken ones, reused by parks
  bool running_ = false;
  int epoll_ = -1;
  int wakeup_ = -1;  // eventfd: a wait that ends before the poller's, or stop
  std::atomic<std::size_t> open_{0};
  std::atomic<std::size_t> waiting_{0};  // queue_.size(), read without the lock
  std::vector<std::thread> workers_;
  std::thread poller_;
};

}  // namespace server
