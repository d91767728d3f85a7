// ConnectionStream: one accepted connection as the HTTP library reads and writes it, plain or
// over TLS. Unlike the library's own stream, whose read time-out restarts with every byte, it
// holds each request to a whole deadline and a byte budget, so a client sending a byte every few
// seconds, or headers without end, is cut off after a fixed time and a fixed amount of memory.
// Bytes can also be gathered ahead without waiting (fill), so a request is read by a worker only
// once it has arrived; reads take buffered bytes first. No read or write blocks on its own: a
// plain connection's socket stays blocking but every call passes MSG_DONTWAIT, a TLS one's socket
// is non-blocking; every wait is a poll bounded by the read or write time-out and by the deadline,
// except a worker's linger for a plain connection's next bytes, which is one receive bounded by
// the socket's receive time-out (set to the linger), so that the wait and the read are one call.
// Owns neither the socket nor the TLS session.
#pragma once

#include <httplib.h>

#include <openssl/ssl.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace server {

class ConnectionStream : public httplib::Stream {
public:
  using Clock = std::chrono::steady_clock;
  enum class Handshake { Done, WantRead, WantWrite, Failed };

  // On a plain connection a `linger` above zero becomes the socket's receive time-out.
  ConnectionStream(socket_t sock, SSL* ssl, int readTimeoutSeconds, int writeTimeoutSeconds,
                   std::chrono::milliseconds linger);

  // Starts a new request: reads must be done by `deadline` and may take `byteBudget` bytes.
  void beginRequest(Clock::time_point deadline, std::size_t byteBudget);
  // Whether the last read failed because the deadline passed or the budget ran out.
  bool overran() const { return overran_; }
  // Takes the TLS handshake as far as it goes without waiting for the client: WantRead when it
  // waits for the client's next bytes, WantWrite when the socket takes no more of what the server
  // sends. Done at once on a plain connection.
  Handshake handshakeStep();
  // Buffers what has arrived, without waiting, keeping at most `cap` unread bytes. False once the
  // client has closed its side or the connection failed.
  bool fill(std::size_t cap);
  // The bytes buffered and not read yet.
  std::string_view buffered() const { return std::string_view(buffer_).substr(begin_); }
  void dropBuffered() {
    buffer_.clear();
    begin_ = 0;
  }
  // Waits until `until` for more bytes to arrive than are buffered (true when some may be there).
  // On a plain connection a wait about as long as the linger reads what arrives (keeping at most
  // `cap` unread bytes), and the next fill() then takes it without another call.
  bool waitForBytes(Clock::time_point until, std::size_t cap);
  // Writes never wait for the client: they are gathered here (sent early once a large answer
  // has gathered enough) and sent by flush() (false once the connection failed); what the socket
  // does not take at once stays for a later flush, when the socket can take more.
  bool flush();
  bool hasOutput() const { return outBegin_ < out_.size(); }
  std::size_t pendingOutput() const { return out_.size() - outBegin_; }

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* ptr, size_t size) override;
  ssize_t write(const char* ptr, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return sock_; }

private:
  // Gathered output beyond which a write starts sending without waiting for flush().
  static constexpr std::size_t kGatherBytes = 64 * 1024;

  // Polls for `events` until `timeout` or the deadline, whichever is first.
  bool waitFor(short events, std::chrono::milliseconds timeout, bool boundedByDeadline) const;
  // One read from the connection into `ptr`: > 0 bytes, 0 closed, -1 failed; `wait` says whether
  // to wait (read time-out, deadline) for bytes or to answer -2 when none are there yet.
  ssize_t readSome(char* ptr, size_t size, bool wait);
  void append(const char* bytes, std::size_t size);
  // Sends as much as the socket takes now; sets failed_ on an error.
  std::size_t sendSome(const char* bytes, std::size_t size);

  socket_t sock_;
  SSL* ssl_;
  std::chrono::milliseconds readTimeout_;
  std::chrono::milliseconds writeTimeout_;
  Clock::time_point deadline_ = Clock::time_point::max();
  std::size_t budget_ = 0;
  bool overran_ = false;
  std::chrono::milliseconds receiveWait_{0};  // the plain socket's receive time-out (0: none set)
  std::string buffer_;
  std::size_t begin_ = 0;
  bool waitFilled_ = false;  // the last wait read everything the socket held
  std::string out_;
  std::size_t outBegin_ = 0;
  bool failed_ = false;
  mutable bool remoteKnown_ = false;
  mutable bool localKnown_ = false;
  mutable std::string remoteIp_;
  mutable std::string localIp_;
  mutable int remotePort_ = 0;
  mutable int localPort_ = 0;
};

}  // namespace server
