// The HTTP front under abusive clients, over loopback from chosen source addresses: trickled
// requests, more slow connections than worker threads, bodies announced far beyond the limit,
// and the per-address rate limits.
#include "server/HttpFrontend.h"

#include "server/PacketEndpoint.h"
#include "server/VersionService.h"
#include "server/support/RawConnection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

using server::HttpFrontend;
using server::HttpReply;
using server::ServerConfig;
using servertest::RawConnection;

ServerConfig guardedConfig() {
  ServerConfig config;
  config.listenAddresses = {"127.0.0.1"};
  config.port = 0;
  config.limits.maxBodyBytes = 1024;
  config.limits.maxHeaderBytes = 1024;
  config.limits.threads = 2;
  return config;
}

class ConnectionGuardsTest : public ::testing::Test {
protected:
  void start() {
    front = std::make_unique<HttpFrontend>(config, version, [this](const std::string& body, const std::string&) {
      ++posts;
      return body == "bad" ? server::PacketEndpoint::refusal() : HttpReply{200, "got:" + body, "text/plain"};
    });
    std::string error;
    ASSERT_TRUE(front->start(error)) << error;
    port = front->boundPorts()[0];
  }

  // Sends one request that closes its connection and returns the whole answer.
  std::string exchange(const std::string& source, const std::string& request,
                       std::chrono::seconds limit = std::chrono::seconds(10)) {
    RawConnection c(source, "127.0.0.1", port);
    EXPECT_TRUE(c.connected());
    c.send(request);
    bool closed = false;
    return c.readUntilClosed(limit, closed);
  }

  static std::string get() { return "GET /an/sa HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n"; }
  static std::string post(const std::string& body) {
    return "POST /sa HTTP/1.1\r\nHost: a\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
  }
  static bool hasStatus(const std::string& answer, int status) {
    return answer.rfind("HTTP/1.1 " + std::to_string(status) + " ", 0) == 0;
  }

  ServerConfig config = guardedConfig();
  server::VersionService version{server::VersionSettings{}};
  std::unique_ptr<HttpFrontend> front;
  int port = 0;
  std::atomic<int> posts{0};
};

// The read time-out restarts with every byte; the request deadline does not. A byte every half
// second never trips a two-second read time-out, yet the connection is closed once the request
// has taken longer than its three-second deadline.
TEST_F(ConnectionGuardsTest, ATrickledRequestIsCutOffAtItsDeadline) {
  config.limits.readTimeoutSeconds = 2;
  config.limits.requestDeadlineSeconds = 3;
  start();
  RawConnection c("127.0.0.1", "127.0.0.1", port);
  ASSERT_TRUE(c.connected());
  const std::string request = "POST /sa HTTP/1.1\r\nHost: a\r\nX-Slow: " + std::string(200, 's');
  bool closed = false;
  std::size_t sent = 0;
  for (; sent < request.size() && !closed; ++sent) {
    if (!c.send(request.substr(sent, 1))) break;
    c.readUntilClosed(std::chrono::seconds(0), closed);
    if (!closed) std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  if (!closed) c.readUntilClosed(std::chrono::seconds(5), closed);
  EXPECT_TRUE(closed || sent < request.size()) << "the server kept reading a request for " << sent / 2 << " s";
  EXPECT_LT(sent, request.size());
  EXPECT_EQ(posts, 0);
}

// Two worker threads, four connections from one address that start a request and stall. None of
// them holds a worker while it waits; the one within the address's share keeps its long deadline,
// the rest are dropped after a short one, and a client from another address is answered while the
// first stalled connection is still open.
TEST_F(ConnectionGuardsTest, MoreSlowConnectionsThanWorkersDoNotStopOtherClients) {
  config.limits.readTimeoutSeconds = 60;
  config.limits.requestDeadlineSeconds = 60;
  config.limits.connectionsPerAddress = 1;
  start();
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int k = 0; k < 4; ++k) {
    slow.push_back(std::make_unique<RawConnection>("127.0.0.5", "127.0.0.1", port));
    ASSERT_TRUE(slow.back()->connected());
    ASSERT_TRUE(slow.back()->send("GET /an/sa HTTP/1.1\r\nHost: a\r\n"));
  }
  // Well inside the minute the stalled connections could otherwise hold both workers for.
  const std::string answer = exchange("127.0.0.6", get(), std::chrono::seconds(30));
  EXPECT_TRUE(hasStatus(answer, 200)) << answer;
  EXPECT_NE(answer.find("SAVERSION:15"), std::string::npos) << answer;
  // The stalled connection within its address's share is still open (its deadline is a minute).
  std::size_t open = 0;
  for (auto& c : slow) {
    bool closed = false;
    c->readUntilClosed(std::chrono::seconds(0), closed);
    if (!closed) ++open;
  }
  EXPECT_GE(open, 1u);
}

