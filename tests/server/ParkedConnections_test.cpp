// The guarded server's connection model over loopback: idle kept-alive and silent connections are
// parked with the poller instead of holding workers, slow senders from many addresses neither hold
// the workers nor outlive their deadline, parked TLS connections carry on, the cap on open
// connections holds, stopping closes whatever is parked, and answers and TLS handshakes that
// the client is slow to take wait with the poller, within their deadlines.
#include "server/GuardedServer.h"

#include "server/support/RawConnection.h"
#include "server/support/ScratchDir.h"
#include "server/support/SelfSignedCertificate.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using server::ConnectionLimits;
using server::GuardedServer;
using servertest::RawConnection;

// Waits up to `limit` for `done`; the bound only keeps a broken build from hanging.
bool eventually(const std::function<bool()>& done, std::chrono::seconds limit = 10s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

bool hasStatus(const std::string& answer, int status) {
  return answer.rfind("HTTP/1.1 " + std::to_string(status) + " ", 0) == 0;
}

std::string body(const std::string& answer) {
  const std::size_t at = answer.find("\r\n\r\n");
  return at == std::string::npos ? std::string() : answer.substr(at + 4);
}

// Far more than the socket buffers of both ends hold, in a pattern that shows a lost or moved part.
const std::string& bigAnswer() {
  static const std::string text = [] {
    std::string t;
    for (int k = 0; t.size() < 24 * 1024 * 1024; ++k) t += std::to_string(k) + ",";
    return t;
  }();
  return text;
}

// A TLS client that sends its hello and then reads nothing: the server's part of the handshake,
// with a certificate larger than the socket buffers, cannot leave. finish() then completes the
// handshake and sends one request over it.
class StalledTlsClient {
public:
  StalledTlsClient(const std::string& source, int port) : context_(SSL_CTX_new(TLS_client_method())) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int small = 1;  // the kernel's smallest receive buffer
    setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in from{}, to{};
    from.sin_family = to.sin_family = AF_INET;
    inet_pton(AF_INET, source.c_str(), &from.sin_addr);
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0)
      return;
    SSL_CTX_set_max_cert_list(context_, 1 << 20);
    ssl_ = SSL_new(context_);
    SSL_set_fd(ssl_, fd_);
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL, 0) | O_NONBLOCK);
    const int step = SSL_connect(ssl_);
    helloSent_ = step < 0 && SSL_get_error(ssl_, step) == SSL_ERROR_WANT_READ;
  }
  ~StalledTlsClient() {
    if (ssl_) SSL_free(ssl_);
    SSL_CTX_free(context_);
    if (fd_ >= 0) ::close(fd_);
  }
  StalledTlsClient(const StalledTlsClient&) = delete;
  StalledTlsClient& operator=(const StalledTlsClient&) = delete;

  bool helloSent() const { return helloSent_; }

  // Blocking from here on, each wait at most ten seconds; the answer's head and body, or empty.
  std::string finish(const std::string& request) {
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL, 0) & ~O_NONBLOCK);
    const timeval limit{10, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (SSL_connect(ssl_) != 1 || SSL_write(ssl_, request.data(), static_cast<int>(request.size())) <= 0) return {};
    std::string answer;
    char buffer[4096];
    while (answer.find("\r\n\r\nhello") == std::string::npos) {
      const int n = SSL_read(ssl_, buffer, sizeof buffer);
      if (n <= 0) return answer;
      answer.append(buffer, static_cast<std::size_t>(n));
    }
    return answer;
  }

private:
  SSL_CTX* context_;
  SSL* ssl_ = nullptr;
  int fd_ = -1;
  bool helloSent_ = false;
};

const std::string kKeptGet = "GET /hello HTTP/1.1\r\nHost: a\r\n\r\n";
const std::string kClosingGet = "GET /hello HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n";

