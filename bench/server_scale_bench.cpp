// libs: server_core
// Sealed status reports (command 77) against 1, 2 and 4 tilvane-server processes (the built
// executable, spawned) sharing one PostgreSQL database on a throw-away cluster: how far the game
// service grows by adding stateless processes, and what the shared database pays for it.
//   BM_SealedStatusReportProcesses/processes:N/vacuum_hz:V/threads:T
//     N server processes, process k serving on 127.0.0.21(k+1) (and on 127.0.0.1, where the
//     launcher asks whether it is up), each with the shipped settings except that one client
//     address may hold 64 full connections (every client here comes from the same loopback
//     address); T client threads, thread t talking to process t mod N over one kept-alive
//     connection, signed up as a player of its own, posting reports back to back (the next as soon
//     as the answer is in). The client seals, posts and unseals as the game does (the server
//     tests' SealedClient seals each report and opens each reply).
//     Each process count runs on a database of its own, created for it, and the processes of the
//     one before are stopped first (and their database connections gone), so idle processes hold
//     none of the cluster's 40.
// Items are round trips, so items_per_second is reports per second of all processes together.
// Counters (reported by the last client thread out; the others report zero, so sums are its):
//   server_cpu_s, server_us_per_item  CPU seconds (user and system) of the server processes
//                       during the run, from /proc, and that per report in µs;
//   db_cpu_s, db_us_per_item  the same for the cluster's processes (the postmaster, its
//                       backends, the WAL writer, the checkpointer and the like); the cluster runs
//                       with fsync off, as the server tests start it, so no disk sync is in it;
//   client_us_per_item  CPU of the client threads per report (they share the machine);
//   rollbacks_per_1k    transactions the database rolled back per 1,000 reports (its own count,
//                       pg_stat_database.xact_rollback): units run again after colliding with
//                       another's under SERIALIZABLE, or after a guess the database refused;
//   p50_us, p99_us      round-trip latency over all client threads (5 µs buckets);
//   failed              round trips that did not come back as a stored report; the first few
//                       are described on the standard error.
// Each client's player posts under one ticket far more often than a real one (hundreds of reports
// a second), so the database's removal of a ticket's older replies (DELETE ... WHERE ticket, each
// report) meets every dead version of them since the last vacuum, and autovacuum (once a minute)
// never runs inside a run of seconds: with V = 0 the database's time per report grows with the
// reports per player in the run (each run signs up new players), so it is larger where the rate
// is higher. With V > 0 a thread of the benchmark vacuums the tables a report writes (replies,
// player_status, tickets) V times a second during the run, standing in for an autovacuum that
// keeps up; its work is the cluster's and counts in db_cpu_s.
// `--benchmark_repetitions=3 --benchmark_enable_random_interleaving=true
// --benchmark_report_aggregates_only=true` gives medians of runs taken in a random order (so a
// change in the machine's load spreads over all of them); after the table the program prints,
// for each load, the rate with 1, 2 and 4 processes, its growth over one, and the CPU per report.
#include "LatencyHistogram.h"
#include "ProcessCpu.h"
#include "ProcessGrowthReport.h"

#include "server/support/PgCluster.h"
#include "server/support/SealedClient.h"
#include "server/support/ServerExecutable.h"

#include "net/protocol/DirectCrypto.h"
#include "net/protocol/ProtocolChoices.h"
#include "net/protocol/Sealing.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace protocol = net::protocol;
using Clock = std::chrono::steady_clock;
using servertest::I;
using servertest::U;
using servertest::V;

std::uint32_t now() {
  return static_cast<std::uint32_t>(std::time(nullptr));
}

std::string processAddress(std::size_t k) {
  return "127.0.0.21" + std::to_string(k + 1);
}

void reportFailure(const std::string& what) {
  static std::atomic<int> shown{0};
  if (shown++ < 5) std::fprintf(stderr, "round trip failed: %s\n", what.c_str());
}