// The configured cap on open connections: two idle ones fill it, a third is closed unanswered,
// and once one of the two has gone a new client is served again.
TEST_F(ConnectionGuardsTest, TheConfiguredConnectionCapHolds) {
  config.limits.maxConnections = 2;
  start();
  auto first = std::make_unique<RawConnection>("127.0.0.1", "127.0.0.1", port);
  RawConnection second("127.0.0.1", "127.0.0.1", port);
  ASSERT_TRUE(first->connected() && second.connected());
  bool closed = false;
  first->readUntilClosed(std::chrono::seconds(1), closed);  // both are taken in by now
  ASSERT_FALSE(closed);
  EXPECT_EQ(exchange("127.0.0.1", get()), "");
  first.reset();
  std::string answer;
  for (int attempt = 0; attempt < 100 && !hasStatus(answer, 200); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    answer = exchange("127.0.0.1", get());
  }
  EXPECT_TRUE(hasStatus(answer, 200)) << answer;
}

// Idle connections of one address: within its share, beyond it up to its ceiling, and beyond that
// closed as they come, unserved; another address is served all the while.
TEST_F(ConnectionGuardsTest, AnAddressHoldsNoMoreThanItsCeilingAndTheRestAreClosedAtOnce) {
  config.limits.readTimeoutSeconds = 60;
  config.limits.connectionsPerAddress = 1;
  config.limits.maxConnectionsPerAddress = 3;
  start();
  std::vector<std::unique_ptr<RawConnection>> idle;
  for (int k = 0; k < 3; ++k) {
    idle.push_back(std::make_unique<RawConnection>("127.0.0.21", "127.0.0.1", port));
    ASSERT_TRUE(idle.back()->connected());
  }
  bool closed = false;
  // The fourth is closed without being served, though it sends its request at once.
  RawConnection refused("127.0.0.21", "127.0.0.1", port);
  ASSERT_TRUE(refused.connected());
  refused.send(get());
  EXPECT_EQ(refused.readUntilClosed(std::chrono::seconds(30), closed), "");
  EXPECT_TRUE(closed);
  const std::string answer = exchange("127.0.0.22", get());
  EXPECT_TRUE(hasStatus(answer, 200)) << answer;
  // The three kept ones are still open.
  for (auto& c : idle) {
    c->readUntilClosed(std::chrono::seconds(0), closed);
    EXPECT_FALSE(closed);
  }
}

// Connections beyond their addresses' shares fill at most half the connection cap: the other half
// stays for connections within their shares, from any address.
TEST_F(ConnectionGuardsTest, ConnectionsBeyondTheirShareTakeAtMostHalfTheCap) {
  config.limits.readTimeoutSeconds = 60;
  config.limits.connectionsPerAddress = 1;
  config.limits.maxConnections = 8;
  start();
  // One within its share and three beyond it reach half the cap; a fifth is closed unserved.
  std::vector<std::unique_ptr<RawConnection>> held;
  for (int k = 0; k < 4; ++k) {
    held.push_back(std::make_unique<RawConnection>("127.0.0.23", "127.0.0.1", port));
    ASSERT_TRUE(held.back()->connected());
  }
  bool closed = false;
  RawConnection beyond("127.0.0.23", "127.0.0.1", port);
  ASSERT_TRUE(beyond.connected());
  beyond.send(get());
  EXPECT_EQ(beyond.readUntilClosed(std::chrono::seconds(30), closed), "");
  EXPECT_TRUE(closed);
  // Other addresses' first connections are still taken, and served.
  for (int k = 0; k < 3; ++k) {
    held.push_back(std::make_unique<RawConnection>("127.0.0." + std::to_string(30 + k), "127.0.0.1", port));
    ASSERT_TRUE(held.back()->connected());
  }
  const std::string answer = exchange("127.0.0.40", get());
  EXPECT_TRUE(hasStatus(answer, 200)) << answer;
}

// A request that cannot be read gets one 400 that says the connection closes, and the connection
// is closed then, not left to its read time-out (a minute here).
TEST_F(ConnectionGuardsTest, AnUnreadableRequestGetsOne400AndItsConnectionCloses) {
  config.limits.readTimeoutSeconds = 60;
  config.limits.keepAliveTimeoutSeconds = 60;
  start();
  for (const std::string request : {"GARBAGE\r\n\r\n", "GARBAGE\r\n\r\n\r\nGET /an/sa HTTP/1.1\r\nHost: a\r\n\r\n",
                                    "GET /an/sa HTTP/1.1 extra\r\nHost: a\r\n\r\n"}) {
    RawConnection c("127.0.0.1", "127.0.0.1", port);
    ASSERT_TRUE(c.connected());
    c.send(request);
    bool closed = false;
    const std::string answer = c.readUntilClosed(std::chrono::seconds(30), closed);
    EXPECT_TRUE(closed) << request;
    EXPECT_TRUE(hasStatus(answer, 400)) << answer;
    EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos) << answer;
    EXPECT_EQ(answer.find("Keep-Alive"), std::string::npos) << answer;
    EXPECT_EQ(answer.find("HTTP/1.1", 1), std::string::npos) << "more than one answer: " << answer;
  }
}

