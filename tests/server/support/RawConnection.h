// A TCP connection to a loopback server from a chosen loopback source address, for requests the
// HTTP client library would never send (trickled bytes, huge announced bodies). Closes on scope end.
#pragma once

#include <chrono>
#include <string>

namespace servertest {

class RawConnection {
public:
  RawConnection(const std::string& source, const std::string& host, int port);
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

private:
  int fd_ = -1;
  std::string pending_;
};

} // namespace servertest
