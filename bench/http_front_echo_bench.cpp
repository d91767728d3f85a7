// libs: server_core
// Candidate HTTP fronts for the reference server, side by side: each answers every post with its
// body unchanged, and the same client (cpp-httplib, one kept-alive connection per client thread,
// TCP_NODELAY, the next post as soon as the answer is in) posts the same request to each: POST
// /sa, text/plain, a body of 220 bytes (the size of a sealed status report).
//   BM_EchoCurrentFront/threads:T    the server's own front: GuardedServer over cpp-httplib with
//                                    the shipped limits, worker pool and socket settings (as the
//                                    game server builds it), except that one client address may
//                                    hold 64 full connections (every client here comes from the
//                                    same loopback address);
//   BM_EchoBeast/io_threads:N/threads:T  a minimal keep-alive echo server on Boost.Beast
//                                    (BeastEchoServer.h), N io_contexts, one per thread, each
//                                    with an acceptor of its own on the port, with
//                                    the same header and body limits, request and answer
//                                    deadlines and keep-alive count; it has no per-address share,
//                                    connection cap or TLS, so it does less than the current
//                                    front;
//   BM_EchoBeastHandlerPool/io_threads:N/handler_threads:H/threads:T  the same Beast server with
//                                    each answer made on a pool of H threads and handed back to
//                                    the connection's loop to be written: the two hand-offs a
//                                    front on an event loop pays for a handler that blocks (the
//                                    game's wait for its database); H 8, and the current
//                                    front's shipped worker count;
//   BM_EchoH2o/io_threads:N/threads:T  the same on libh2o's evloop (H2oEchoServer.h): N loops,
//                                    one per thread, each with a listening socket of its own on
//                                    the port; body limit and request time-out only. Built when
//                                    libh2o-evloop is installed.
// All servers run in this process, started on first use and kept; an idle one costs nothing
// measurable. Counters (the last client thread out reports them; the others report zero):
//   server_cpu_s        CPU seconds (user and system) of the whole process during the run minus
//                       the client threads' own thread CPU time: the server's. Loopback TCP
//                       charges part of a packet's receive work to the sender's system call, so
//                       each side pays part of the other's; it is the same for every front;
//   server_us_per_item  that per request in µs;
//   p50_us, p99_us      round-trip latency over all client threads (5 µs buckets);
//   server_threads      threads serving (the worker pool, or the io_context's threads);
//   failed              requests not answered 200 with the body's length.
// `--benchmark_repetitions=3 --benchmark_enable_random_interleaving=true
// --benchmark_report_aggregates_only=true` gives medians of runs taken in a random order, so a
// change in the machine's load spreads over every front.
#include "BeastEchoServer.h"
#ifdef TILVANE_BENCH_H2O
#include "H2oEchoServer.h"
#endif
#include "LatencyHistogram.h"

#include "server/ConnectionSettings.h"
#include "server/GuardedServer.h"
#include "server/ServerConfig.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kClientsPerAddress = 64;

// The shipped front settings, with the benchmark's one client address allowed 64 connections.
server::HttpLimits shippedLimits() {
  server::ServerConfig config;
  config.limits.connectionsPerAddress = kClientsPerAddress;
  return config.limits;
}

// The current front, built from the settings the way the game server builds it.
struct CurrentFront {
  server::HttpLimits limits = shippedLimits();
  std::unique_ptr<server::GuardedServer<httplib::Server>> http;
  std::thread thread;
  int port = 0;

