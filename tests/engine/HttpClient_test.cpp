/*
 * Checks engine::HttpClient against a loopback server, against a transport that answers at once,
 * and under the Director's frame loop. A request goes out through send, get or post; its outcome,
 * a reply or a refusal, is held until dispatchCompleted runs the callback on the thread that calls
 * it. A test therefore has to pump the client, or run frames, before it looks at a result. Named
 * gates in the server hold replies back, so overlap and order are set by the test and not by
 * timing. Tests that use the Director or the shared client reset that global state at their end.
 */
#include "engine/http/HttpClient.h"

#include "engine/Director.h"

#include "engine/support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using engine::HttpBytes;
using engine::HttpClient;
using engine::HttpError;
using engine::HttpResponse;
using tilvane_test::LoopbackHttpServer;

HttpBytes bytesOf(const std::string& text) {
  return HttpBytes(text.begin(), text.end());
}
std::string textOf(const HttpBytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Pumps the client the way the frame loop does until `done` holds. The bound only keeps a broken
// build from hanging the suite; no test depends on how long anything takes.
bool pumpUntil(HttpClient& client, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  // The condition is tested before the clock and before a dispatch, so one that already holds
  // returns true without delivering anything.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    client.dispatchCompleted();
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Gives a test a running server with small routes, each showing one thing about a request or
// reply. The handlers run on the server's threads, so what they share with the test body has to be
// a gate or an atomic.
class HttpClientTest : public ::testing::Test {
protected:
  void SetUp() override {
    auto& s = server.server();
    s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.body, "application/octet-stream");
    });
    s.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
    s.Get("/method",
          [](const httplib::Request& req, httplib::Response& res) { res.set_content(req.method, "text/plain"); });
    s.Post("/method",
           [](const httplib::Request& req, httplib::Response& res) { res.set_content(req.method, "text/plain"); });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such page", "text/plain");
    });
    // Blocks in the handler until the gate is opened, so no reply leaves the server before then.
    s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      server.waitAtGate("slow");
      res.set_content("late", "text/plain");
    });
    // The number in the path is the reply's size: /sized/4097 answers with 4097 bytes and
    // announces that length in the headers.
    s.Get(R"(/sized/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "application/octet-stream");
    });
    s.Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      const std::size_t total = std::stoul(req.matches[1]);
      // The size is not announced here, so the client can learn that a reply is too long only by
      // counting what arrives. For 4097 the provider writes eight pieces of 512 bytes and one of a
      // single byte, then finds offset equal to total and ends the reply.
      res.set_chunked_content_provider("application/octet-stream",
                                       [total](std::size_t offset, httplib::DataSink& sink) {
                                         if (offset >= total) {
                                           sink.done();
                                           return true;
                                         }
                                         const std::string piece(std::min<std::size_t>(512, total - offset), 'y');
                                         return sink.write(piece.data(), piece.size());
                                       });
    });
    // The number makes a gate of its own: /held/7 waits at "held7" and then answers "answer 7", so
    // a test can release requests one by one and match bodies to them.
    s.Get(R"(/held/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
      const std::string name = req.matches[1];
      server.waitAtGate("held" + name);
      res.set_content("answer " + name, "text/plain");
    });
    s.Post("/count", [this](const httplib::Request&, httplib::Response& res) {
      ++served;
      res.set_content("ok", "text/plain");
    });
    s.Get("/header", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("X-Tilvane"), "text/plain");
    });
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
    // server that did not start.
    ASSERT_TRUE(server.start());
  }

  // Sends one request and pumps until its completion is delivered.
  std::optional<HttpResponse> exchange(HttpClient& client, engine::HttpRequest request) {
    std::optional<HttpResponse> result;
    client.send(std::move(request), [&](const HttpResponse& response) { result = response; });
    // An empty optional means that no completion came before the deadline. A failed exchange still
    // returns a response, with succeeded false, so callers check the optional first and the
    // outcome after it.
    if (!pumpUntil(client, [&] { return result.has_value(); })) return std::nullopt;
    return result;
  }

  std::optional<HttpResponse> fetch(HttpClient& client, const std::string& url) {
    engine::HttpRequest request;
    request.url = url;
    return exchange(client, std::move(request));
  }

  // Counts the requests that reached /count. It is atomic because a server thread adds to it while
  // the test thread reads it, and it stands before server so that it is destroyed after it.
  std::atomic<int> served{0};
  LoopbackHttpServer server;
};