class ParkedConnectionsTest : public ::testing::Test {
protected:
  // Long waits everywhere, so that only parking, not a time-out, frees a worker within a test.
  ConnectionLimits limits = [] {
    ConnectionLimits l;
    l.readTimeoutSeconds = 60;
    l.keepAliveTimeoutSeconds = 60;
    l.requestDeadlineSeconds = 60;
    l.writeTimeoutSeconds = 60;
    l.answerDeadlineSeconds = 60;
    l.keepAliveMaxCount = 1000;
    l.requestByteBudget = 64 * 1024;
    l.maxBodyBytes = 16 * 1024;
    l.connectionsPerAddress = 64;
    // The per-address ceiling is not what these tests are about: a client that reconnects on the
    // server's "Connection: close" briefly holds its old connection too (it is released when the
    // server has finished with it), so 32 clients can hold 64 and more for a moment.
    l.maxConnectionsPerAddress = 1024;
    l.workerThreads = 8;
    return l;
  }();

  void TearDown() override { stop(); }

  template <typename Server>
  void serve(std::unique_ptr<Server> guarded) {
    Server& s = *guarded;
    parked = [&s] { return s.parkedConnections(); };
    open = [&s] { return s.openConnections(); };
    s.set_tcp_nodelay(true);  // as the game front sets it
    s.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
    s.Get("/big", [](const httplib::Request&, httplib::Response& res) { res.set_content(bigAnswer(), "text/plain"); });
    s.Get("/port", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::to_string(req.remote_port), "text/plain");
    });
    // Refused on its headers, before the body is read, the way the game front refuses sizes.
    s.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
      if (req.path != "/refuse") return httplib::Server::HandlerResponse::Unhandled;
      res.status = 413;
      res.set_content("refused", "text/plain");
      res.set_header("Connection", "close");
      server::closeConnectionAfterReply();
      return httplib::Server::HandlerResponse::Handled;
    });
    s.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
      ++posts;
      res.set_content(req.body, "text/plain");
    });
    port = s.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    // The library listens with a backlog of five; thirty-two clients connecting at once would
    // overflow it and lose connections the server never sees. The game front deepens it too.
    s.deepenBacklog();
    server = std::move(guarded);
    listener = std::thread([this] { server->listen_after_bind(); });
    ASSERT_TRUE(eventually([this] { return server->is_running(); }));
  }

  void servePlain() { serve(std::make_unique<GuardedServer<httplib::Server>>(limits)); }

  void stop() {
    if (server) server->stop();
    if (listener.joinable()) listener.join();
  }

  std::unique_ptr<RawConnection> connect(const std::string& source) {
    auto c = std::make_unique<RawConnection>(source, "127.0.0.1", port);
    EXPECT_TRUE(c->connected()) << source;
    return c;
  }

  std::string exchange(const std::string& source, const std::string& request) {
    auto c = connect(source);
    c->send(request);
    bool closed = false;
    return c->readUntilClosed(10s, closed);
  }

  std::unique_ptr<httplib::Server> server;
  std::thread listener;
  std::function<std::size_t()> parked, open;
  std::atomic<int> posts{0};
  int port = 0;
};

// Eight workers, sixty-four kept-alive connections that each had an answer and went quiet: a new
// client is still answered, and every idle connection carries its next request.
TEST_F(ParkedConnectionsTest, IdleKeptAliveConnectionsHoldNoWorker) {
  servePlain();
  std::vector<std::unique_ptr<RawConnection>> idle;
  for (int k = 0; k < 64; ++k) {
    idle.push_back(connect("127.0.0.1"));
    ASSERT_TRUE(idle.back()->send(kKeptGet));
    ASSERT_TRUE(hasStatus(idle.back()->readReply(10s), 200)) << k;
  }
  EXPECT_TRUE(eventually([this] { return parked() == 64; })) << parked();
  const std::string answer = exchange("127.0.0.2", kClosingGet);
  EXPECT_TRUE(hasStatus(answer, 200)) << answer;
  EXPECT_EQ(body(answer), "hello");
  for (std::size_t k = 0; k < idle.size(); ++k) {
    ASSERT_TRUE(idle[k]->send(kKeptGet));
    EXPECT_TRUE(hasStatus(idle[k]->readReply(10s), 200)) << k;
  }
}

