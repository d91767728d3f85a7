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

ConnectionPool::~ConnectionPool() {
  stop();
}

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
    for (auto& slot : parked_) {
      if (slot.connection) dropped.push_back(std::move(slot.connection));
    }
    parked_.clear();
    parkedCount_ = 0;
    missed_.clear();
    timers_.clear();
    spareTimers_.clear();
    for (auto& connection : queue_) dropped.push_back(std::move(connection));
    queue_.clear();
    waiting_ = 0;
  }
  workReady_.notify_all();
  signalPoller();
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
    if (!running_ || !admits(connection->withinShare)) {
      // Not counted yet: destroying it closes the socket.
      connection.reset();
      return;
    }
    ++open_;
  }
  park(std::move(connection));
}

bool ConnectionPool::admits(bool withinShare) const {
  return open_ < (withinShare ? maxConnections_ : maxConnections_ / 2);
}

std::size_t ConnectionPool::parkedConnections() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return parkedCount_;
}

void ConnectionPool::close(std::unique_ptr<ClientConnection> connection) {
  connection.reset();
  --open_;
}

void ConnectionPool::signalPoller() {
  const std::uint64_t one = 1;
  if (::write(wakeup_, &one, sizeof one) < 0) {
    // A full counter already wakes the poller.
  }
}

bool ConnectionPool::arm(ClientConnection& connection) {
  epoll_event event{};
  // A connection whose answer or handshake is still leaving waits to send (a client's half
  // close would only wake it again and again); every other one waits to read or for the
  // client to close. The socket stays in the epoll set from its first park until it is closed:
  // one shot per park, so its first event disarms it and a wake costs no call to take it out.
  event.events = (connection.waitsToSend() ? EPOLLOUT : EPOLLIN | EPOLLRDHUP) | EPOLLONESHOT;
  event.data.fd = connection.socket();
  const int op = connection.watched ? EPOLL_CTL_MOD : EPOLL_CTL_ADD;
  if (epoll_ctl(epoll_, op, connection.socket(), &event) != 0) return false;
  connection.watched = true;
  return true;
}

ConnectionPool::Parking ConnectionPool::parkLocked(std::unique_ptr<ClientConnection>& connection) {
  if (!running_) return Parking::Stopping;
  const socket_t sock = connection->socket();
  const auto at = static_cast<std::size_t>(sock);
  // Armed before it got here: an event in between found no parked connection and was noted.
  if (at < missed_.size() && missed_[at]) {
    missed_[at] = 0;
    queue_.push_back(std::move(connection));
    waiting_ = queue_.size();
    return Parking::Queued;
  }
  if (at >= parked_.size()) parked_.resize(at + 1);
  const Timer timer{connection->wakeBy, sock};
  const bool earliest = timer.first < sleepUntil_;
  if (spareTimers_.empty()) {
    timers_.insert(timer);
  } else {
    auto node = std::move(spareTimers_.back());
    spareTimers_.pop_back();
    node.value() = timer;
    timers_.insert(std::move(node));
  }
  parked_[at] = Parked{std::move(connection), timer.first};
  ++parkedCount_;
  return earliest ? Parking::Earliest : Parking::Parked;
}

void ConnectionPool::park(std::unique_ptr<ClientConnection> connection) {
  if (!arm(*connection)) {
    close(std::move(connection));
    return;
  }
  Parking parking;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    parking = parkLocked(connection);
  }
  switch (parking) {
    case Parking::Stopping:
      close(std::move(connection));
      break;
    case Parking::Queued:
      workReady_.notify_one();
      break;
    case Parking::Earliest:
      // The poller sleeps until its wait ends; a park due before that must wake it.
      signalPoller();
      break;
    case Parking::Parked:
      break;
  }
}

void ConnectionPool::wakeLocked(socket_t sock) {
  const auto at = static_cast<std::size_t>(sock);
  if (at >= parked_.size() || !parked_[at].connection) {
    // Its connection is on a worker (woken by its timer while still armed, or armed and not yet
    // parked): the event fired once and is disarmed, so the next park must not wait for it.
    if (at >= missed_.size()) missed_.resize(at + 1, 0);
    missed_[at] = 1;
    return;
  }
  Parked& slot = parked_[at];
  auto node = timers_.extract(Timer{slot.wakeBy, sock});
  if (!node.empty()) spareTimers_.push_back(std::move(node));
  queue_.push_back(std::move(slot.connection));
  waiting_ = queue_.size();
  --parkedCount_;
}

void ConnectionPool::pollLoop() {
  epoll_event events[64];
  for (;;) {
    int timeout = 0;
    {
      // With nothing due sooner the poller still looks once a second, so that a park whose wait
      // ends later than that (an idle connection's, mostly) need not wake it.
      std::lock_guard<std::mutex> lock(mutex_);
      if (!running_) return;
      const auto now = Clock::now();
      auto left = std::chrono::milliseconds(1000);
      if (!timers_.empty())
        left = std::min(left, std::chrono::ceil<std::chrono::milliseconds>(timers_.begin()->first - now));
      timeout = static_cast<int>(std::max<long long>(left.count(), 0));
      sleepUntil_ = now + std::chrono::milliseconds(timeout);
    }
    int count = epoll_wait(epoll_, events, 64, timeout);
    if (count < 0) {
      // Not expected on a valid epoll descriptor; the loop goes on so that the waits of parked
      // connections still end.
      if (errno != EINTR) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      count = 0;
    }
    bool signalled = false;
    std::size_t woken = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!running_) return;
      const std::size_t before = queue_.size();
      for (int k = 0; k < count; ++k) {
        const socket_t sock = events[k].data.fd;
        if (sock == wakeup_)
          signalled = true;
        else
          wakeLocked(sock);
      }
      const auto now = Clock::now();
      while (!timers_.empty() && timers_.begin()->first <= now) wakeLocked(timers_.begin()->second);
      woken = queue_.size() - before;
    }
    if (signalled) {
      std::uint64_t value = 0;
      if (::read(wakeup_, &value, sizeof value) < 0) {
        // Already drained by an earlier pass.
      }
    }
    // One worker per woken connection: waking them all would only have the rest find nothing.
    for (std::size_t k = 0; k < std::min(woken, workerCount_); ++k) workReady_.notify_one();
  }
}

void ConnectionPool::workerLoop() {
  // A connection whose turn is over and which waits again is armed at once and parked under the
  // same lock the worker takes its next connection with.
  std::unique_ptr<ClientConnection> parking;
  for (;;) {
    std::unique_ptr<ClientConnection> next;
    Parking parked = Parking::Parked;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      if (parking) parked = parkLocked(parking);
      if (parked == Parking::Earliest) {
        // The poller sleeps until its wait ends; a park due before that must wake it.
        lock.unlock();
        signalPoller();
        lock.lock();
      }
      if (parked != Parking::Stopping) {
        workReady_.wait(lock, [this] { return !queue_.empty() || !running_; });
        if (running_) {
          next = std::move(queue_.front());
          queue_.pop_front();
          waiting_ = queue_.size();
        }
      }
    }
    if (parking) close(std::move(parking));  // the pool is stopping
    if (!next) return;
    bool keep = false;
    try {
      keep = work_(*next);
    } catch (...) {
      keep = false;
    }
    if (keep && arm(*next))
      parking = std::move(next);
    else
      close(std::move(next));
  }
}

}  // namespace server