TEST_F(HttpClientTest, PostRoundTripsBinaryBodyOnTheCallingThread) {
  HttpClient client;
  HttpBytes body;
  // The cast keeps the low eight bits, so i = 37 gives 259 - 256 = 3. As 7 and 256 share no
  // factor, 3000 steps run through all byte values, zero and line breaks among them.
  for (int i = 0; i < 3000; ++i) body.push_back(static_cast<std::uint8_t>(i * 7));
  body[10] = 0;
  std::optional<HttpResponse> result;
  std::thread::id callbackThread;
  client.post(server.url("/echo"), body, [&](const HttpResponse& response) {
    callbackThread = std::this_thread::get_id();
    result = response;
  });
  ASSERT_TRUE(pumpUntil(client, [&] { return result.has_value(); }));
  EXPECT_TRUE(result->succeeded);
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(result->error, HttpError::None);
  EXPECT_EQ(result->body, body);
  // pumpUntil dispatches on this thread, so the callback must have run here and not on the thread
  // that did the transfer.
  EXPECT_EQ(callbackThread, std::this_thread::get_id());
  EXPECT_EQ(client.pendingCount(), 0u);
}

TEST_F(HttpClientTest, GetAndPostUseTheirMethods) {
  HttpClient client;
  auto got = fetch(client, server.url("/method"));
  ASSERT_TRUE(got);
  EXPECT_EQ(textOf(got->body), "GET");

  std::optional<HttpResponse> posted;
  // The body is empty on purpose: the request must still go out as a POST.
  client.post(server.url("/method"), {}, [&](const HttpResponse& r) { posted = r; });
  ASSERT_TRUE(pumpUntil(client, [&] { return posted.has_value(); }));
  EXPECT_TRUE(posted->succeeded);
  EXPECT_EQ(textOf(posted->body), "POST");
}

TEST_F(HttpClientTest, NotFoundIsACompletedExchangeWithItsStatus) {
  HttpClient client;
  auto result = fetch(client, server.url("/missing"));
  ASSERT_TRUE(result);
  // Success means that the exchange was completed, not that the server liked the request. A caller
  // has to look at status to tell a 404 from a 200.
  EXPECT_TRUE(result->succeeded);
  EXPECT_EQ(result->status, 404);
  EXPECT_EQ(textOf(result->body), "no such page");
}

TEST_F(HttpClientTest, RefusedConnectionReportsConnectFailure) {
  HttpClient client;
  const int port = tilvane_test::closedLoopbackPort();
  ASSERT_GT(port, 0);
  auto result = fetch(client, "http://127.0.0.1:" + std::to_string(port) + "/x");
  ASSERT_TRUE(result);
  EXPECT_FALSE(result->succeeded);
  // No reply was received, so there is no status to report and it stays 0.
  EXPECT_EQ(result->status, 0);
  EXPECT_TRUE(result->body.empty());
  EXPECT_EQ(result->error, HttpError::ConnectFailed);
  EXPECT_FALSE(result->errorText.empty());
}

TEST_F(HttpClientTest, SlowServerHitsTheOverallTimeout) {
  HttpClient client;
  // This test does not open the "slow" gate, so the timeout is what ends the exchange.
  client.setTransferTimeout(200ms);
  auto result = fetch(client, server.url("/slow"));
  ASSERT_TRUE(result);
  EXPECT_FALSE(result->succeeded);
  EXPECT_EQ(result->error, HttpError::Timeout);
  EXPECT_TRUE(result->body.empty());
}

// One reply size to try: the route prefix, the byte count appended to it, and whether the reply is
// within the 4096-byte bound set in the test.
struct SizeCase {
  const char* name;
  const char* path;
  std::size_t bytes;
  bool fits;
};

void PrintTo(const SizeCase& c, std::ostream* os) {
  *os << c.name;
}

class HttpClientResponseBound : public HttpClientTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(HttpClientResponseBound, RepliesOverTheBoundFailCleanly) {
  const auto& c = GetParam();
  HttpClient client;
  client.setMaxResponseBytes(4096);
  auto result = fetch(client, server.url(std::string(c.path) + std::to_string(c.bytes)));
  ASSERT_TRUE(result);
  if (c.fits) {
    EXPECT_TRUE(result->succeeded);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body.size(), c.bytes);
  } else {
    EXPECT_FALSE(result->succeeded);
    EXPECT_EQ(result->error, HttpError::ResponseTooLarge);
    // The server did answer 200, but a reply over the bound is reported without a status and
    // without the part of the body that had arrived, so a caller cannot take a cut body for a
    // whole one.
    EXPECT_EQ(result->status, 0);
    EXPECT_TRUE(result->body.empty());
  }
}