  CurrentFront() {
    http = std::make_unique<server::GuardedServer<httplib::Server>>(server::connectionLimitsFor(limits));
    server::applyHttpLimits(*http, limits);
    http->Post("/sa",
               [](const httplib::Request& req, httplib::Response& res) { res.set_content(req.body, "text/plain"); });
    port = http->bind_to_any_port("127.0.0.1");
    http->deepenBacklog();  // as the game front listens
    thread = std::thread([this] { http->listen_after_bind(); });
    while (!http->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  ~CurrentFront() {
    http->stop();
    thread.join();
  }
};

benchfront::BeastEchoLimits beastLimits() {
  const server::HttpLimits limits = shippedLimits();
  benchfront::BeastEchoLimits beast;
  beast.headerBytes = limits.maxHeaderBytes;
  beast.bodyBytes = limits.maxBodyBytes;
  beast.requestDeadline = std::chrono::seconds(limits.requestDeadlineSeconds);
  beast.answerDeadline = std::chrono::seconds(limits.answerDeadlineSeconds);
  beast.keepAliveMaxCount = limits.keepAliveMaxCount;
  return beast;
}

CurrentFront& currentFront() {
  static std::mutex mutex;
  static std::unique_ptr<CurrentFront> front;
  std::lock_guard<std::mutex> lock(mutex);
  if (!front) front = std::make_unique<CurrentFront>();
  return *front;
}

benchfront::BeastEchoServer& beastFront(int threads, int handlerThreads = 0) {
  static std::mutex mutex;
  static std::map<std::pair<int, int>, std::unique_ptr<benchfront::BeastEchoServer>> fronts;
  std::lock_guard<std::mutex> lock(mutex);
  auto& slot = fronts[{threads, handlerThreads}];
  if (!slot) slot = std::make_unique<benchfront::BeastEchoServer>(threads, beastLimits(), handlerThreads);
  return *slot;
}

// The one client every front is measured with.
class EchoClient {
public:
  explicit EchoClient(int port) : http_("127.0.0.1", port) {
    http_.set_keep_alive(true);
    http_.set_tcp_nodelay(true);
    http_.set_connection_timeout(5);
    http_.set_read_timeout(10);
  }

  bool echo(const std::string& body) {
    auto res = http_.Post("/sa", body, "text/plain");
    if (res && res->status == 200 && res->body.size() == body.size()) return true;
    static std::atomic<int> shown{0};
    if (shown++ < 5)
      std::fprintf(stderr, "echo failed: %s\n",
                   res ? ("answered " + std::to_string(res->status)).c_str() : httplib::to_string(res.error()).c_str());
    return false;
  }

private:
  httplib::Client http_;
};

double cpuSeconds(clockid_t id) {
  timespec t{};
  clock_gettime(id, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct RunStats {
  benchlatency::LatencyHistogram<5, 40000> latency;  // up to 200 ms; longer ones land in the last
  std::atomic<double> clientCpu{0};
  std::atomic<int> finished{0};
  std::atomic<std::uint64_t> failed{0};
  double processCpuStart = 0;
};

RunStats stats;

void runEcho(benchmark::State& state, int port, std::size_t serverThreads) {
  EchoClient client(port);
  const std::string body(220, 'A');
  // The process clock starts at thread 0's start; the other threads' set-up before the loop is
  // a client object each, which sends nothing.
  if (state.thread_index() == 0) stats.processCpuStart = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  const double threadStart = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  std::uint64_t failed = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (!client.echo(body)) ++failed;
    stats.latency.record(Clock::now() - start);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  stats.failed += failed;
  stats.clientCpu = stats.clientCpu + (cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - threadStart);
  const bool last = stats.finished.fetch_add(1) + 1 == state.threads();
  double server = 0, p50 = 0, p99 = 0, failedAll = 0, items = 0;
  if (last) {
    server = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - stats.processCpuStart - stats.clientCpu.load();
    p50 = stats.latency.percentileMicros(0.50);
    p99 = stats.latency.percentileMicros(0.99);
    failedAll = static_cast<double>(stats.failed.load());
    items = static_cast<double>(state.iterations()) * state.threads();
  }
  state.counters["server_cpu_s"] = server;
  state.counters["server_us_per_item"] = items > 0 ? server * 1e6 / items : 0;
  state.counters["p50_us"] = p50;
  state.counters["p99_us"] = p99;
  state.counters["server_threads"] = last ? static_cast<double>(serverThreads) : 0;
  state.counters["failed"] = failedAll;
  if (last) {
    stats.latency.clear();
    stats.clientCpu = 0;
    stats.failed = 0;
    stats.finished = 0;
  }
}

void BM_EchoCurrentFront(benchmark::State& state) {
  CurrentFront& front = currentFront();
  runEcho(state, front.port, front.limits.threads);
}

void BM_EchoBeast(benchmark::State& state) {
  benchfront::BeastEchoServer& front = beastFront(static_cast<int>(state.range(0)));
  runEcho(state, front.port(), front.threads());
}

void BM_EchoBeastHandlerPool(benchmark::State& state) {
  benchfront::BeastEchoServer& front = beastFront(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  runEcho(state, front.port(), front.threads() + static_cast<std::size_t>(front.handlerThreads()));
}

void clientCounts(benchmark::internal::Benchmark* b) {
  b->UseRealTime()->MinTime(2.0);
  for (int threads : {1, 8, 32, 64}) b->Threads(threads);
}

#ifdef TILVANE_BENCH_H2O
benchfront::H2oEchoServer& h2oFront(int threads) {
  static std::mutex mutex;
  static std::map<int, std::unique_ptr<benchfront::H2oEchoServer>> fronts;
  std::lock_guard<std::mutex> lock(mutex);
  auto& slot = fronts[threads];
  if (!slot) {
    const server::HttpLimits limits = shippedLimits();
    benchfront::H2oEchoLimits h2o;
    h2o.bodyBytes = limits.maxBodyBytes;
    h2o.requestTimeout = std::chrono::seconds(limits.readTimeoutSeconds);
    slot = std::make_unique<benchfront::H2oEchoServer>(threads, h2o);
  }
  return *slot;
}

void BM_EchoH2o(benchmark::State& state) {
  benchfront::H2oEchoServer& front = h2oFront(static_cast<int>(state.range(0)));
  runEcho(state, front.port(), front.threads());
}
#endif

BENCHMARK(BM_EchoCurrentFront)->Apply(clientCounts);
BENCHMARK(BM_EchoBeast)->ArgName("io_threads")->Arg(1)->Arg(4)->Apply(clientCounts);
BENCHMARK(BM_EchoBeastHandlerPool)
    ->ArgNames({"io_threads", "handler_threads"})
    ->Args({4, 8})
    ->Args({4, static_cast<int>(server::defaultWorkerThreads())})
    ->Apply(clientCounts);
#ifdef TILVANE_BENCH_H2O
BENCHMARK(BM_EchoH2o)->ArgName("io_threads")->Arg(1)->Arg(4)->Apply(clientCounts);
#endif

}  // namespace
