// libs: server_core
// The reference server under load over loopback: several client threads, each holding one
// keep-alive connection, post back to back (the next post as soon as the answer is in).
//   BM_SealedStatusReport  a signed-up player's sealed status report (command 77) against a
//                          GameServer on SQLite: the whole HTTP front, opening the seal, the ticket
//                          look-up, the unit of work (plausibility check, status write, attacks to
//                          deliver, the stored reply) committed with a full disk sync (units that
//                          arrive together share one commit), and the sealed reply, unsealed by
//                          the client;
//   BM_Echo                the same HTTP layer (GuardedServer with the front's limits, worker pool
//                          and socket settings) answering every post with its body unchanged;
//   BM_SealedStatusReportTwoServersPostgres  the sealed status report against two game servers,
//                          each with its own connection pool as two processes have, sharing one
//                          PostgreSQL database on a throw-away cluster; clients alternate between
//                          them. Each client's player posts back to back under one ticket, far
//                          more often than a real one, so the database's removal of a ticket's
//                          older replies meets every version of them since the last vacuum: part
//                          of db_cpu_s grows with that, not with the round trips.
// Items are round trips, so items_per_second is the whole server's rate; the ratio sealed/echo is
// read from the two items_per_second at the same client and worker count. Counters:
//   server_cpu_s        CPU seconds (user and system) the server spent during the run: the
//                       process's CPU time minus the client threads' own thread CPU time. Loopback
//                       TCP charges a packet's receive work to the sending side's system call, so
//                       each side pays part of the other's; it is the same for echo and sealed.
//                       PostgreSQL's own server processes are not counted here;
//   per_server_core     round trips per server CPU second (items over server_cpu_s);
//   p50_us, p99_us      round-trip latency over all client threads (5 µs buckets; 200000 reads
//                       as 200 ms or more);
//   server_threads      worker threads of the server(s) measured;
//   db_cpu_s, db_cpu_us_per_item, per_core_with_db  (PostgreSQL case) CPU seconds of the
//                       cluster's processes during the run (from /proc: the postmaster, its
//                       children, and children it collected), that per round trip in µs, and
//                       round trips per CPU second of game servers and database together;
//   failed              round trips that did not come back as an answered 200 (that unseals); the
//                       first few are described on the standard error.
// Run with several worker pools (the workers argument), the shipped default among them;
// `--benchmark_repetitions=5 --benchmark_report_aggregates_only=true` gives medians.
#include "LatencyHistogram.h"

#include "server/GameServer.h"
#include "server/ConnectionSettings.h"
#include "server/GuardedServer.h"
#include "server/ServerConfig.h"
#include "server/support/PgCluster.h"

#include "net/msgpack/MsgPack.h"
#include "net/protocol/DirectCrypto.h"
#include "net/protocol/ProtocolChoices.h"
#include "net/protocol/RandomSource.h"
#include "net/protocol/Sealing.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

namespace protocol = net::protocol;
using Clock = std::chrono::steady_clock;

constexpr int kMaxClients = 64;

std::uint32_t now() {
  return static_cast<std::uint32_t>(std::time(nullptr));
}

MsgPack::ElementPtr U(std::uint64_t v) {
  return MsgPack::Factory(static_cast<unsigned long long>(v));
}
MsgPack::ElementPtr I(std::int32_t v) {
  return MsgPack::gameInteger(v);
}
MsgPack::ElementPtr S(const std::string& v) {
  return MsgPack::Factory(v);
}

