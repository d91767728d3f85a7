// The client's certificate-authority setting: kept for every later exchange, and without effect
// on plain http:// exchanges. (Its effect on https:// is checked against the game server over TLS.)
#include "engine/http/HttpClient.h"

#include "engine/support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace {

TEST(HttpClientCaFile, IsKeptAndLeavesPlainHttpAlone) {
  tilvane_test::LoopbackHttpServer server;
  server.server().Get("/hello",
                      [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
  ASSERT_TRUE(server.start());
  engine::HttpClient client;
  EXPECT_EQ(client.limits().caFile, "");
  client.setCaFile("/nonexistent/tilvane-ca.pem");
  EXPECT_EQ(client.limits().caFile, "/nonexistent/tilvane-ca.pem");
  std::optional<engine::HttpResponse> done;
  client.get(server.url("/hello"), [&](const engine::HttpResponse& r) { done = r; });
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done && std::chrono::steady_clock::now() < bound) {
    client.dispatchCompleted();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(done);
  ASSERT_TRUE(done->succeeded) << done->errorText;
  EXPECT_EQ(std::string(done->body.begin(), done->body.end()), "hello");
  // An https:// address with an authority file that cannot be read fails, it is never sent unchecked.
  done.reset();
  client.get("https://127.0.0.1:" + std::to_string(server.port()) + "/hello",
             [&](const engine::HttpResponse& r) { done = r; });
  while (!done && std::chrono::steady_clock::now() < bound) {
    client.dispatchCompleted();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(done);
  EXPECT_FALSE(done->succeeded);
}

}  // namespace
