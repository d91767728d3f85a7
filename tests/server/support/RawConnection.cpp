/*
 * A plain blocking TCP client for tests that need control over the source address, the receive
 * buffer and how fast a reply is read. Bytes received beyond one reply wait in pending_, which the
 * three reading methods use up before they touch the socket, so they can be mixed on one
 * connection. A failed connect leaves fd_ at -1, and later calls then send and receive nothing.
 */
#include "server/support/RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace servertest {

namespace {

sockaddr_in addressOf(const std::string& ip, int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, ip.c_str(), &address.sin_addr);
  return address;
}

}  // namespace

RawConnection::RawConnection(const std::string& source, const std::string& host, int port, int receiveBuffer) {
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd_ < 0) return;
  // Set before connecting, because TCP agrees on window scaling during the handshake.
  if (receiveBuffer > 0) setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  // Port 0 lets the kernel choose the local port; binding matters for the address, which is the
  // one the server sees.
  const sockaddr_in from = addressOf(source, 0);
  const sockaddr_in to = addressOf(host, port);
  if (::bind(fd_, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0 ||
      ::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

RawConnection::~RawConnection() {
  if (fd_ >= 0) ::close(fd_);
}

bool RawConnection::send(const std::string& bytes) {
  if (fd_ < 0) return false;
  // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
  // would end the test process. A partial send counts as failure.
  return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

std::string RawConnection::readUntilClosed(std::chrono::seconds limit, bool& closed) {
  closed = false;
  std::string text = std::move(pending_);
  pending_.clear();
  // One deadline for the whole call, so a peer that sends a byte now and then can't extend it.
  // When it passes, the text so far is returned with `closed` false.
  const auto end = std::chrono::steady_clock::now() + limit;
  while (fd_ >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[4096];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    // A receive error such as a reset counts as closed too.
    if (n <= 0) {
      closed = true;
      break;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

std::string RawConnection::readReply(std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const std::size_t headEnd = pending_.find("\r\n\r\n");
    if (headEnd != std::string::npos) {
      std::size_t body = 0;
      const std::size_t at = pending_.find("Content-Length: ");
      // 16 is the length of "Content-Length: ". A match after the head belongs to a body and is
      // ignored; without the header the body counts as empty.
      if (at != std::string::npos && at < headEnd) body = std::stoul(pending_.substr(at + 16, 20));
      // With headEnd at 60 and a 5-byte body the reply is complete at 69 bytes; anything after
      // that stays for the next call.
      if (pending_.size() >= headEnd + 4 + body) {
        std::string reply = pending_.substr(0, headEnd + 4 + body);
        pending_.erase(0, reply.size());
        return reply;
      }
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (fd_ < 0 || left.count() <= 0) return {};
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return {};
    char buffer[4096];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) return {};
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
}

// Discards up to `most` bytes, waiting once at most for data and then taking only what has already
// arrived. This lets a test play a slow reader.
std::size_t RawConnection::drop(std::size_t most, std::chrono::milliseconds wait, bool& closed) {
  closed = false;
  std::size_t taken = std::min(most, pending_.size());
  pending_.erase(0, taken);
  if (fd_ < 0 || taken == most) return taken;
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0) return taken;
  char buffer[64 * 1024];
  while (taken < most) {
    const ssize_t n = ::recv(fd_, buffer, std::min(sizeof buffer, most - taken), MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
      closed = true;
      break;
    }
    // Nothing more to read for now, or an interrupted call: the connection is still open, so
    // `closed` stays false.
    if (n < 0) break;
    taken += static_cast<std::size_t>(n);
  }
  return taken;
}

}  // namespace servertest
