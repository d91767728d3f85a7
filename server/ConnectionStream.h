// ConnectionStream: one accepted connection as the HTTP library reads and writes it, plain or
// over TLS. Unlike the library's own stream, whose read time-out restarts with every byte, it
// holds each request to a whole deadline and a byte budget, so a client sending a byte every few
// seconds, or headers without end, is cut off after a fixed time and a fixed amount of memory.
// The socket is non-blocking; every wait is a poll bounded by the read or write time-out and by
// the deadline. Owns neither the socket nor the TLS session.
#pragma once

#include <httplib.h>

#include <openssl/ssl.h>

#include <chrono>
#include <cstddef>

namespace server {

class ConnectionStream : public httplib::Stream {
public:
  using Clock = std::chrono::steady_clock;

  ConnectionStream(socket_t sock, SSL* ssl, int readTimeoutSeconds, int writeTimeoutSeconds);

  // Starts a new request: reads must be done by `deadline` and may take `byteBudget` bytes.
  void beginRequest(Clock::time_point deadline, std::size_t byteBudget);
  // Whether the last read failed because the deadline passed or the budget ran out.
  bool overran() const { return overran_; }
  // Waits up to `timeout` for the first byte of a next request (true when one is there).
  bool waitForRequest(std::chrono::milliseconds timeout) const;
  // Completes the TLS handshake by `deadline` (nothing to do on a plain connection).
  bool handshake(Clock::time_point deadline);

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* ptr, size_t size) override;
  ssize_t write(const char* ptr, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return sock_; }

private:
  // Polls for `events` until `timeout` or the deadline, whichever is first.
  bool waitFor(short events, std::chrono::milliseconds timeout, bool boundedByDeadline) const;
  ssize_t readSome(char* ptr, size_t size);

  socket_t sock_;
  SSL* ssl_;
  std::chrono::milliseconds readTimeout_;
  std::chrono::milliseconds writeTimeout_;
  Clock::time_point deadline_ = Clock::time_point::max();
  std::size_t budget_ = 0;
  bool overran_ = false;
  char buffer_[4096];
  std::size_t bufferBegin_ = 0, bufferEnd_ = 0;
};

} // namespace server