// With a length announced the transfer is refused up front; a chunked reply is cut while it arrives.
INSTANTIATE_TEST_SUITE_P(Sizes, HttpClientResponseBound,
                         ::testing::Values(SizeCase{"LengthAtBound", "/sized/", 4096, true},
                                           SizeCase{"LengthOverBound", "/sized/", 4097, false},
                                           SizeCase{"LengthFarOverBound", "/sized/", 1 << 20, false},
                                           SizeCase{"ChunkedAtBound", "/chunked/", 4096, true},
                                           SizeCase{"ChunkedOverBound", "/chunked/", 4097, false},
                                           SizeCase{"ChunkedFarOverBound", "/chunked/", 1 << 20, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, RequestBodyOverTheBoundIsRefusedWithoutSending) {
  HttpClient client;
  client.setMaxRequestBytes(100);
  std::optional<HttpResponse> over;
  std::optional<HttpResponse> at;
  // With a bound of 100, a body of 101 bytes is refused and one of exactly 100 is sent.
  client.post(server.url("/count"), HttpBytes(101, 1), [&](const HttpResponse& r) { over = r; });
  // Refusals are delivered by the next dispatch, never from inside send().
  EXPECT_FALSE(over.has_value());
  client.post(server.url("/count"), HttpBytes(100, 1), [&](const HttpResponse& r) { at = r; });
  ASSERT_TRUE(pumpUntil(client, [&] { return over && at; }));
  EXPECT_FALSE(over->succeeded);
  EXPECT_EQ(over->error, HttpError::RequestTooLarge);
  EXPECT_TRUE(at->succeeded);
  // One request was counted, the one of 100 bytes, so the larger one did not reach the server.
  EXPECT_EQ(served.load(), 1);
}

class HttpClientRejectedUrl : public ::testing::TestWithParam<const char*> {};

TEST_P(HttpClientRejectedUrl, OnlyHttpAndHttpsAddressesAreSent) {
  HttpClient client;
  std::optional<HttpResponse> result;
  const auto id = client.get(GetParam(), [&](const HttpResponse& r) { result = r; });
  // A refused request still gets a nonzero id, and its completion carries the same id, so a caller
  // can handle it like one that was sent.
  EXPECT_NE(id, 0u);
  EXPECT_FALSE(result.has_value());
  // No pumping is needed: the refusal is already queued when get returns, and a single dispatch
  // delivers it.
  EXPECT_EQ(client.dispatchCompleted(), 1u);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->requestId, id);
  EXPECT_FALSE(result->succeeded);
  EXPECT_EQ(result->error, HttpError::InvalidUrl);
}

INSTANTIATE_TEST_SUITE_P(Urls, HttpClientRejectedUrl,
                         ::testing::Values("", "ftp://127.0.0.1/file", "file:///etc/passwd", "127.0.0.1/path",
                                           "http://", "http://127.0.0.1/a b", "gopher://127.0.0.1:70/",
                                           "dict://127.0.0.1:11211/stats"));

TEST_F(HttpClientTest, UpperCaseSchemeIsAccepted) {
  HttpClient client;
  // Written out by hand because the scheme has to be in capitals.
  auto result = fetch(client, "HTTP://127.0.0.1:" + std::to_string(server.port()) + "/hello");
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->succeeded);
  EXPECT_EQ(textOf(result->body), "hello");
}

TEST_F(HttpClientTest, HeaderWithLineBreakIsRefused) {
  HttpClient client;
  engine::HttpRequest request;
  request.url = server.url("/hello");
  // Sent as it stands, the line break would end the first header and turn the rest into a second
  // one.
  request.headers = {"X-Test: a\r\nX-Injected: b"};
  auto result = exchange(client, std::move(request));
  ASSERT_TRUE(result);
  EXPECT_FALSE(result->succeeded);
  EXPECT_EQ(result->error, HttpError::InvalidHeader);
}

TEST_F(HttpClientTest, ExtraHeadersReachTheServer) {
  HttpClient client;
  engine::HttpRequest request;
  request.url = server.url("/header");
  request.headers = {"X-Tilvane: village"};
  auto result = exchange(client, std::move(request));
  ASSERT_TRUE(result);
  EXPECT_EQ(textOf(result->body), "village");
}