// Connections that never send a byte, more than the workers and from several addresses, wait with
// the poller: another client is answered, and they are still open to send their request later.
TEST_F(ParkedConnectionsTest, SilentConnectionsHoldNoWorker) {
  limits.workerThreads = 2;
  limits.connectionsPerAddress = 4;
  servePlain();
  std::vector<std::unique_ptr<RawConnection>> silent;
  for (int k = 0; k < 32; ++k) silent.push_back(connect("127.0.0." + std::to_string(30 + k % 8)));
  EXPECT_TRUE(eventually([this] { return parked() == 32; })) << parked();
  EXPECT_TRUE(hasStatus(exchange("127.0.0.2", kClosingGet), 200));
  for (auto& c : silent) {
    bool closed = false;
    c->readUntilClosed(0s, closed);
    EXPECT_FALSE(closed);
  }
  ASSERT_TRUE(silent.front()->send(kKeptGet));
  EXPECT_TRUE(hasStatus(silent.front()->readReply(10s), 200));
}

// Thirty-two clients post back to back over kept-alive connections to eight workers, each
// connection closed by the server after twenty requests: every post is answered with its own body.
TEST_F(ParkedConnectionsTest, ActiveKeptAliveClientsBeyondTheWorkersAreAllServed) {
  limits.keepAliveMaxCount = 20;
  servePlain();
  constexpr int kClients = 32, kPosts = 100;
  std::atomic<int> answered{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      httplib::Client client("127.0.0.1", port);
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);
      client.set_read_timeout(20, 0);
      for (int k = 0; k < kPosts; ++k) {
        const std::string text = "client " + std::to_string(c) + " post " + std::to_string(k);
        const auto res = client.Post("/echo", text, "text/plain");
        if (res && res->status == 200 && res->body == text) ++answered;
      }
    });
  }
  for (auto& t : clients) t.join();
  EXPECT_EQ(answered, kClients * kPosts);
  EXPECT_EQ(posts, kClients * kPosts);
}

// Requests sent together in one write are answered one after the other, in order.
TEST_F(ParkedConnectionsTest, RequestsSentTogetherAreAnsweredInOrder) {
  servePlain();
  auto c = connect("127.0.0.1");
  ASSERT_TRUE(c->send(kKeptGet + "POST /echo HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\n\r\nfirst" +
                      "POST /echo HTTP/1.1\r\nHost: a\r\nContent-Length: 6\r\n\r\nsecond"));
  EXPECT_EQ(body(c->readReply(10s)), "hello");
  EXPECT_EQ(body(c->readReply(10s)), "first");
  EXPECT_EQ(body(c->readReply(10s)), "second");
}

// A client that asks for an interim answer before it sends its body gets it while the server
// waits for that body, then the answer to the whole request.
TEST_F(ParkedConnectionsTest, AnInterimAnswerReachesTheClientBeforeItsBodyIsRead) {
  servePlain();
  auto c = connect("127.0.0.1");
  ASSERT_TRUE(c->send("POST /echo HTTP/1.1\r\nHost: a\r\nExpect: 100-continue\r\nContent-Length: 7\r\n\r\n"));
  EXPECT_TRUE(hasStatus(c->readReply(10s), 100));
  ASSERT_TRUE(c->send("waiting"));
  const std::string answer = c->readReply(10s);
  EXPECT_TRUE(hasStatus(answer, 200)) << answer;
  EXPECT_EQ(body(answer), "waiting");
}

// A request that arrives in pieces, with pauses longer than the worker's linger, is put together
// while parked and answered once whole.
TEST_F(ParkedConnectionsTest, ARequestArrivingInPiecesIsAnsweredOnceWhole) {
  limits.workerThreads = 1;
  servePlain();
  auto c = connect("127.0.0.1");
  const std::string request = "POST /echo HTTP/1.1\r\nHost: a\r\nContent-Length: 10\r\n\r\n0123456789";
  for (std::size_t at = 0; at < request.size(); at += 12) {
    ASSERT_TRUE(c->send(request.substr(at, 12)));
    std::this_thread::sleep_for(30ms);
  }
  EXPECT_EQ(body(c->readReply(10s)), "0123456789");
  EXPECT_EQ(posts, 1);
}

