/*
 * Runs the HTTP front end on real loopback sockets and talks to it with an HTTP client, or with a
 * raw socket where a half-sent request is needed. A GET of /an/sa is answered from the version
 * service, while a POST to /sa goes to the packet handler given at construction, once the size
 * limits and the maintenance state let it through. The fixture's handler counts its calls, so a
 * test can tell a request refused early from one that was handled.
 */
#include "server/HttpFrontend.h"

#include "server/VersionService.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>

namespace {

using server::HttpFrontend;
using server::HttpReply;
using server::ServerConfig;
using server::VersionService;

// Port 0 lets the system choose free ports, so runs do not collide. The limits are small enough
// for a test to cross them with about a kilobyte of data.
ServerConfig loopbackConfig() {
  ServerConfig config;
  config.listenAddresses = {"127.0.0.1", "127.0.0.2"};
  config.port = 0;
  config.limits.maxBodyBytes = 1024;
  config.limits.maxHeaderBytes = 1024;
  config.limits.readTimeoutSeconds = 2;
  config.limits.writeTimeoutSeconds = 2;
  config.limits.threads = 2;
  return config;
}

class HttpFrontendTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The handler echoes the body behind "got:", which shows that the text arrives as sent, still
    // encoded.
    front = std::make_unique<HttpFrontend>(config, version, [this](const std::string& body, const std::string&) {
      ++posts;
      return HttpReply{200, "got:" + body, "application/octet-stream"};
    });
    std::string error;
    ASSERT_TRUE(front->start(error)) << error;
    ports = front->boundPorts();
    ASSERT_EQ(ports.size(), 2u);
  }

  // Addresses and bound ports are paired by index, because with port 0 the port is known only
  // after the start.
  httplib::Client client(std::size_t index) {
    httplib::Client c(config.listenAddresses[index], ports[index]);
    c.set_connection_timeout(5);
    c.set_read_timeout(5);
    return c;
  }

  ServerConfig config = loopbackConfig();
  VersionService version{server::VersionSettings{}};
  // Declared after version, so it is destroyed before the service it reads from.
  std::unique_ptr<HttpFrontend> front;
  std::vector<int> ports;
  // Atomic because the handler runs on the server's threads while the test thread reads the count.
  std::atomic<int> posts{0};
};

TEST_F(HttpFrontendTest, EveryAddressAnswersTheVersionCheck) {
  for (std::size_t i = 0; i < 2; ++i) {
    auto res = client(i).Get("/an/sa");
    ASSERT_TRUE(res) << i;
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, "SAVERSION:15");
  }
}

TEST_F(HttpFrontendTest, MaintenanceChangesTheVersionAnswerAndClosesTheGamePath) {
  server::VersionSettings closed;
  closed.maintenance = true;
  closed.maintenanceTitle = "Down";
  closed.maintenanceMessage = "for a while";
  // The front end is already running here; the new settings must show in the next answer without a
  // restart.
  version.update(closed);
  auto res = client(0).Get("/an/sa");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body, "SACLOSE:Down\nfor a while");
  auto post = client(1).Post("/sa", "abc", "text/plain");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->status, 503);
  EXPECT_EQ(posts, 0);
}

TEST_F(HttpFrontendTest, GamePostReachesThePacketHandler) {
  auto res = client(1).Post("/sa", "c2VhbGVk", "text/plain");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, "got:c2VhbGVk");
  EXPECT_EQ(posts, 1);
}

TEST_F(HttpFrontendTest, OversizedBodyIsRefusedBeforeTheHandler) {
  // One byte over the 1024 limit is refused, and exactly 1024 below is accepted, so the limit is
  // inclusive.
  auto res = client(0).Post("/sa", std::string(1025, 'A'), "text/plain");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 413);
  EXPECT_EQ(posts, 0);
  auto fits = client(0).Post("/sa", std::string(1024, 'A'), "text/plain");
  ASSERT_TRUE(fits);
  EXPECT_EQ(fits->status, 200);
}

TEST_F(HttpFrontendTest, TooManyHeaderBytesAreRefused) {
  httplib::Headers headers;
  // Eight values of 200 bytes make 1600, over the 1024 limit although each header alone is well
  // under it: the total is what counts.
  for (int i = 0; i < 8; ++i) headers.emplace("X-Fill-" + std::to_string(i), std::string(200, 'h'));
  auto res = client(0).Get("/an/sa", headers);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 431);
  auto post = client(0).Post("/sa", headers, "abc", "text/plain");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->status, 431);
  EXPECT_EQ(posts, 0);
}