// Twenty requests are held by the server at once (so they run concurrently in the one worker),
// then released in a scrambled order; each completion is delivered, with its own body, as soon as
// its exchange finishes and before any exchange still held.
TEST_F(HttpClientTest, ConcurrentRequestsAreDeliveredInOrderOfCompletion) {
  constexpr int count = 20;
  const auto mainThread = std::this_thread::get_id();
  HttpClient client;
  std::vector<int> delivered;
  std::vector<std::string> bodies(count);
  for (int i = 0; i < count; ++i) {
    // i is captured by value because the loop variable has changed, and is gone, by the time the
    // callback runs. The other captures are references to locals that outlive the pumping below.
    client.get(server.url("/held/" + std::to_string(i)), [&, i](const HttpResponse& r) {
      EXPECT_TRUE(r.succeeded);
      EXPECT_EQ(std::this_thread::get_id(), mainThread);
      bodies[i] = textOf(r.body);
      delivered.push_back(i);
    });
  }
  // Waits until all twenty handlers stand at their gates, which proves that the requests overlap.
  // Releasing gates earlier could let some finish before others had begun.
  ASSERT_TRUE(server.awaitWaiting(count));
  EXPECT_EQ(client.pendingCount(), static_cast<std::size_t>(count));

  std::vector<int> releaseOrder;
  // 7 and 20 share no factor, so this visits each number from 0 to 19 once: 3, 10, 17, 4, 11 and
  // so on.
  for (int i = 0; i < count; ++i) releaseOrder.push_back((i * 7 + 3) % count);
  for (std::size_t k = 0; k < releaseOrder.size(); ++k) {
    server.open("held" + std::to_string(releaseOrder[k]));
    // Waiting for one delivery before the next gate opens fixes the order of completion; with
    // several gates open at once the replies could overtake each other.
    ASSERT_TRUE(pumpUntil(client, [&] { return delivered.size() == k + 1; }));
    EXPECT_EQ(delivered.back(), releaseOrder[k]);
  }
  EXPECT_EQ(delivered, releaseOrder);
  for (int i = 0; i < count; ++i) EXPECT_EQ(bodies[i], "answer " + std::to_string(i));
  EXPECT_EQ(client.pendingCount(), 0u);
}

// A transport that answers every request at once from a thread of its own, so a test can see
// exactly what the client does with completions that arrived off the main thread.
class ImmediateTransport final : public engine::HttpTransport {
public:
  // Keeps the sink for later, so start has to come before the first submit.
  void start(engine::HttpCompletionSink& sink) override { sink_ = &sink; }
  // The join makes the completion reach the sink before submit returns, and it keeps the captured
  // this valid while the thread runs. The body repeats the URL so that a test can tell which
  // request was answered.
  void submit(std::uint64_t id, engine::HttpRequest request, const engine::HttpLimits&) override {
    std::thread([&, id, request] {
      HttpResponse response;
      response.requestId = id;
      response.succeeded = true;
      response.status = 200;
      response.body = bytesOf(request.url);
      sink_->complete(std::move(response));
    }).join();
  }
  void stop() override { stopped = true; }
  bool stopped = false;

private:
  engine::HttpCompletionSink* sink_ = nullptr;
};

TEST(HttpClientDelivery, CompletionsWaitForTheMainThreadToDispatch) {
  auto transport = std::make_unique<ImmediateTransport>();
  HttpClient client(std::move(transport));
  std::vector<std::string> seen;
  for (int i = 0; i < 5; ++i)
    client.get("http://127.0.0.1/" + std::to_string(i), [&](const HttpResponse& r) { seen.push_back(textOf(r.body)); });
  EXPECT_TRUE(seen.empty());
  // The five answers have already arrived, but a request counts as pending until its callback has
  // been dispatched.
  EXPECT_EQ(client.pendingCount(), 5u);
  EXPECT_EQ(client.dispatchCompleted(), 5u);
  EXPECT_EQ(seen, (std::vector<std::string>{"http://127.0.0.1/0", "http://127.0.0.1/1", "http://127.0.0.1/2",
                                            "http://127.0.0.1/3", "http://127.0.0.1/4"}));
  EXPECT_EQ(client.dispatchCompleted(), 0u);
  EXPECT_EQ(client.pendingCount(), 0u);
}

TEST(HttpClientDelivery, CompletionArrivingDuringDispatchWaitsForTheNextOne) {
  HttpClient client(std::make_unique<ImmediateTransport>());
  int second = 0;
  client.get("http://127.0.0.1/first", [&](const HttpResponse&) {
    // The transport answers this nested request before get returns, so its completion is queued
    // while the first dispatch is still running. It must wait for the next call; otherwise a
    // callback that keeps sending could keep one dispatch from ending.
    client.get("http://127.0.0.1/second", [&](const HttpResponse&) { ++second; });
  });
  EXPECT_EQ(client.dispatchCompleted(), 1u);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(client.dispatchCompleted(), 1u);
  EXPECT_EQ(second, 1);
}

