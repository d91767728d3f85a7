#include "server/ConnectionPool.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace server {

ConnectionPool::ConnectionPool(std::size_t workers, std::size_t maxConnections, Work work)
    : workerCount_(std::max<std::size_t>(workers, 1)), maxConnections_(maxConnections), work_(std::move(work)) {}

ConnectionPool::~ConnectionPool() { stop(); }

bool ConnectionPool::start() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (running_) return true;
  epoll_ = epoll_create1(EPOLL_CLOEXEC);
  wakeup_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = wakeup_;
  if (epoll_ < 0 || wakeup_ < 0 || epoll_ctl(epoll_, EPOLL_CTL_ADD, wakeup_, &event) != 0) {
    if (epoll_ >= 0) ::close(epoll_);
    if (wakeup_ >= 0) ::close(wakeup_);
    epoll_ = wakeup_ = -1;
    return false;
  }
  running_ = true;
  for (std::size_t k = 0; k < workerCount_; ++k) workers_.emplace_back([this] { workerLoop(); });
  poller_ = std::thread([this] { pollLoop(); });
  return true;
}

void ConnectionPool::stop() {
  std::vector<std::unique_ptr<ClientConnection>> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!running_) return;
    running_ = false;
    for (auto& [sock, parked] : parked_) dropped.push_back(std::move(parked.connection));
    parked_.clear();
    timers_.clear();
    for (auto& connection : queue_) dropped.push_back(std::move(connection));
    queue_.clear();
    waiting_ = 0;
  }
  workReady_.notify_all();
  const std::uint64_t one = 1;
  if (::write(wakeup_, &one, sizeof one) < 0) {
    // The poller also sees the stop at its next wake; nothing else to do.
  }
  // Idle connections get a proper TLS close; one caught inside a request just closes.
  for (auto& connection : dropped) {
    connection->cleanEnd = !connection->requestStarted;
    close(std::move(connection));
  }
  if (poller_.joinable()) poller_.join();
  for (auto& worker : workers_) worker.join();
  workers_.clear();
  ::close(epoll_);
  ::close(wakeup_);
  epoll_ = wakeup_ = -1;
}

void ConnectionPool::admit(std::unique_ptr<ClientConnection> connection) {
  if (!connection) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!running_ || open_ >= maxConnections_) {
      // Not counted yet: destroying it closes the socket.
      connection.reset();
      return;
    }
    ++open_;
  }
  park(std::move(connection));
}

std::size_t ConnectionPool::parkedConnections() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return parked_.size();
}

void ConnectionPool::close(std::unique_ptr<ClientConnection> connection) {
  connection.reset();
  --open_;
}

void ConnectionPool::park(std::unique_ptr<ClientConnection> connection) {
  const socket_t sock = connection->socket();
  const Timer timer{connection->wakeBy, sock};
  bool earliest = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (running_) {
      epoll_event event{};
      // A connection whose answer or handshake is still leaving waits to send (a client's half
      // close would only wake it again and again); every other one waits to read or for the
      // client to close.
      // The socket stays in the epoll set from its first park until it is closed: one shot per
      // park, so its first event disarms it and a wake costs no call to take it out again.
      event.events = (connection->waitsToSend() ? EPOLLOUT : EPOLLIN | EPOLLRDHUP) | EPOLLONESHOT;
      event.data.fd = sock;
      const bool armed = connection->watched ? epoll_ctl(epoll_, EPOLL_CTL_MOD, sock, &event) == 0
                                             : epoll_ctl(epoll_, EPOLL_CTL_ADD, sock, &event) == 0;
      if (armed) {
        connection->watched = true;
        earliest = timers_.empty() || timer < *timers_.begin();
        timers_.insert(timer);
        parked_.emplace(sock, Parked{std::move(connection), timer.first});
      }
    }
  }
  if (connection) {
    close(std::move(connection));
    return;
  }
  // The poller sleeps until the earliest wait ends; a new earliest one must wake it.
  if (earliest) {
    const std::uint64_t one = 1;
    if (::write(wakeup_, &one, sizeof one) < 0) {
      // A full counter already wakes the poller.
    }
  }
}

void ConnectionPool::wakeLocked(socket_t sock) {
  const auto found = parked_.find(sock);
  // An event for a socket not parked (woken by its timer, still armed) is dropped: it fired once
  // and is disarmed until the next park.
  if (found == parked_.end()) return;
  timers_.erase(Timer{found->second.wakeBy, sock});
  queue_.push_back(std::move(found->second.connection));
  waiting_ = queue_.size();
  parked_.erase(found);
}

void ConnectionPool::pollLoop() {
  epoll_event events[64];
  for (;;) {
    int timeout = -1;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!running_) return;
      if (!timers_.empty()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(timers_.begin()->first - Clock::now());
        timeout = static_cast<int>(std::clamp<long long>(left.count(), 0, 60 * 1000));
      }
    }
    int count = epoll_wait(epoll_, events, 64, timeout);
    if (count < 0) {
      // Not expected on a valid epoll descriptor; the loop goes on so that the waits of parked
      // connections still end.
      if (errno != EINTR) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      count = 0;
    }
    std::size_t woken = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!running_) return;
      for (int k = 0; k < count; ++k) {
        const socket_t sock = events[k].data.fd;
        if (sock == wakeup_) {
          std::uint64_t value = 0;
          if (::read(wakeup_, &value, sizeof value) < 0) {
            // Already drained by an earlier pass.
          }
          continue;
        }
        const std::size_t before = queue_.size();
        wakeLocked(sock);
        woken += queue_.size() - before;
      }
      const auto now = Clock::now();
      while (!timers_.empty() && timers_.begin()->first <= now) {
        wakeLocked(timers_.begin()->second);
        ++woken;
      }
    }
    if (woken == 1) workReady_.notify_one();
    else if (woken > 1) workReady_.notify_all();
  }
}

void ConnectionPool::workerLoop() {
  for (;;) {
    std::unique_ptr<ClientConnection> connection;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      workReady_.wait(lock, [this] { return !queue_.empty() || !running_; });
      if (!running_) return;
      connection = std::move(queue_.front());
      queue_.pop_front();
      waiting_ = queue_.size();
    }
    bool keep = false;
    try {
      keep = work_(*connection);
    } catch (...) {
      keep = false;
    }
    if (keep) park(std::move(connection));
    else close(std::move(connection));
  }
}

} // namespace server