int clusterPid() {
  std::string why;
  servertest::PgCluster* cluster = servertest::PgCluster::shared(why);
  return cluster ? cluster->serverPid() : 0;
}

// The database's count of rolled-back transactions so far (pg_stat_database, which the
// statistics collector updates within about half a second; read after a pause), or -1.
double rollbacks(const std::string& database) {
  PGconn* conn = PQconnectdb(database.c_str());
  double count = -1;
  if (PQstatus(conn) == CONNECTION_OK) {
    PGresult* r = PQexec(conn, "SELECT xact_rollback FROM pg_stat_database WHERE datname = current_database()");
    if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1) count = std::stod(PQgetvalue(r, 0, 0));
    PQclear(r);
  }
  PQfinish(conn);
  return count;
}

// Vacuums the tables a status report writes, `perSecond` times a second, until it goes.
class VacuumLoop {
public:
  VacuumLoop(const std::string& database, int perSecond) {
    if (perSecond <= 0) return;
    thread_ = std::thread([this, database, perSecond] {
      PGconn* conn = PQconnectdb(database.c_str());
      const auto every = std::chrono::microseconds(1'000'000 / perSecond);
      auto next = Clock::now();
      while (PQstatus(conn) == CONNECTION_OK && !stop_) {
        PQclear(PQexec(conn, "VACUUM replies, player_status, tickets"));
        next += every;
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait_until(lock, next, [this] { return stop_.load(); });
      }
      PQfinish(conn);
    });
  }

  ~VacuumLoop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

private:
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  std::thread thread_;
};

// N server processes on one new database of the shared cluster.
struct ScaleRig {
  int processes = 0;
  std::string database;
  std::filesystem::path dir;  // the settings file the processes read
  std::vector<std::unique_ptr<servertest::ServerExecutable>> servers;
  std::string why;

  explicit ScaleRig(int n) : processes(n) {
    servertest::PgCluster* cluster = servertest::PgCluster::shared(why);
    if (!cluster) return;
    database = cluster->newDatabase(why);
    if (database.empty()) return;
    dir = std::filesystem::temp_directory_path() / ("tilvane-scale-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path settings = dir / "server.json";
    // All players sign up from one loopback address, and their reports are made up (the rule
    // checks have a benchmark of their own): the sign-up limit and the rule checks are off.
    std::ofstream(settings) << R"({"limits": {"connectionsPerAddress": 64},)"
                            << R"( "rateLimits": {"addressSignUps": {"perSecond": 0, "burst": 0}},)"
                            << R"( "catalogue": {"settingsFile": ""}})" << '\n';
    for (int k = 0; k < n; ++k) {
      auto server = std::make_unique<servertest::ServerExecutable>(
          database, std::vector<std::string>{"--listen", processAddress(static_cast<std::size_t>(k)), "--config",
                                             settings.string()});
      if (server->pid == 0) {
        why = "server process " + std::to_string(k + 1) + " did not come up";
        servers.clear();
        return;
      }
      servers.push_back(std::move(server));
    }
  }

  ~ScaleRig() {
    servers.clear();  // stops them
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
  }

  double serverCpu() const {
    double total = 0;
    for (const auto& s : servers) total += benchcpu::processCpu(s->pid);
    return total;
  }
};

// One player on one kept-alive connection to one process. Signs up through SealedClient (each
// sign-up request on a connection of its own, as SealedClient posts), then posts its reports over
// the kept-alive connection with the sealing records SealedClient keeps.
class ScalePlayer {
public:
  ScalePlayer(const std::string& host, int port, const std::string& device)
      : sealed_(host, port, device), http_(host, port) {
    http_.set_keep_alive(true);
    http_.set_tcp_nodelay(true);
    http_.set_connection_timeout(5);
    http_.set_read_timeout(10);
  }

  bool signUp() {
    const std::uint32_t t = now();
    return sealed_.requestTicket(0, t) && sealed_.createAccount(t) && sealed_.requestTicket(1, t);
  }