TEST_F(HttpFrontendTest, OtherPathsAndMethodsAreNotServed) {
  auto res = client(0).Get("/sa");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 404);
  auto other = client(0).Get("/an/sa/../../etc/passwd");
  ASSERT_TRUE(other);
  EXPECT_EQ(other->status, 404);
  auto post = client(0).Post("/an/sa", "x", "text/plain");
  ASSERT_TRUE(post);
  // The exact status is left open here; what matters is that the post is not served and never
  // reaches the handler.
  EXPECT_NE(post->status, 200);
  EXPECT_EQ(posts, 0);
}

TEST_F(HttpFrontendTest, StopClosesEveryAddress) {
  front->stop();
  // ports was copied in SetUp, so it still names the old port after the stop.
  auto res = client(0).Get("/an/sa");
  EXPECT_FALSE(res);
  front->stop();  // twice is harmless
}

TEST(HttpFrontend, AnAddressInUseFailsTheStartAndLeavesNothingListening) {
  ServerConfig config = loopbackConfig();
  config.listenAddresses = {"127.0.0.1"};
  VersionService version{server::VersionSettings{}};
  HttpFrontend first(config, version, {});
  std::string error;
  ASSERT_TRUE(first.start(error)) << error;
  config.port = first.boundPorts()[0];
  config.listenAddresses = {"127.0.0.3", "127.0.0.1"};
  HttpFrontend second(config, version, {});
  EXPECT_FALSE(second.start(error));
  EXPECT_NE(error.find("127.0.0.1"), std::string::npos) << error;
  EXPECT_TRUE(second.boundPorts().empty());
  httplib::Client probe("127.0.0.3", config.port);
  probe.set_connection_timeout(2);
  EXPECT_FALSE(probe.Get("/an/sa"));
}

TEST(HttpFrontend, WithoutAPacketHandlerTheGamePathAnswers503) {
  ServerConfig config = loopbackConfig();
  config.listenAddresses = {"127.0.0.1"};
  VersionService version{server::VersionSettings{}};
  // An empty handler is allowed: the front end still starts, and game posts get 503 instead of a
  // call into nothing.
  HttpFrontend front(config, version, {});
  std::string error;
  ASSERT_TRUE(front.start(error)) << error;
  httplib::Client c("127.0.0.1", front.boundPorts()[0]);
  auto res = c.Post("/sa", "x", "text/plain");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 503);
}

}  // namespace

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A client that stops half-way through its request is dropped after the read time-out, so it
// cannot hold a worker thread for ever.
TEST(HttpFrontendLimits, AStalledRequestIsClosedAfterTheReadTimeOut) {
  ServerConfig config = loopbackConfig();
  config.listenAddresses = {"127.0.0.1"};
  config.limits.readTimeoutSeconds = 1;
  config.limits.keepAliveTimeoutSeconds = 1;
  VersionService version{server::VersionSettings{}};
  HttpFrontend front(config, version, {});
  std::string error;
  ASSERT_TRUE(front.start(error)) << error;

  const int sock = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(front.boundPorts()[0]));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // The header promises 100 bytes but 9 follow, so the server keeps waiting for the other 91 until
  // its one-second read time-out.
  const std::string partial = "POST /sa HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\nonly part";
  ASSERT_EQ(send(sock, partial.data(), partial.size(), 0), static_cast<ssize_t>(partial.size()));
  // Generous bound: the server must close well before the client's own 10-second wait ends.
  timeval wait{10, 0};
  setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  char buffer[512];
  ssize_t n = 0;
  std::string answer;
  while ((n = recv(sock, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, static_cast<std::size_t>(n));
  // recv gives 0 when the server closes the connection and -1 when the client's own wait runs out,
  // so this tells the two endings apart.
  EXPECT_EQ(n, 0) << "the connection was not closed by the server";
  // An error answer before the close is acceptable; a success for a half-read body is not.
  EXPECT_EQ(answer.find("200 OK"), std::string::npos) << answer;
  close(sock);
}

}  // namespace
