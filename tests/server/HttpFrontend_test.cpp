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
    front = std::make_unique<HttpFrontend>(config, version, [this](const std::string& body) {
      ++posts;
      return HttpReply{200, "got:" + body, "application/octet-stream"};
    });
    std::string error;
    ASSERT_TRUE(front->start(error)) << error;
    ports = front->boundPorts();
    ASSERT_EQ(ports.size(), 2u);
  }

  httplib::Client client(std::size_t index) {
    httplib::Client c(config.listenAddresses[index], ports[index]);
    c.set_connection_timeout(5);
    c.set_read_timeout(5);
    return c;
  }

  ServerConfig config = loopbackConfig();
  VersionService version{server::VersionSettings{}};
  std::unique_ptr<HttpFrontend> front;
  std::vector<int> ports;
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
  EXPECT_NE(post->status, 200);
  EXPECT_EQ(posts, 0);
}

TEST_F(HttpFrontendTest, StopClosesEveryAddress) {
  front->stop();
  auto res = client(0).Get("/an/sa");
  EXPECT_FALSE(res);
  front->stop(); // twice is harmless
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
  HttpFrontend front(config, version, {});
  std::string error;
  ASSERT_TRUE(front.start(error)) << error;
  httplib::Client c("127.0.0.1", front.boundPorts()[0]);
  auto res = c.Post("/sa", "x", "text/plain");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 503);
}

} // namespace