// Slow senders from six addresses, two each, more than the two workers, trickle a byte every
// half second: another client is answered meanwhile, and each slow one is cut at its three-second
// deadline although no single wait reaches the read time-out.
TEST_F(ParkedConnectionsTest, SlowSendersFromManyAddressesHoldNoWorkerAndAreCutAtTheirDeadline) {
  limits.workerThreads = 2;
  limits.connectionsPerAddress = 2;
  limits.readTimeoutSeconds = 2;
  limits.requestDeadlineSeconds = 3;
  servePlain();
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int k = 0; k < 12; ++k) {
    slow.push_back(connect("127.0.0." + std::to_string(40 + k / 2)));
    ASSERT_TRUE(slow.back()->send("POST /echo HTTP/1.1\r\nHost: a\r\n"));
  }
  const auto start = std::chrono::steady_clock::now();
  std::vector<bool> cut(slow.size(), false);
  std::thread trickle([&] {
    // Ten seconds is well past the deadline; a connection still open then was not cut.
    while (std::chrono::steady_clock::now() - start < 10s) {
      bool all = true;
      for (std::size_t k = 0; k < slow.size(); ++k) {
        if (cut[k]) continue;
        bool closed = false;
        slow[k]->readUntilClosed(0s, closed);
        if (closed || !slow[k]->send("X-Slow: s\r\n"))
          cut[k] = true;
        else
          all = false;
      }
      if (all) return;
      std::this_thread::sleep_for(500ms);
    }
  });
  // Were the slow senders on the workers, the answer would wait for deadlines: six rounds of three
  // seconds, more than the exchange waits.
  const std::string answer = exchange("127.0.0.2", kClosingGet);
  trickle.join();
  EXPECT_TRUE(hasStatus(answer, 200)) << answer;
  for (std::size_t k = 0; k < cut.size(); ++k) EXPECT_TRUE(cut[k]) << k;
  EXPECT_EQ(posts, 0);
}

// Refused requests whose clients stay connected are drained with the poller: the refusal arrives,
// the single worker stays free for another client, and each refused connection is closed once
// its drain time is over.
TEST_F(ParkedConnectionsTest, RefusedConnectionsAreDrainedWithoutAWorker) {
  limits.workerThreads = 1;
  servePlain();
  std::vector<std::unique_ptr<RawConnection>> refused;
  for (int k = 0; k < 4; ++k) {
    refused.push_back(connect("127.0.0." + std::to_string(50 + k)));
    ASSERT_TRUE(refused.back()->send("POST /refuse HTTP/1.1\r\nHost: a\r\nContent-Length: 100000\r\n\r\n" +
                                     std::string(100, 'x')));
    const std::string answer = refused.back()->readReply(10s);
    EXPECT_TRUE(hasStatus(answer, 413)) << answer;
    EXPECT_EQ(body(answer), "refused");
    refused.back()->send(std::string(100, 'y'));
  }
  EXPECT_TRUE(eventually([this] { return parked() == 4; })) << parked();
  EXPECT_TRUE(hasStatus(exchange("127.0.0.2", kClosingGet), 200));
  // The refused clients keep their sides open; the server closes its own after the drain time.
  EXPECT_TRUE(eventually([this] { return open() == 0; })) << open();
  EXPECT_EQ(posts, 0);
}

// A client that asks for an answer far larger than the socket buffers and does not read it: the
// rest of the answer waits with the poller, the single worker serves another client, and once the
// slow client reads, it gets the whole answer and its connection carries on.
TEST_F(ParkedConnectionsTest, AClientSlowToTakeItsAnswerHoldsNoWorker) {
  limits.workerThreads = 1;
  servePlain();
  auto slow = connect("127.0.0.1");
  ASSERT_TRUE(slow->send("GET /big HTTP/1.1\r\nHost: a\r\n\r\n"));
  EXPECT_TRUE(eventually([this] { return parked() == 1; })) << parked();
  EXPECT_TRUE(hasStatus(exchange("127.0.0.2", kClosingGet), 200));
  const std::string answer = slow->readReply(60s);
  EXPECT_TRUE(hasStatus(answer, 200));
  EXPECT_TRUE(body(answer) == bigAnswer()) << body(answer).size() << " of " << bigAnswer().size() << " bytes";
  ASSERT_TRUE(slow->send(kKeptGet));
  EXPECT_EQ(body(slow->readReply(10s)), "hello");
}