TEST_F(ConnectionGuardsTest, BodiesAnnouncedBeyondTheLimitOrWithoutALengthAreRefusedBeforeReading) {
  start();
  struct Case {
    const char* what;
    std::string headers;
    int status;
  };
  const std::vector<Case> cases = {
      {"20 GB", "Content-Length: 21474836480\r\n", 413},
      {"more than 64 bits", "Content-Length: 99999999999999999999999999\r\n", 413},
      {"one byte over", "Content-Length: 1025\r\n", 413},
      {"not a number", "Content-Length: 12ab\r\n", 400},
      {"negative", "Content-Length: -5\r\n", 400},
      {"chunked", "Transfer-Encoding: chunked\r\n", 411},
      {"no length", "", 411},
  };
  for (const Case& c : cases) {
    RawConnection connection("127.0.0.1", "127.0.0.1", port);
    ASSERT_TRUE(connection.connected());
    connection.send("POST /sa HTTP/1.1\r\nHost: a\r\n" + c.headers + "\r\n" + std::string(512, 'x'));
    bool closed = false;
    const std::string answer = connection.readUntilClosed(std::chrono::seconds(10), closed);
    EXPECT_TRUE(hasStatus(answer, c.status)) << c.what << ": " << answer;
    EXPECT_TRUE(closed) << c.what;
  }
  EXPECT_EQ(posts, 0);
  // A body within the limit still arrives.
  EXPECT_TRUE(hasStatus(exchange("127.0.0.1", post(std::string(1024, 'A'))), 200));
}

// Header lines without end: the library bounds each line but not their number, the request's byte
// budget bounds them together. The connection is dropped and the server goes on serving.
TEST_F(ConnectionGuardsTest, AHeaderFloodIsCutOffAtTheRequestsByteBudget) {
  start();
  {
    RawConnection c("127.0.0.1", "127.0.0.1", port);
    ASSERT_TRUE(c.connected());
    std::string flood = "GET /an/sa HTTP/1.1\r\nHost: a\r\n";
    const std::string line = "X-Fill: " + std::string(100, 'f') + "\r\n";
    bool refused = false;
    for (int k = 0; k < 20000 && !refused; ++k) refused = !c.send(line);
    bool closed = false;
    const std::string answer = c.readUntilClosed(std::chrono::seconds(10), closed);
    EXPECT_TRUE(closed || refused);
    EXPECT_FALSE(hasStatus(answer, 200)) << answer.substr(0, 200);
  }
  EXPECT_TRUE(hasStatus(exchange("127.0.0.1", get()), 200));
}

TEST_F(ConnectionGuardsTest, AnAddressOverItsRequestRateIsAnswered429AndOthersAreNot) {
  config.rateLimits.addressRequests = {0.001, 3};
  start();
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(hasStatus(exchange("127.0.0.7", get()), 200)) << k;
  EXPECT_TRUE(hasStatus(exchange("127.0.0.7", get()), 429));
  EXPECT_TRUE(hasStatus(exchange("127.0.0.7", post("good")), 429));
  EXPECT_TRUE(hasStatus(exchange("127.0.0.8", get()), 200));
  EXPECT_EQ(posts, 0);
}

TEST_F(ConnectionGuardsTest, AnAddressOverItsFailedCheckRateIsAnswered429AndOthersAreNot) {
  config.rateLimits.addressFailures = {0.001, 2};
  start();
  EXPECT_TRUE(hasStatus(exchange("127.0.0.9", post("good")), 200));
  EXPECT_TRUE(hasStatus(exchange("127.0.0.9", post("bad")), 403));
  EXPECT_TRUE(hasStatus(exchange("127.0.0.9", post("bad")), 403));
  // Out of failures: even a good post is held back, and it never reaches the handler.
  const int before = posts;
  EXPECT_TRUE(hasStatus(exchange("127.0.0.9", post("good")), 429));
  EXPECT_EQ(posts, before);
  EXPECT_TRUE(hasStatus(exchange("127.0.0.10", post("good")), 200));
}

// By default posts are not limited (many players may share an address), failed checks are: an
// address gets its burst of them and is then held back, while another address is not.
TEST_F(ConnectionGuardsTest, ByDefaultOnlyFailedChecksAreLimitedPerAddress) {
  start();
  for (int k = 0; k < 200; ++k) ASSERT_TRUE(hasStatus(exchange("127.0.0.11", post("good")), 200)) << k;
  const int burst = static_cast<int>(ServerConfig{}.rateLimits.addressFailures.burst);
  ASSERT_GE(burst, 1);
  for (int k = 0; k < burst; ++k) ASSERT_TRUE(hasStatus(exchange("127.0.0.11", post("bad")), 403)) << k;
  EXPECT_TRUE(hasStatus(exchange("127.0.0.11", post("bad")), 429));
  EXPECT_TRUE(hasStatus(exchange("127.0.0.11", post("good")), 429));
  EXPECT_TRUE(hasStatus(exchange("127.0.0.12", post("good")), 200));
}

}  // namespace