std::vector<std::uint8_t> frame(int command, MsgPack::ElementVector payload) {
  MsgPack::ElementVector pair;
  pair.push_back(U(static_cast<std::uint64_t>(command)));
  pair.push_back(std::make_unique<MsgPack::Array>(std::move(payload)));
  MsgPack::ElementVector pairs;
  pairs.push_back(std::make_unique<MsgPack::Array>(std::move(pair)));
  MsgPack::Array outer(std::move(pairs));
  std::vector<std::uint8_t> bytes(4, 0);
  MsgPack::ByteOutput out(bytes);
  MsgPack::Serializer(out).serialize(outer);
  const auto length = static_cast<std::uint32_t>(bytes.size() - 4);
  for (int k = 0; k < 4; ++k) bytes[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(length >> (24 - 8 * k));
  return bytes;
}

// The first number at `index` of the first reply entry with `command`, or 0.
std::uint64_t replyNumber(const std::vector<std::uint8_t>& payload, int command, std::size_t index) {
  MsgPack::ByteInput in(payload.data(), payload.size());
  MsgPack::Deserializer reader(in);
  MsgPack::ElementPtr root;
  reader.deserialize(root, true);
  if (!root || root->getType() != MsgPack::ElementType::Array) return 0;
  for (auto& pair : *root->getElementsVector()) {
    auto* items = pair->getElementsVector();
    if (!items || items->size() != 2 || (*items)[0]->getType() != MsgPack::ElementType::Number) continue;
    if (static_cast<const MsgPack::Number*>((*items)[0].get())->getValue<long>() != command) continue;
    auto* fields = (*items)[1]->getElementsVector();
    if (!fields || index >= fields->size() || (*fields)[index]->getType() != MsgPack::ElementType::Number) return 0;
    return static_cast<const MsgPack::Number*>((*fields)[index].get())->getValue<unsigned long>();
  }
  return 0;
}

// Whether the reply list holds an entry with `command`.
bool replyHas(const std::vector<std::uint8_t>& payload, int command) {
  MsgPack::ByteInput in(payload.data(), payload.size());
  MsgPack::Deserializer reader(in);
  MsgPack::ElementPtr root;
  reader.deserialize(root, true);
  if (!root || root->getType() != MsgPack::ElementType::Array) return false;
  for (auto& pair : *root->getElementsVector()) {
    auto* items = pair->getElementsVector();
    if (items && items->size() == 2 && (*items)[0]->getType() == MsgPack::ElementType::Number &&
        static_cast<const MsgPack::Number*>((*items)[0].get())->getValue<long>() == command)
      return true;
  }
  return false;
}

// One player on one kept-alive connection, sealing as the game does.
class Player {
public:
  Player(const std::string& host, int port) : http_(host, port) {
    http_.set_keep_alive(true);
    http_.set_tcp_nodelay(true);
    http_.set_connection_timeout(5);
    http_.set_read_timeout(10);
    protocol::DirectCrypto crypto;
    const auto random = protocol::systemRandom();
    for (auto& record : records_) {
      random(record.ticket.data(), record.ticket.size());
      protocol::deriveHeader(record, protocol::swapTables(), crypto, random);
    }
  }

  // Ticket before an account, the account, a game ticket after it.
  bool signUp(const std::string& device) {
    if (!ticket(0, false, device)) return false;
    std::vector<std::uint8_t> reply;
    MsgPack::ElementVector create;
    create.push_back(U(4));
    create.push_back(S(device));
    create.push_back(I(1 + 128));
    if (!post(0, frame(50, std::move(create)), reply)) return false;
    account_ = static_cast<std::uint32_t>(replyNumber(reply, 151, 0));
    return account_ != 0 && ticket(1, true, device);
  }

  // Each report differs from the one before (its first amount counts up), so the server takes
  // every one as a new packet and stores it, rather than answering a repeat from its stored reply.
  bool statusReport() {
    MsgPack::ElementVector p;
    p.push_back(U(account_));
    p.push_back(U(now()));
    p.push_back(U(100 + (++reports_ % 1'000'000)));
    for (std::uint64_t v : {300, 500, 400, 50}) p.push_back(U(v));
    for (int v : {80, 70, 10, 20}) p.push_back(I(v));
    for (std::uint64_t v : {0, 0, 0, 0, 10}) p.push_back(U(v));
    std::vector<std::uint8_t> reply;
    if (!post(1, frame(77, std::move(p)), reply)) return false;
    // A stored report is answered with the exchange rates (195); a refused one is not.
    if (replyHas(reply, 195)) return true;
    reportFailure("a status report that was not taken");
    return false;
  }

  bool echo(const std::string& body) {
    auto res = http_.Post("/sa", body, "text/plain");
    if (res && res->status == 200 && res->body.size() == body.size()) return true;
    reportFailure(res ? "echo answered " + std::to_string(res->status)
                      : "echo: no answer: " + httplib::to_string(res.error()));
    return false;
  }

private:
  bool ticket(int connection, bool after, const std::string& device) {
    std::array<std::uint8_t, 4> bytes{};
    protocol::systemRandom()(bytes.data(), bytes.size());
    const std::uint32_t token = protocol::makeTicketToken(
        after ? protocol::TicketForm::AfterAccount : protocol::TicketForm::BeforeAccount, bytes);
    MsgPack::ElementVector p;
    p.push_back(U(4));
    p.push_back(U(account_));
    p.push_back(U(token));
    p.push_back(S(device));
    std::vector<std::uint8_t> reply;
    if (!post(connection, frame(after ? 10 : 1, std::move(p)), reply)) return false;
    const auto value = static_cast<std::uint32_t>(replyNumber(reply, 101, 1));
    if (value == 0) return false;
    auto& record = records_[static_cast<std::size_t>(connection)];
    record.ticket = {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                     static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
    protocol::DirectCrypto crypto;
    return protocol::deriveHeader(record, protocol::swapTables(), crypto, protocol::systemRandom());
  }

  bool post(int connection, const std::vector<std::uint8_t>& framed, std::vector<std::uint8_t>& reply) {
    protocol::DirectCrypto crypto;
    auto& record = records_[static_cast<std::size_t>(connection)];
    const auto body = protocol::seal(record, framed, now(), crypto, protocol::systemRandom());
    if (!body) return false;
    auto res = http_.Post("/sa", *body, "text/plain");
    if (!res || res->status != 200) {
      if (res)
        reportFailure("answered " + std::to_string(res->status) + " " + res->body.substr(0, 60));
      else
        reportFailure("no answer: " + httplib::to_string(res.error()));
      return false;
    }
    auto opened = protocol::unseal(record, res->body, protocol::swapTables(), crypto);
    if (!opened) {
      reportFailure("a reply that does not unseal");
      return false;
    }
    reply = std::move(opened->payload);
    return true;
  }

  // The first few failed round trips of the program are shown, so a nonzero `failed` says why.
  static void reportFailure(const std::string& what) {
    static std::atomic<int> shown{0};
    if (shown++ < 5) std::fprintf(stderr, "round trip failed: %s\n", what.c_str());
  }

  httplib::Client http_;
  std::array<protocol::SealingRecord, 2> records_;
  std::uint32_t account_ = 0;
  std::uint64_t reports_ = 0;
};

// Settings shared by the game server and the echo server: the shipped defaults (the shipped share
// of one client address holds every client thread of a run with the full keep-alive), except that
// one address (the benchmark's) may sign up as many players as the runs start (each run's threads
// sign up anew, all from that address). The limits on posts and failed checks stay as shipped: the
// players post back to back without reaching them.
server::ServerConfig benchConfig(const std::string& database, std::size_t workers) {
  server::ServerConfig config;
  config.limits.threads = workers;
  config.listenAddresses = {"127.0.0.1"};
  config.port = 0;
  config.databasePath = database;
  config.rateLimits.addressSignUps = {};
  if (config.limits.connectionsPerAddress < static_cast<std::size_t>(kMaxClients)) {
    // Clients past the share would reconnect for every post: the figures would be of that.
    std::fprintf(stderr, "the shipped share of one address (%zu) is below the %d client threads\n",
                 config.limits.connectionsPerAddress, kMaxClients);
    std::abort();
  }
  return config;
}

// The game server and the echo server with a given worker count, started once for the program.
struct Rig {
  std::filesystem::path dir;
  std::unique_ptr<server::GameServer> game;
  std::unique_ptr<server::GuardedServer<httplib::Server>> echo;
  std::thread echoThread;
  int gamePort = 0;
  int echoPort = 0;
  server::ServerConfig config;

  explicit Rig(std::size_t workers) {
    dir = std::filesystem::temp_directory_path() /
          ("tilvane-tput-" + std::to_string(std::random_device{}()) + "-" + std::to_string(workers));
    std::filesystem::create_directories(dir);
    config = benchConfig((dir / "bench.db").string(), workers);
    game = std::make_unique<server::GameServer>(config);
    std::string error;
    if (!game->start(error)) {
      std::fprintf(stderr, "game server did not start: %s\n", error.c_str());
      std::abort();
    }
    gamePort = game->boundPorts()[0];

    const server::HttpLimits& limits = config.limits;
    echo = std::make_unique<server::GuardedServer<httplib::Server>>(server::connectionLimitsFor(limits));
    server::applyHttpLimits(*echo, limits);
    echo->Post("/sa",
               [](const httplib::Request& req, httplib::Response& res) { res.set_content(req.body, "text/plain"); });
    echoPort = echo->bind_to_any_port("127.0.0.1");
    echo->deepenBacklog();  // as the game front listens
    echoThread = std::thread([this] { echo->listen_after_bind(); });
    while (!echo->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  ~Rig() {
    echo->stop();
    echoThread.join();
    game->stop();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

Rig& rig(std::size_t workers) {
  static std::mutex mutex;
  static std::map<std::size_t, std::unique_ptr<Rig>> rigs;
  std::lock_guard<std::mutex> lock(mutex);
  auto& slot = rigs[workers];
  if (!slot) slot = std::make_unique<Rig>(workers);
  return *slot;
}

// Latency histogram and CPU accounting shared by the threads of one benchmark run.
struct RunStats {
  benchlatency::LatencyHistogram<5, 40000> latency;  // up to 200 ms; longer ones land in the last
  std::atomic<double> clientCpu{0};
  std::atomic<int> finished{0};
  std::atomic<std::uint64_t> failed{0};
  double processCpuStart = 0;
  double outsideCpuStart = 0;

  void reset() {
    latency.clear();
    clientCpu = 0;
    finished = 0;
    failed = 0;
  }
};

RunStats stats;

double cpuSeconds(clockid_t id) {
  timespec t{};
  clock_gettime(id, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// CPU seconds spent by processes outside this one that serve the run (the database server's);
// null when there are none.
using OutsideCpu = double (*)();

template <typename Step>
void runLoad(benchmark::State& state, std::size_t serverWorkers, Step&& step, OutsideCpu outsideCpu = nullptr) {
  if (state.thread_index() == 0) {
    stats.reset();
    stats.processCpuStart = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    stats.outsideCpuStart = outsideCpu ? outsideCpu() : 0;
  }
  const double threadCpuStart = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  std::uint64_t failed = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (!step()) ++failed;
    stats.latency.record(Clock::now() - start);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  stats.failed += failed;
  stats.clientCpu += cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - threadCpuStart;
  // The last thread out reads the whole run; the other threads report zero, so sums are its.
  const bool last = stats.finished.fetch_add(1) + 1 == state.threads();
  double serverCpu = 0, p50 = 0, p99 = 0, failedAll = 0, outside = 0;
  if (last) {
    serverCpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - stats.processCpuStart - stats.clientCpu.load();
    if (outsideCpu) outside = outsideCpu() - stats.outsideCpuStart;
    p50 = stats.latency.percentileMicros(0.50);
    p99 = stats.latency.percentileMicros(0.99);
    failedAll = static_cast<double>(stats.failed.load());
  }
  state.counters["server_cpu_s"] = serverCpu;
  state.counters["p50_us"] = p50;
  state.counters["p99_us"] = p99;
  state.counters["failed"] = failedAll;
  state.counters["server_threads"] = last ? static_cast<double>(serverWorkers) : 0;
  // Round trips per server CPU second: the thread's own share over the whole server time does
  // not sum right, so only the last thread reports it, from the whole run's item count.
  state.counters["per_server_core"] = benchmark::Counter(
      last && serverCpu > 0 ? static_cast<double>(state.iterations()) * state.threads() / serverCpu : 0);
  if (outsideCpu) {
    const double items = static_cast<double>(state.iterations()) * state.threads();
    state.counters["db_cpu_s"] = outside;
    state.counters["db_cpu_us_per_item"] = last && items > 0 ? outside * 1e6 / items : 0;
    state.counters["per_core_with_db"] = last && serverCpu + outside > 0 ? items / (serverCpu + outside) : 0;
  }
}

void BM_SealedStatusReport(benchmark::State& state) {
  Rig& r = rig(static_cast<std::size_t>(state.range(0)));
  Player player("127.0.0.1", r.gamePort);
  static std::atomic<int> devices{0};
  const std::string device = "bench-device-" + std::to_string(devices++);
  if (!player.signUp(device)) {
    state.SkipWithError("sign-up failed");
    return;
  }
  runLoad(state, r.config.limits.threads, [&] { return player.statusReport(); });
}

void BM_Echo(benchmark::State& state) {
  Rig& r = rig(static_cast<std::size_t>(state.range(0)));
  Player player("127.0.0.1", r.echoPort);
  // A body the size of a sealed status report.
  const std::string body(220, 'A');
  runLoad(state, r.config.limits.threads, [&] { return player.echo(body); });
}

// Workers: 8 per address (the old fixed pool), 40, and the shipped default for this machine
// (four per processor, 8 to 64) where it is neither. A kept-alive connection holds a worker only
// while a request of it is under way.
void loadShapes(benchmark::internal::Benchmark* b) {
  b->ArgName("workers")->UseRealTime()->MinTime(2.0);
  for (int workers : {8, 40}) b->Arg(workers);
  const int shipped = static_cast<int>(server::defaultWorkerThreads());
  if (shipped != 8 && shipped != 40) b->Arg(shipped);
  for (int threads : {1, 4, 8, 16, 32, 64}) b->Threads(threads);
}
// CPU seconds (user and system) of the cluster's processes: the postmaster, what it collected
// of children that ended, and its children still running (the backends serving the two game
// servers' connections, the WAL writer, the checkpointer and the like).
int clusterPid = 0;

double clusterCpu() {
  const long ticks = sysconf(_SC_CLK_TCK);
  double total = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream file(entry.path() / "stat");
    std::string line;
    if (!std::getline(file, line)) continue;
    // Fields after the command name (which is in parentheses and may hold spaces): state, ppid,
    // ..., utime (14th field of the line), stime, cutime, cstime.
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    std::string state;
    long ppid = 0;
    rest >> state >> ppid;
    std::string skip;
    for (int k = 0; k < 9; ++k) rest >> skip;
    long utime = 0, stime = 0, cutime = 0, cstime = 0;
    rest >> utime >> stime >> cutime >> cstime;
    const long pid = std::stol(name);
    if (pid == clusterPid)
      total += static_cast<double>(utime + stime + cutime + cstime);
    else if (ppid == clusterPid)
      total += static_cast<double>(utime + stime);
  }
  return total / static_cast<double>(ticks);
}

// Two game servers (each with its own database connection, as two processes have) sharing one
// PostgreSQL database on a throw-away cluster; client threads alternate between them.
struct PostgresRig {
  std::vector<std::unique_ptr<server::GameServer>> servers;
  std::vector<int> ports;
  std::string why;

  PostgresRig() {
    servertest::PgCluster* cluster = servertest::PgCluster::shared(why);
    if (!cluster) return;
    clusterPid = cluster->serverPid();
    const std::string location = cluster->newDatabase(why);
    if (location.empty()) return;
    for (int k = 0; k < 2; ++k) {
      server::ServerConfig config = benchConfig(location, 8);
      config.listenAddresses = {"127.0.0." + std::to_string(k + 1)};
      servers.push_back(std::make_unique<server::GameServer>(config));
      if (!servers.back()->start(why)) {
        servers.clear();
        ports.clear();
        return;
      }
      ports.push_back(servers.back()->boundPorts()[0]);
    }
  }
};

void BM_SealedStatusReportTwoServersPostgres(benchmark::State& state) {
  static std::mutex mutex;
  static std::unique_ptr<PostgresRig> pg;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!pg) pg = std::make_unique<PostgresRig>();
  }
  if (pg->servers.empty()) {
    state.SkipWithError(("PostgreSQL not available: " + pg->why).c_str());
    return;
  }
  const auto k = static_cast<std::size_t>(state.thread_index()) % pg->ports.size();
  Player player("127.0.0." + std::to_string(k + 1), pg->ports[k]);
  static std::atomic<int> devices{0};
  const std::string device = "bench-pg-device-" + std::to_string(devices++);
  if (!player.signUp(device)) {
    state.SkipWithError("sign-up failed");
    return;
  }
  // server_cpu_s covers the two game servers; the PostgreSQL server's own processes are counted
  // apart, in db_cpu_s.
  runLoad(
      state, 2 * 8, [&] { return player.statusReport(); }, clusterPid ? clusterCpu : nullptr);
}

BENCHMARK(BM_SealedStatusReport)->Apply(loadShapes);
BENCHMARK(BM_SealedStatusReportTwoServersPostgres)
    ->UseRealTime()
    ->MinTime(2.0)
    ->Threads(1)
    ->Threads(4)
    ->Threads(8)
    ->Threads(16);
BENCHMARK(BM_Echo)->Apply(loadShapes);

}  // namespace
