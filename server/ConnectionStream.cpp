#include "server/ConnectionStream.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace server {

namespace {

void addressOf(const sockaddr_storage& address, std::string& ip, int& port) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
    inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
    port = ntohs(v4->sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
    inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
    port = ntohs(v6->sin6_port);
  }
  ip = text;
}

}  // namespace

ConnectionStream::ConnectionStream(socket_t sock, SSL* ssl, int readTimeoutSeconds, int writeTimeoutSeconds,
                                   std::chrono::milliseconds linger)
    : sock_(sock),
      ssl_(ssl),
      readTimeout_(std::chrono::seconds(readTimeoutSeconds)),
      writeTimeout_(std::chrono::seconds(writeTimeoutSeconds)) {
  // A write the socket would not take is repeated later from the kept copy, in parts.
  if (ssl_) SSL_set_mode(ssl_, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  if (!ssl_ && linger.count() > 0) {
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(linger).count();
    const timeval wait{static_cast<time_t>(micros / 1000000), static_cast<suseconds_t>(micros % 1000000)};
    if (setsockopt(sock_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait) == 0) receiveWait_ = linger;
  }
}

void ConnectionStream::beginRequest(Clock::time_point deadline, std::size_t byteBudget) {
  deadline_ = deadline;
  budget_ = byteBudget;
  overran_ = false;
}

bool ConnectionStream::waitFor(short events, std::chrono::milliseconds timeout, bool boundedByDeadline) const {
  for (;;) {
    auto wait = timeout;
    if (boundedByDeadline) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
      if (left.count() <= 0) return false;
      wait = std::min(wait, left + std::chrono::milliseconds(1));
    }
    pollfd fd{sock_, events, 0};
    const int ready = ::poll(&fd, 1, static_cast<int>(wait.count()));
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (errno != EINTR) return false;
  }
}

bool ConnectionStream::waitForBytes(Clock::time_point until, std::size_t cap) {
  if (ssl_ && SSL_pending(ssl_) > 0) return true;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
  if (left.count() <= 0) return false;
  // A wait much shorter than the socket's receive time-out is a poll: the receive would overrun it.
  if (ssl_ || receiveWait_.count() == 0 || left * 2 < receiveWait_) return waitFor(POLLIN, left, false);
  const std::size_t unread = buffer_.size() - begin_;
  if (unread >= cap) return true;
  char chunk[4096];
  const std::size_t want = std::min(sizeof chunk, cap - unread);
  const ssize_t n = ::recv(sock_, chunk, want, 0);
  if (n > 0) {
    append(chunk, static_cast<std::size_t>(n));
    waitFilled_ = static_cast<std::size_t>(n) < want;
    return true;
  }
  // Closed (the next fill sees it again), or interrupted: look.
  if (n == 0 || errno == EINTR) return true;
  if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
  // The kernel counts the receive time-out in timer ticks, so it may end well before `until`:
  // the rest of the wait is a poll.
  const auto rest = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
  return rest.count() > 0 && waitFor(POLLIN, rest, false);
}

ConnectionStream::Handshake ConnectionStream::handshakeStep() {
  if (!ssl_) return Handshake::Done;
  const int done = SSL_accept(ssl_);
  if (done == 1) return Handshake::Done;
  switch (SSL_get_error(ssl_, done)) {
    case SSL_ERROR_WANT_READ:
      return Handshake::WantRead;
    case SSL_ERROR_WANT_WRITE:
      return Handshake::WantWrite;
    default:
      return Handshake::Failed;
  }
}

bool ConnectionStream::is_readable() const {
  if (begin_ < buffer_.size() || (ssl_ && SSL_pending(ssl_) > 0)) return true;
  return waitFor(POLLIN, readTimeout_, true);
}

bool ConnectionStream::is_writable() const {
  return !failed_;
}

ssize_t ConnectionStream::readSome(char* ptr, size_t size, bool wait) {
  constexpr ssize_t kNothingYet = -2;
  waitFilled_ = false;
  for (;;) {
    if (wait && Clock::now() >= deadline_) return -1;
    if (ssl_) {
      const int n = SSL_read(ssl_, ptr, static_cast<int>(std::min<size_t>(size, 1 << 30)));
      if (n > 0) return n;
      const int reason = SSL_get_error(ssl_, n);
      if (reason == SSL_ERROR_ZERO_RETURN) return 0;
      if (reason == SSL_ERROR_WANT_READ) {
        if (!wait) return kNothingYet;
        if (!waitFor(POLLIN, readTimeout_, true)) return -1;
      } else if (reason == SSL_ERROR_WANT_WRITE) {
        if (!waitFor(POLLOUT, writeTimeout_, wait)) return -1;
      } else {
        return -1;
      }
      continue;
    }
    const ssize_t n = ::recv(sock_, ptr, size, MSG_DONTWAIT);
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
    if (!wait) return kNothingYet;
    if (!waitFor(POLLIN, readTimeout_, true)) return -1;
  }
}

