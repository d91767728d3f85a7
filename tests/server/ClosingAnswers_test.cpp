// Answers after which the guarded server closes the connection say "Connection: close" (and
// offer no keep-alive), so a kept-alive client never sends its next request into a connection
// the server has already decided to close: the last request of the keep-alive count, the one
// request of a connection beyond its address's share, a request cut at its deadline and an answer
// finished while the server stops. An answer on a connection that stays open says no such thing.
#include "server/GuardedServer.h"

#include "server/support/RawConnection.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using server::ConnectionLimits;
using server::GuardedServer;
using servertest::RawConnection;

const std::string kKeptGet = "GET /hello HTTP/1.1\r\nHost: a\r\n\r\n";

bool hasStatus(const std::string& answer, int status) {
  return answer.rfind("HTTP/1.1 " + std::to_string(status) + " ", 0) == 0;
}

std::string head(const std::string& answer) {
  return answer.substr(0, answer.find("\r\n\r\n") + 2);
}
bool saysClose(const std::string& answer) {
  return head(answer).find("\r\nConnection: close\r\n") != std::string::npos;
}
bool offersKeepAlive(const std::string& answer) {
  return head(answer).find("\r\nKeep-Alive: ") != std::string::npos;
}

// Whether the server closes the connection within a few seconds, sending nothing more.
bool closedAfter(RawConnection& c) {
  bool closed = false;
  const std::string more = c.readUntilClosed(5s, closed);
  return closed && more.empty();
}

class ClosingAnswersTest : public ::testing::Test {
protected:
  ConnectionLimits limits = [] {
    ConnectionLimits l;
    l.readTimeoutSeconds = 30;
    l.keepAliveTimeoutSeconds = 30;
    l.requestDeadlineSeconds = 30;
    l.keepAliveMaxCount = 100;
    l.requestByteBudget = 64 * 1024;
    l.connectionsPerAddress = 8;
    l.workerThreads = 2;
    return l;
  }();

  void TearDown() override { stop(); }

  void serve() {
    server = std::make_unique<GuardedServer<httplib::Server>>(limits);
    server->Get("/hello",
                [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
    server->Post("/echo",
                 [](const httplib::Request& req, httplib::Response& res) { res.set_content(req.body, "text/plain"); });
    // Answers once the test lets it.
    server->Get("/held", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock<std::mutex> lock(mutex);
      held = true;
      changed.notify_all();
      changed.wait(lock, [this] { return released; });
      res.set_content("held", "text/plain");
    });
    port = server->bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    server->deepenBacklog();  // as the game front listens
    listener = std::thread([this] { server->listen_after_bind(); });
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!server->is_running() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(server->is_running());
  }

  void stop() {
    release();
    if (server) server->stop();
    if (listener.joinable()) listener.join();
  }

  void release() {
    std::lock_guard<std::mutex> lock(mutex);
    released = true;
    changed.notify_all();
  }

  std::unique_ptr<RawConnection> connect(const std::string& source = "127.0.0.1") {
    auto c = std::make_unique<RawConnection>(source, "127.0.0.1", port);
    EXPECT_TRUE(c->connected());
    return c;
  }

  std::unique_ptr<GuardedServer<httplib::Server>> server;
  std::thread listener;
  int port = 0;
  std::mutex mutex;
  std::condition_variable changed;
  bool held = false;
  bool released = false;
};

TEST_F(ClosingAnswersTest, TheLastRequestOfTheKeepAliveCountSaysClose) {
  limits.keepAliveMaxCount = 3;
  serve();
  auto c = connect();
  for (int k = 1; k <= 3; ++k) {
    ASSERT_TRUE(c->send(kKeptGet));
    const std::string answer = c->readReply(10s);
    ASSERT_TRUE(hasStatus(answer, 200)) << k << ": " << answer;
    EXPECT_EQ(saysClose(answer), k == 3) << k << ": " << head(answer);
    EXPECT_EQ(offersKeepAlive(answer), k < 3) << k << ": " << head(answer);
  }
  EXPECT_TRUE(closedAfter(*c));
}

TEST_F(ClosingAnswersTest, AConnectionBeyondItsAddressShareSaysCloseOnItsOneAnswer) {
  limits.connectionsPerAddress = 1;
  serve();
  auto within = connect("127.0.0.7");
  ASSERT_TRUE(within->send(kKeptGet));
  const std::string first = within->readReply(10s);
  ASSERT_TRUE(hasStatus(first, 200));
  EXPECT_FALSE(saysClose(first)) << head(first);
  auto beyond = connect("127.0.0.7");
  ASSERT_TRUE(beyond->send(kKeptGet));
  const std::string answer = beyond->readReply(10s);
  ASSERT_TRUE(hasStatus(answer, 200)) << answer;
  EXPECT_TRUE(saysClose(answer)) << head(answer);
  EXPECT_FALSE(offersKeepAlive(answer)) << head(answer);
  EXPECT_TRUE(closedAfter(*beyond));
}

// The body stops half-way; at the deadline the request is cut, and whatever answer the library
// gives for it says the connection closes.
TEST_F(ClosingAnswersTest, ARequestCutAtItsDeadlineSaysClose) {
  limits.requestDeadlineSeconds = 1;
  serve();
  auto c = connect();
  ASSERT_TRUE(c->send("POST /echo HTTP/1.1\r\nHost: a\r\nContent-Length: 10\r\n\r\n01234"));
  bool closed = false;
  const std::string answer = c->readUntilClosed(10s, closed);
  EXPECT_TRUE(closed);
  ASSERT_FALSE(answer.empty());
  EXPECT_FALSE(hasStatus(answer, 200)) << answer;
  EXPECT_TRUE(saysClose(answer)) << head(answer);
  EXPECT_FALSE(offersKeepAlive(answer)) << head(answer);
}

// The server is told to stop while an answer is being made: that answer is the connection's last,
// and says so.
TEST_F(ClosingAnswersTest, AnAnswerFinishedWhileTheServerStopsSaysClose) {
  serve();
  auto c = connect();
  ASSERT_TRUE(c->send("GET /held HTTP/1.1\r\nHost: a\r\n\r\n"));
  {
    std::unique_lock<std::mutex> lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, 10s, [this] { return held; }));
  }
  std::thread stopper([this] { server->stop(); });
  // Stopping closes the listening socket first; once new connections are refused, it is under way.
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (RawConnection("127.0.0.1", "127.0.0.1", port).connected() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(1ms);
  release();
  const std::string answer = c->readReply(10s);
  stopper.join();
  ASSERT_TRUE(hasStatus(answer, 200)) << answer;
  EXPECT_TRUE(saysClose(answer)) << head(answer);
  EXPECT_FALSE(offersKeepAlive(answer)) << head(answer);
  EXPECT_TRUE(closedAfter(*c));
}

}  // namespace
