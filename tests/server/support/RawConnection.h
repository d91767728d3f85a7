// A TCP connection to a loopback server from a chosen loopback source address, for requests the
// HTTP client library would never send (trickled bytes, huge announced bodies). Closes on scope end.
#pragma once

#include <chrono>
#include <string>

namespace servertest {

class RawConnection {
public:
  // A `receiveBuffer` above zero sets the socket's receive buffer before connecting, so that
  // little of what the server sends fits in it while the test does not read.
  RawConnection(const std::string& source, const std::string& host, int port, int receiveBuffer = 0);
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool connected() const { return fd_ >= 0; }
  // False once the peer has closed or reset the connection.
  bool send(const std::string& bytes);
  // Everything the server sends until it closes or `limit` passes; `closed` says which ended it.
  std::string readUntilClosed(std::chrono::seconds limit, bool& closed);
  // One whole HTTP answer (head and the body its Content-Length announces), for connections kept
  // alive; empty when it does not arrive whole within `limit`. Bytes after it are kept for the next.
  std::string readReply(std::chrono::seconds limit);
  // Reads and drops up to `most` bytes, waiting up to `wait` for the first; the count taken.
  // `closed` says whether the server closed or reset the connection.
  std::size_t drop(std::size_t most, std::chrono::milliseconds wait, bool& closed);

private:
  int fd_ = -1;
  std::string pending_;
};

}  // namespace servertest