// A client that takes a large answer steadily but slowly, never pausing as long as the write
// time-out, is cut once the answer's own deadline has passed (before any wait could reach the
// write time-out): it gets part of the answer, and its connection is closed and counted no longer.
TEST_F(ParkedConnectionsTest, AClientTakingItsAnswerSlowlyIsCutAtTheAnswerDeadline) {
  limits.writeTimeoutSeconds = 4;
  limits.answerDeadlineSeconds = 2;
  servePlain();
  auto slow = connect("127.0.0.1");
  ASSERT_TRUE(slow->send("GET /big HTTP/1.1\r\nHost: a\r\n\r\n"));
  bool closed = false;
  std::size_t taken = slow->drop(1, 10s, closed);  // the answer has started
  ASSERT_EQ(taken, 1u);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(open(), 1u);
  // About a megabyte and a quarter a second at most: the whole answer would take twenty seconds.
  while (open() > 0 && !closed && std::chrono::steady_clock::now() - start < 8s) {
    taken += slow->drop(256 * 1024, 200ms, closed);
    std::this_thread::sleep_for(200ms);
  }
  const auto cutAfter = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(open(), 0u) << taken << " bytes taken in "
                        << std::chrono::duration_cast<std::chrono::milliseconds>(cutAfter).count() << " ms";
  EXPECT_GE(cutAfter, 1800ms);
  EXPECT_LT(cutAfter, 4s);
  // What the server had sent before it closed still arrives, then the close; not the whole answer.
  taken += slow->readUntilClosed(30s, closed).size();
  EXPECT_TRUE(closed);
  EXPECT_LT(taken, bigAnswer().size());
}

// With the cap reached, a further connection is closed at once; once one closes, room is back.
TEST_F(ParkedConnectionsTest, ConnectionsBeyondTheCapAreClosed) {
  limits.maxConnections = 4;
  servePlain();
  std::vector<std::unique_ptr<RawConnection>> held;
  for (int k = 0; k < 4; ++k) {
    held.push_back(connect("127.0.0.1"));
    ASSERT_TRUE(held.back()->send(kKeptGet));
    ASSERT_TRUE(hasStatus(held.back()->readReply(10s), 200));
  }
  {
    auto extra = connect("127.0.0.1");
    extra->send(kKeptGet);
    bool closed = false;
    EXPECT_EQ(extra->readUntilClosed(10s, closed), "");
    EXPECT_TRUE(closed);
  }
  held.pop_back();
  ASSERT_TRUE(eventually([this] { return open() < 4; }));
  EXPECT_TRUE(hasStatus(exchange("127.0.0.1", kClosingGet), 200));
}

// Stopping the server closes parked connections at once, idle kept-alive and silent ones alike,
// though their keep-alive and read time-outs are a minute away.
TEST_F(ParkedConnectionsTest, StoppingClosesParkedConnections) {
  servePlain();
  std::vector<std::unique_ptr<RawConnection>> parkedOnes;
  for (int k = 0; k < 16; ++k) {
    parkedOnes.push_back(connect("127.0.0.1"));
    if (k % 2 == 0) {
      ASSERT_TRUE(parkedOnes.back()->send(kKeptGet));
      ASSERT_TRUE(hasStatus(parkedOnes.back()->readReply(10s), 200));
    }
  }
  ASSERT_TRUE(eventually([this] { return parked() == 16; })) << parked();
  stop();
  for (std::size_t k = 0; k < parkedOnes.size(); ++k) {
    bool closed = false;
    parkedOnes[k]->readUntilClosed(10s, closed);
    EXPECT_TRUE(closed) << k;
  }
}

// TLS connections that never start their handshake, more than the workers, wait with the poller
// too: another TLS client completes its handshake and is answered.
TEST_F(ParkedConnectionsTest, SilentTlsConnectionsHoldNoWorker) {
  limits.workerThreads = 2;
  servertest::ScratchDir dir;
  const auto certificate = servertest::SelfSignedCertificate::create(dir.file(""), "server");
  ASSERT_TRUE(certificate.ok());
  serve(std::make_unique<GuardedServer<httplib::SSLServer>>(limits, certificate.certificateFile.c_str(),
                                                            certificate.privateKeyFile.c_str()));
  std::vector<std::unique_ptr<RawConnection>> silent;
  for (int k = 0; k < 8; ++k) silent.push_back(connect("127.0.0." + std::to_string(60 + k)));
  EXPECT_TRUE(eventually([this] { return parked() == 8; })) << parked();
  httplib::SSLClient client("127.0.0.1", port);
  client.enable_server_certificate_verification(false);
  client.set_connection_timeout(10, 0);
  client.set_read_timeout(10, 0);
  const auto answer = client.Get("/hello");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(answer->body, "hello");
}

