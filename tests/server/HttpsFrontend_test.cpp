// The HTTP front over TLS with a throw-away certificate, reached by the engine's own HTTP client
// (libcurl) that verifies the server against the configured authority file.
#include "server/HttpFrontend.h"

#include "server/VersionService.h"
#include "server/support/RawConnection.h"
#include "server/support/ScratchDir.h"
#include "server/support/SelfSignedCertificate.h"

#include "engine/http/HttpClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace {

using servertest::ScratchDir;
using servertest::SelfSignedCertificate;

std::string textOf(const engine::HttpBytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// One exchange through the engine client, pumped the way the frame loop pumps it. The bound only
// keeps a broken build from hanging the suite.
engine::HttpResponse roundTrip(const std::string& caFile, engine::HttpRequest request) {
  engine::HttpClient client;
  client.setCaFile(caFile);
  client.setConnectTimeout(std::chrono::seconds(5));
  client.setTransferTimeout(std::chrono::seconds(15));
  std::optional<engine::HttpResponse> done;
  client.send(std::move(request), [&](const engine::HttpResponse& r) { done = r; });
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done && std::chrono::steady_clock::now() < bound) {
    client.dispatchCompleted();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done.value_or(engine::HttpResponse{});
}

engine::HttpRequest get(const std::string& url) {
  engine::HttpRequest r;
  r.url = url;
  return r;
}

engine::HttpRequest post(const std::string& url, const std::string& body) {
  engine::HttpRequest r;
  r.method = engine::HttpMethod::Post;
  r.url = url;
  r.body.assign(body.begin(), body.end());
  return r;
}

class HttpsFrontendTest : public ::testing::Test {
protected:
  void SetUp() override {
    certificate = SelfSignedCertificate::create(dir.file(""), "server");
    stranger = SelfSignedCertificate::create(dir.file(""), "stranger");
    ASSERT_TRUE(certificate.ok() && stranger.ok());
    config.listenAddresses = {"127.0.0.1"};
    config.port = 0;
    config.limits.threads = 2;
  }

  void start() {
    front =
        std::make_unique<server::HttpFrontend>(config, version, [this](const std::string& body, const std::string&) {
          ++posts;
          return server::HttpReply{200, "got:" + body, "text/plain"};
        });
    std::string error;
    ASSERT_TRUE(front->start(error)) << error;
    port = front->boundPorts()[0];
  }

  std::string url(const char* scheme, const char* path) const {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port) + path;
  }

  ScratchDir dir;
  SelfSignedCertificate certificate, stranger;
  server::ServerConfig config;
  server::VersionService version{server::VersionSettings{}};
  std::unique_ptr<server::HttpFrontend> front;
  int port = 0;
  std::atomic<int> posts{0};
};

TEST_F(HttpsFrontendTest, AVerifiedRoundTripReachesBothServices) {
  config.tls = {certificate.certificateFile, certificate.privateKeyFile};
  start();
  const engine::HttpResponse version = roundTrip(certificate.certificateFile, get(url("https", "/an/sa")));
  ASSERT_TRUE(version.succeeded) << version.errorText;
  EXPECT_EQ(version.status, 200);
  EXPECT_EQ(textOf(version.body), "SAVERSION:15");
  const engine::HttpResponse packet = roundTrip(certificate.certificateFile, post(url("https", "/sa"), "sealed"));
  ASSERT_TRUE(packet.succeeded) << packet.errorText;
  EXPECT_EQ(textOf(packet.body), "got:sealed");
  EXPECT_EQ(posts, 1);
}

TEST_F(HttpsFrontendTest, AServerTheClientCannotVerifyIsRefused) {
  config.tls = {certificate.certificateFile, certificate.privateKeyFile};
  start();
  // Another authority, and the system's (which never signed a throw-away certificate).
  for (const std::string& caFile : {stranger.certificateFile, std::string()}) {
    const engine::HttpResponse r = roundTrip(caFile, post(url("https", "/sa"), "sealed"));
    EXPECT_FALSE(r.succeeded) << caFile;
    EXPECT_EQ(r.error, engine::HttpError::TransferFailed) << caFile << ": " << r.errorText;
  }
  // A plain request to the TLS port gets no HTTP answer.
  EXPECT_NE(roundTrip("", get(url("http", "/an/sa"))).status, 200);
  EXPECT_EQ(posts, 0);
}

// The TLS handshake is held to the same waits as a request: a client that connects and never
// speaks is closed after the read time-out.
TEST_F(HttpsFrontendTest, AClientThatNeverStartsTheHandshakeIsClosed) {
  config.tls = {certificate.certificateFile, certificate.privateKeyFile};
  config.limits.readTimeoutSeconds = 1;
  start();
  servertest::RawConnection silent("127.0.0.1", "127.0.0.1", port);
  ASSERT_TRUE(silent.connected());
  bool closed = false;
  silent.readUntilClosed(std::chrono::seconds(15), closed);
  EXPECT_TRUE(closed);
  // Meanwhile and afterwards, verified clients are served.
  EXPECT_TRUE(roundTrip(certificate.certificateFile, get(url("https", "/an/sa"))).succeeded);
}

TEST_F(HttpsFrontendTest, PlainHttpStaysTheDefault) {
  start();
  const engine::HttpResponse r = roundTrip(certificate.certificateFile, post(url("http", "/sa"), "plain"));
  ASSERT_TRUE(r.succeeded) << r.errorText;
  EXPECT_EQ(textOf(r.body), "got:plain");
  EXPECT_FALSE(roundTrip(certificate.certificateFile, get(url("https", "/an/sa"))).succeeded);
}

TEST_F(HttpsFrontendTest, AnUnreadableCertificateFailsTheStart) {
  config.tls = {dir.file("missing-cert.pem"), certificate.privateKeyFile};
  server::HttpFrontend broken(config, version, {});
  std::string error;
  EXPECT_FALSE(broken.start(error));
  EXPECT_NE(error.find("missing-cert.pem"), std::string::npos) << error;
  EXPECT_TRUE(broken.boundPorts().empty());
  // A key that does not belong to the certificate.
  config.tls = {certificate.certificateFile, stranger.privateKeyFile};
  server::HttpFrontend mismatched(config, version, {});
  EXPECT_FALSE(mismatched.start(error));
}

}  // namespace