void ConnectionStream::append(const char* bytes, std::size_t size) {
  if (begin_ == buffer_.size()) {
    buffer_.clear();
    begin_ = 0;
  } else if (begin_ > buffer_.size() / 2) {
    buffer_.erase(0, begin_);
    begin_ = 0;
  }
  buffer_.append(bytes, size);
}

bool ConnectionStream::fill(std::size_t cap) {
  // The wait just before took all there was.
  if (waitFilled_) {
    waitFilled_ = false;
    return true;
  }
  char chunk[4096];
  for (;;) {
    const std::size_t unread = buffer_.size() - begin_;
    if (unread >= cap) return true;
    const std::size_t want = std::min(sizeof chunk, cap - unread);
    const ssize_t n = readSome(chunk, want, false);
    if (n == -2) return true;
    if (n <= 0) return false;
    append(chunk, static_cast<std::size_t>(n));
    // A short plain read took everything the socket held; TLS may still hold decrypted bytes.
    if (!ssl_ && static_cast<std::size_t>(n) < want) return true;
  }
}

ssize_t ConnectionStream::read(char* ptr, size_t size) {
  // The library reads request lines and headers a byte at a time: those come from the buffer.
  if (size == 1 && begin_ < buffer_.size() && budget_ > 0) {
    *ptr = buffer_[begin_++];
    --budget_;
    return 1;
  }
  if (size == 0) return 0;
  if (budget_ == 0) {
    overran_ = true;
    return -1;
  }
  if (begin_ == buffer_.size()) {
    // The client may be waiting for what was written so far (an interim answer) before it sends.
    if (hasOutput() && !flush()) return -1;
    if (Clock::now() >= deadline_) {
      overran_ = true;
      return -1;
    }
    char chunk[4096];
    const ssize_t n = readSome(chunk, std::min(sizeof chunk, budget_), true);
    if (n <= 0) {
      overran_ = n < 0 && Clock::now() >= deadline_;
      return n < 0 ? -1 : 0;
    }
    append(chunk, static_cast<std::size_t>(n));
  }
  const std::size_t n = std::min({size, buffer_.size() - begin_, budget_});
  std::memcpy(ptr, buffer_.data() + begin_, n);
  begin_ += n;
  budget_ -= n;
  return static_cast<ssize_t>(n);
}

std::size_t ConnectionStream::sendSome(const char* bytes, std::size_t size) {
  std::size_t sent = 0;
  while (sent < size && !failed_) {
    if (ssl_) {
      const int n = SSL_write(ssl_, bytes + sent, static_cast<int>(std::min<size_t>(size - sent, 1 << 30)));
      if (n > 0) {
        sent += static_cast<std::size_t>(n);
        continue;
      }
      const int reason = SSL_get_error(ssl_, n);
      if (reason == SSL_ERROR_WANT_WRITE || reason == SSL_ERROR_WANT_READ) break;
      failed_ = true;
      break;
    }
    const ssize_t n = ::send(sock_, bytes + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n >= 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) failed_ = true;
    break;
  }
  return sent;
}

ssize_t ConnectionStream::write(const char* ptr, size_t size) {
  if (failed_) return -1;
  // An answer is written in pieces (status line and headers, then the body): they are gathered
  // and leave together at the next flush, one send for a small answer instead of one per piece.
  // A large answer starts leaving once enough of it is gathered.
  if (!hasOutput()) {
    out_.clear();
    outBegin_ = 0;
  }
  out_.append(ptr, size);
  if (pendingOutput() >= kGatherBytes) {
    outBegin_ += sendSome(out_.data() + outBegin_, out_.size() - outBegin_);
    if (failed_) return -1;
  }
  return static_cast<ssize_t>(size);
}

bool ConnectionStream::flush() {
  while (hasOutput() && !failed_) {
    const std::size_t sent = sendSome(out_.data() + outBegin_, out_.size() - outBegin_);
    if (sent == 0) break;
    outBegin_ += sent;
  }
  if (!hasOutput()) {
    out_.clear();
    outBegin_ = 0;
  }
  return !failed_;
}

// The library asks for both addresses with every request; they are looked up once per connection.
void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  if (!remoteKnown_) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getpeername(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      addressOf(address, remoteIp_, remotePort_);
    remoteKnown_ = true;
  }
  ip = remoteIp_;
  port = remotePort_;
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
  if (!localKnown_) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      addressOf(address, localIp_, localPort_);
    localKnown_ = true;
  }
  ip = localIp_;
  port = localPort_;
}

}  // namespace server