// TLS handshakes whose server part the client does not take, more than the workers, wait with
// the poller to send: another TLS client is answered meanwhile, and a stalled client that starts
// reading again completes its handshake and is answered too.
TEST_F(ParkedConnectionsTest, TlsHandshakesStalledOnSendingHoldNoWorker) {
  limits.workerThreads = 2;
  servertest::ScratchDir dir;
  const auto certificate = servertest::SelfSignedCertificate::create(dir.file(""), "server", 60 * 1024);
  ASSERT_TRUE(certificate.ok());
  auto tls = std::make_unique<GuardedServer<httplib::SSLServer>>(limits, certificate.certificateFile.c_str(),
                                                                 certificate.privateKeyFile.c_str());
  ASSERT_TRUE(tls->is_valid());
  // Accepted sockets take the listening socket's send buffer: the kernel's smallest.
  tls->set_socket_options([](socket_t sock) {
    const int small = 1;
    setsockopt(sock, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  });
  serve(std::move(tls));
  std::vector<std::unique_ptr<StalledTlsClient>> stalled;
  for (int k = 0; k < 6; ++k) {
    stalled.push_back(std::make_unique<StalledTlsClient>("127.0.0." + std::to_string(70 + k), port));
    ASSERT_TRUE(stalled.back()->helloSent()) << k;
  }
  EXPECT_TRUE(eventually([this] { return parked() == 6; })) << parked();
  httplib::SSLClient client("127.0.0.1", port);
  client.enable_server_certificate_verification(false);
  client.set_connection_timeout(10, 0);
  client.set_read_timeout(10, 0);
  const auto answer = client.Get("/hello");
  ASSERT_TRUE(answer) << httplib::to_string(answer.error());
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(answer->body, "hello");
  const std::string late = stalled.front()->finish(kKeptGet);
  EXPECT_TRUE(hasStatus(late, 200)) << late;
  EXPECT_EQ(body(late), "hello");
}

// A TLS connection parked between two requests carries the second one: the same client port
// answers both, and the connection was with the poller in between; a large answer arrives whole.
TEST_F(ParkedConnectionsTest, AParkedTlsConnectionServesItsNextRequest) {
  servertest::ScratchDir dir;
  const auto certificate = servertest::SelfSignedCertificate::create(dir.file(""), "server");
  ASSERT_TRUE(certificate.ok());
  auto tls = std::make_unique<GuardedServer<httplib::SSLServer>>(limits, certificate.certificateFile.c_str(),
                                                                 certificate.privateKeyFile.c_str());
  ASSERT_TRUE(tls->is_valid());
  serve(std::move(tls));
  httplib::SSLClient client("127.0.0.1", port);
  client.enable_server_certificate_verification(false);
  client.set_keep_alive(true);
  const auto first = client.Get("/port");
  ASSERT_TRUE(first && first->status == 200);
  EXPECT_TRUE(eventually([this] { return parked() == 1; }));
  const auto second = client.Get("/port");
  ASSERT_TRUE(second && second->status == 200);
  EXPECT_EQ(second->body, first->body);
  const auto echoed = client.Post("/echo", std::string(5000, 'e'), "text/plain");
  ASSERT_TRUE(echoed && echoed->status == 200);
  EXPECT_EQ(echoed->body, std::string(5000, 'e'));
  // An answer larger than the socket takes at once leaves in parts, between waits with the poller.
  const auto big = client.Get("/big");
  ASSERT_TRUE(big && big->status == 200);
  EXPECT_TRUE(big->body == bigAnswer()) << big->body.size() << " of " << bigAnswer().size() << " bytes";
  EXPECT_EQ(client.Get("/port")->body, first->body);
  EXPECT_EQ(open(), 1u);
}

}  // namespace