  // Each report differs from the one before (its first amount counts up), so the server stores
  // every one rather than answering a repeat from its stored reply.
  bool statusReport() {
    const std::uint32_t t = now();
    std::vector<servertest::Request> requests;
    requests.push_back({77, V(U(sealed_.accountId), U(t), U(100 + (++reports_ % 1'000'000)), U(300), U(500), U(400),
                              U(50), I(80), I(70), I(10), I(20), U(0), U(0), U(0), U(0), U(10))});
    const std::string sealedBody = sealed_.sealBody(1, std::move(requests), t);
    auto res = http_.Post("/sa", sealedBody, "text/plain");
    if (!res || res->status != 200) {
      reportFailure(res ? "answered " + std::to_string(res->status) + " " + res->body.substr(0, 60)
                        : "no answer: " + httplib::to_string(res.error()));
      return false;
    }
    protocol::DirectCrypto crypto;
    auto opened = protocol::unseal(sealed_.records[1], res->body, protocol::swapTables(), crypto);
    if (!opened) {
      reportFailure("a reply that does not unseal");
      return false;
    }
    // readReply takes the frame with its length, as the client's reader has it.
    const auto length = static_cast<std::uint32_t>(opened->payload.size());
    std::vector<std::uint8_t> framed;
    framed.reserve(opened->payload.size() + 4);
    for (int k = 0; k < 4; ++k) framed.push_back(static_cast<std::uint8_t>(length >> (24 - 8 * k)));
    framed.insert(framed.end(), opened->payload.begin(), opened->payload.end());
    std::vector<servertest::ReplyEntry> entries;
    // A stored report is answered with the exchange rates (195); a refused one is not.
    if (servertest::readReply(framed, entries))
      for (const auto& e : entries)
        if (e.command == 195) return true;
    reportFailure("a status report that was not taken");
    return false;
  }

private:
  servertest::SealedClient sealed_;
  httplib::Client http_;
  std::uint64_t reports_ = 0;
};

double threadCpu() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct RunStats {
  benchlatency::LatencyHistogram<5, 40000> latency;  // up to 200 ms; longer ones land in the last
  std::atomic<int> signedUp{0};
  std::atomic<int> finished{0};
  std::atomic<std::uint64_t> failed{0};
  std::atomic<double> clientCpu{0};
  double serverCpuStart = 0;
  double dbCpuStart = 0;
  double rollbacksStart = 0;
  std::unique_ptr<VacuumLoop> vacuum;
};

RunStats stats;

// Each thread of a run calls this once as it leaves, after adding what it measured; true for the
// last one, which reads the whole run and then clears the statistics for the next (they start
// cleared).
bool leaveRun(const benchmark::State& state) {
  return stats.finished.fetch_add(1) + 1 == state.threads();
}

void clearRun() {
  stats.latency.clear();
  stats.signedUp = 0;
  stats.failed = 0;
  stats.clientCpu = 0;
  stats.finished = 0;
}
std::mutex rigMutex;
std::unique_ptr<ScaleRig> currentRig;

void BM_SealedStatusReportProcesses(benchmark::State& state) {
  const int processes = static_cast<int>(state.range(0));
  ScaleRig* rig = nullptr;
  {
    std::lock_guard<std::mutex> lock(rigMutex);
    if (!currentRig || currentRig->processes != processes) {
      // The processes of the last count stop first, and the backends that served them end.
      static int idleBackends = -1;
      if (idleBackends < 0) idleBackends = benchcpu::childProcesses(clusterPid());
      currentRig.reset();
      const auto deadline = Clock::now() + std::chrono::seconds(10);
      while (benchcpu::childProcesses(clusterPid()) > idleBackends && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      currentRig = std::make_unique<ScaleRig>(processes);
    }
    rig = currentRig.get();
  }
  const auto k = static_cast<std::size_t>(state.thread_index()) % static_cast<std::size_t>(processes);
  std::unique_ptr<ScalePlayer> player;
  bool ready = false;
  if (rig->servers.size() == static_cast<std::size_t>(processes)) {
    static std::atomic<int> devices{0};
    player = std::make_unique<ScalePlayer>(processAddress(k), rig->servers[k]->port,
                                           "bench-scale-device-" + std::to_string(devices++));
    ready = player->signUp();
  }
  stats.signedUp++;
  if (!ready) {
    if (leaveRun(state)) clearRun();
    state.SkipWithError(rig->servers.empty() ? ("PostgreSQL or the server not available: " + rig->why).c_str()
                                             : "sign-up failed");
    return;
  }
  if (state.thread_index() == 0) {
    // Every thread has signed up (and waits at the start of its loop) before the clocks start.
    while (stats.signedUp.load() < state.threads()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));  // the sign-ups' statistics
    stats.rollbacksStart = rollbacks(rig->database);
    stats.vacuum = std::make_unique<VacuumLoop>(rig->database, static_cast<int>(state.range(1)));
    stats.serverCpuStart = rig->serverCpu();
    stats.dbCpuStart = benchcpu::processTreeCpu(clusterPid());
  }
  const double clientStart = threadCpu();
  std::uint64_t failed = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (!player->statusReport()) ++failed;
    stats.latency.record(Clock::now() - start);
  }
  stats.clientCpu = stats.clientCpu + (threadCpu() - clientStart);
  stats.failed += failed;
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  double server = 0, db = 0, p50 = 0, p99 = 0, failedAll = 0, items = 0, client = 0, rolledBack = 0;
  const bool last = leaveRun(state);
  if (last) {
    server = rig->serverCpu() - stats.serverCpuStart;
    db = benchcpu::processTreeCpu(clusterPid()) - stats.dbCpuStart;
    stats.vacuum.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));  // the run's statistics
    rolledBack = rollbacks(rig->database) - stats.rollbacksStart;
    p50 = stats.latency.percentileMicros(0.50);
    p99 = stats.latency.percentileMicros(0.99);
    failedAll = static_cast<double>(stats.failed.load());
    items = static_cast<double>(state.iterations()) * state.threads();
    client = stats.clientCpu.load();
  }
  const auto perItem = [&](double seconds) { return items > 0 ? seconds * 1e6 / items : 0; };
  state.counters["processes"] = last ? processes : 0;
  state.counters["vacuum_hz"] = last ? static_cast<double>(state.range(1)) : 0;
  state.counters["server_cpu_s"] = server;
  state.counters["server_us_per_item"] = perItem(server);
  state.counters["db_cpu_s"] = db;
  state.counters["db_us_per_item"] = perItem(db);
  state.counters["client_us_per_item"] = perItem(client);
  state.counters["rollbacks_per_1k"] = items > 0 ? rolledBack * 1000 / items : 0;
  state.counters["p50_us"] = p50;
  state.counters["p99_us"] = p99;
  state.counters["failed"] = failedAll;
  if (last) clearRun();
}

// The cluster takes 40 connections and a process opens up to 16 (one per worker using the
// database at the time): 32 clients keep 2 and 4 processes under the cluster's limit (at most 16
// or 8 clients each, with the processes' own few and the vacuum's one), while one process at 32
// clients waits for its 16.
BENCHMARK(BM_SealedStatusReportProcesses)
    ->ArgNames({"processes", "vacuum_hz"})
    ->ArgsProduct({{1, 2, 4}, {0, 10}})
    ->UseRealTime()
    ->MinTime(2.0)
    ->Threads(4)
    ->Threads(8)
    ->Threads(16)
    ->Threads(32);

}  // namespace

int main(int argc, char** argv) {
  return benchgrowth::runBenchmarksWithProcessGrowth(
      argc, argv, {"server_us_per_item", "db_us_per_item", "client_us_per_item", "p99_us", "rollbacks_per_1k"});
}
