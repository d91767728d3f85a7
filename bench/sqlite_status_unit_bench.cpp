// libs: server_core
// The SQLite storage alone under the load of status reports, without HTTP or sealing: client
// threads each play one signed-up player and, back to back, look up their ticket (read once on a
// reading connection, then handed out from what the storage kept) and run the status report's
// unit of work (the ticket confirmed, stored reply look-up, last status,
// status write, attacks to deliver, the new reply stored),
// committed with a full disk sync; units that arrive together share one commit.
//   BM_StatusReportUnit  items are units, so items_per_second is what the single writer commits
//                        per second at that many callers. Counters:
//     cpu_us_per_unit    CPU time of the whole process (callers and writer) per unit, in µs;
//     units_per_commit   units the writer committed per disk sync during the run;
//     p99_us             latency of look-up plus unit over all threads (10 µs buckets).
// `--benchmark_repetitions=5 --benchmark_report_aggregates_only=true` gives medians.
#include "LatencyHistogram.h"

#include "server/SqliteStorage.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

struct Database {
  std::filesystem::path dir;
  std::unique_ptr<server::SqliteStorage> storage;
  Database() {
    dir = std::filesystem::temp_directory_path() / ("tilvane-unit-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    std::string error;
    storage = server::SqliteStorage::open((dir / "bench.db").string(), error);
    if (!storage) {
      std::fprintf(stderr, "cannot open the database: %s\n", error.c_str());
      std::abort();
    }
  }
  ~Database() {
    storage.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

server::SqliteStorage& storage() {
  static Database db;
  return *db.storage;
}

double processCpu() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct RunStats {
  benchlatency::LatencyHistogram<10, 20000> latency;  // up to 200 ms; longer ones land in the last
  std::atomic<int> finished{0};
  double cpuStart = 0;
  std::uint64_t batchesStart = 0, unitsStart = 0;
};

RunStats stats;

void BM_StatusReportUnit(benchmark::State& state) {
  server::SqliteStorage& db = storage();
  static std::atomic<std::uint32_t> players{0};
  const std::uint32_t n = ++players;
  const auto now = static_cast<std::uint32_t>(std::time(nullptr));
  const auto account = db.createAccount("unit-device-" + std::to_string(n), "UNIT" + std::to_string(10000 + n), 1, now);
  if (!account || !db.putTicket({0x10000000u + n, account->id, account->deviceKey, now + 3600})) {
    state.SkipWithError("sign-up failed");
    return;
  }
  const std::uint32_t ticketNumber = 0x10000000u + n;
  if (state.thread_index() == 0) {
    stats.latency.clear();
    stats.finished = 0;
    stats.cpuStart = processCpu();
    stats.batchesStart = db.commitCounters().batches.load();
    stats.unitsStart = db.commitCounters().units.load();
  }
  std::uint64_t report = 0;
  std::string key(32, '\0');
  const std::string reply(120, 'r');
  std::int64_t failed = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    ++report;
    std::snprintf(key.data(), key.size(), "%08x-%016llx", n, static_cast<unsigned long long>(report));
    const auto ticket = db.findTicket(ticketNumber);
    const bool ok = ticket && db.transaction([&] {
      if (!db.confirmTicket(*ticket)) return false;
      if (db.findReply(key)) return true;
      const auto last = db.findStatus(ticket->accountId);
      server::PlayerStatus status = last.value_or(server::PlayerStatus{});
      status.accountId = ticket->accountId;
      status.reportedAt = now;
      status.receivedAt = now;
      status.resources[0] = static_cast<double>(100 + report % 1000);
      if (!db.putStatus(status)) return false;
      db.undeliveredAttacksOn(ticket->accountId);
      return db.putReply(key, ticketNumber, reply, now);
    });
    if (!ok) ++failed;
    stats.latency.record(Clock::now() - start);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  const bool last = stats.finished.fetch_add(1) + 1 == state.threads();
  const double items = static_cast<double>(state.iterations()) * state.threads();
  double cpu = 0, perCommit = 0, p99 = 0;
  if (last) {
    cpu = processCpu() - stats.cpuStart;
    const auto batches = db.commitCounters().batches.load() - stats.batchesStart;
    const auto units = db.commitCounters().units.load() - stats.unitsStart;
    perCommit = batches ? static_cast<double>(units) / static_cast<double>(batches) : 0;
    p99 = stats.latency.percentileMicros(0.99);
  }
  state.counters["cpu_us_per_unit"] = last && items > 0 ? cpu * 1e6 / items : 0;
  state.counters["units_per_commit"] = perCommit;
  state.counters["p99_us"] = p99;
  state.counters["failed"] = static_cast<double>(failed);
}

BENCHMARK(BM_StatusReportUnit)->UseRealTime()->MinTime(2.0)->Threads(1)->Threads(8)->Threads(32)->Threads(64);

}  // namespace