TEST(HttpClientDelivery, DestructionStopsTheTransportAndDropsUndelivered) {
  auto owned = std::make_unique<ImmediateTransport>();
  int calls = 0;
  {
    HttpClient client(std::move(owned));
    // The completion is already queued when the scope ends, and without a dispatch the callback
    // must not run, not even from the destructor.
    client.get("http://127.0.0.1/x", [&](const HttpResponse&) { ++calls; });
  }
  EXPECT_EQ(calls, 0);
}

TEST_F(HttpClientTest, CallbackMaySendTheNextRequest) {
  HttpClient client;
  std::vector<std::string> seen;
  // The second request is sent from inside a callback, so sending must work while a dispatch is in
  // progress.
  client.get(server.url("/hello"), [&](const HttpResponse& first) {
    seen.push_back(textOf(first.body));
    client.post(server.url("/echo"), bytesOf("second"),
                [&](const HttpResponse& second) { seen.push_back(textOf(second.body)); });
  });
  ASSERT_TRUE(pumpUntil(client, [&] { return seen.size() == 2; }));
  EXPECT_EQ(seen, (std::vector<std::string>{"hello", "second"}));
}

TEST_F(HttpClientTest, DestroyingTheClientWithExchangesInFlightRunsNoCallback) {
  int calls = 0;
  {
    HttpClient client;
    for (int i = 0; i < 4; ++i)
      client.get(server.url("/held/" + std::to_string(100 + i)), [&](const HttpResponse&) { ++calls; });
    client.get(server.url("/hello"), [&](const HttpResponse&) { ++calls; });
    // Makes sure that the four held requests are really in flight when the client is destroyed;
    // the /hello one may be finished or not, and neither case may run a callback.
    ASSERT_TRUE(server.awaitWaiting(4));
  }
  EXPECT_EQ(calls, 0);
  // Lets the four handlers go on, since they still stand at their gates after the client has gone.
  for (int i = 0; i < 4; ++i) server.open("held" + std::to_string(100 + i));
}

TEST(HttpClientDirector, FramesDeliverCompletionsOnceAttached) {
  // Starts from a new Director, so that frame callbacks from earlier tests play no part.
  engine::Director::resetInstance();
  engine::Director& director = *engine::Director::getInstance();
  int calls = 0;
  {
    HttpClient client(std::make_unique<ImmediateTransport>());
    client.get("http://127.0.0.1/a", [&](const HttpResponse&) { ++calls; });
    director.mainLoop(1.0f / 60);
    EXPECT_EQ(calls, 0);  // not attached: frames do not deliver
    client.attachToDirector(director);
    EXPECT_TRUE(client.isAttachedToDirector());
    // The completion for /a was queued before the client was attached; it was kept and is
    // delivered by the first frame after that.
    director.mainLoop(1.0f / 60);
    EXPECT_EQ(calls, 1);
    client.get("http://127.0.0.1/b", [&](const HttpResponse&) { ++calls; });
    director.mainLoop(1.0f / 60);
    EXPECT_EQ(calls, 2);
    client.detachFromDirector();
    client.get("http://127.0.0.1/c", [&](const HttpResponse&) { ++calls; });
    director.mainLoop(1.0f / 60);
    EXPECT_EQ(calls, 2);
    // Attached again so that the destructor has a frame callback to remove. The request for /c is
    // still undelivered, so calls would become 3 if a later frame reached the client.
    client.attachToDirector(director);
  }
  // The destroyed client left no frame callback behind.
  director.mainLoop(1.0f / 60);
  EXPECT_EQ(calls, 2);
  engine::Director::resetInstance();
}

TEST_F(HttpClientTest, SharedClientIsDeliveredByTheFrameLoop) {
  engine::Director::resetInstance();
  HttpClient& client = HttpClient::getInstance();
  std::optional<HttpResponse> result;
  client.get(server.url("/hello"), [&](const HttpResponse& r) { result = r; });
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!result && std::chrono::steady_clock::now() < deadline) {
    // No explicit dispatch here: the shared client comes already attached, so running frames is
    // enough.
    engine::Director::getInstance()->mainLoop(1.0f / 60);
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(result);
  EXPECT_EQ(textOf(result->body), "hello");
  // The client goes first, while the Director it is attached to still exists.
  HttpClient::destroyInstance();
  engine::Director::resetInstance();
}

TEST(HttpClientInstance, SharedClientIsCreatedOnceAndCanBeDestroyed) {
  HttpClient& first = HttpClient::getInstance();
  EXPECT_EQ(&first, &HttpClient::getInstance());
  EXPECT_EQ(first.limits().connectTimeout, 5000ms);
  EXPECT_TRUE(first.isAttachedToDirector());
  HttpClient::destroyInstance();
  engine::Director::resetInstance();
}

}  // namespace
