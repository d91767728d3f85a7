// Units of work that arrive together share one commit, and each caller hears back only once the
// commit holding its unit is on disk; a unit that fails takes none of its batch-mates with it.
// Prepared statements outlive another connection's schema change and a reopened file.
#include "server/SqliteStorage.h"

#include "server/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using server::SqliteStorage;
using namespace std::chrono_literals;

// A connection of its own on the file, which sees only what was committed.
class Observer {
public:
  // Many observers opening and reading at once may meet the log's locks held for a moment.
  explicit Observer(const std::string& path) {
    sqlite3_open(path.c_str(), &db_);
    sqlite3_busy_timeout(db_, 5000);
  }
  ~Observer() { sqlite3_close(db_); }
  Observer(const Observer&) = delete;
  Observer& operator=(const Observer&) = delete;

  bool hasTicket(std::uint32_t ticket) {
    sqlite3_stmt* stmt = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db_, "SELECT 1 FROM tickets WHERE ticket = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
      sqlite3_bind_int64(stmt, 1, ticket);
      found = sqlite3_step(stmt) == SQLITE_ROW;
    }
    sqlite3_finalize(stmt);
    return found;
  }
  bool exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

private:
  sqlite3* db_ = nullptr;
};

server::TicketRecord ticket(std::uint32_t number) {
  return {number, 0, "device-" + std::to_string(number), 4'000'000'000u};
}

class SqliteGroupCommitTest : public ::testing::Test {
protected:
  void SetUp() override {
    path = dir.file("game.db");
    std::string error;
    storage = SqliteStorage::open(path, error);
    ASSERT_TRUE(storage) << error;
  }
  servertest::ScratchDir dir;
  std::string path;
  std::unique_ptr<SqliteStorage> storage;
};

TEST_F(SqliteGroupCommitTest, ConcurrentUnitsShareCommitsAndEachReturnsOnlyOnceItsCommitIsVisible) {
  constexpr int kThreads = 12;
  constexpr int kUnitsEach = 40;
  std::atomic<int> notYetVisible{0}, failed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      Observer observer(path);
      for (int k = 0; k < kUnitsEach; ++k) {
        const std::uint32_t number = static_cast<std::uint32_t>(1000 * (t + 1) + k);
        const bool ok = storage->transaction([&] { return storage->putTicket(ticket(number)); });
        if (!ok) ++failed;
        // Another connection sees only committed rows: a caller told too early would miss it.
        else if (!observer.hasTicket(number))
          ++notYetVisible;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(notYetVisible.load(), 0);
  const auto& counters = storage->commitCounters();
  EXPECT_EQ(counters.units.load(), std::uint64_t{kThreads * kUnitsEach});
}

// One unit holds the writer for a while; the units that queue meanwhile run together in the next
// batch under one commit, so a few commits carry every unit.
TEST_F(SqliteGroupCommitTest, UnitsQueuedBehindASlowOneShareACommit) {
  constexpr int kQueued = 8;
  std::atomic<bool> slowInside{false};
  std::vector<std::thread> threads;
  std::atomic<int> committed{0};
  threads.emplace_back([&] {
    const bool ok = storage->transaction([&] {
      slowInside = true;
      std::this_thread::sleep_for(300ms);
      return storage->putTicket(ticket(1));
    });
    if (ok) ++committed;
  });
  while (!slowInside) std::this_thread::sleep_for(1ms);
  for (int k = 0; k < kQueued; ++k) {
    threads.emplace_back([&, k] {
      if (storage->transaction([&] { return storage->putTicket(ticket(static_cast<std::uint32_t>(10 + k))); }))
        ++committed;
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(committed.load(), kQueued + 1);
  const auto& counters = storage->commitCounters();
  EXPECT_EQ(counters.units.load(), std::uint64_t{kQueued + 1});
  // Threads that had not queued when the slow unit's batch ended may commit in a batch of their
  // own, but most of them were waiting by then.
  EXPECT_LT(counters.batches.load(), std::uint64_t{kQueued / 2});
  Observer observer(path);
  EXPECT_TRUE(observer.hasTicket(1));
  for (int k = 0; k < kQueued; ++k) EXPECT_TRUE(observer.hasTicket(static_cast<std::uint32_t>(10 + k))) << k;
}

// More units queue behind a slow one than a batch holds: they fill several batches, two of them
// sleeping on the same word while another runs, and every caller still hears back only once its
// own batch is committed, with no batch above the cap.
TEST_F(SqliteGroupCommitTest, UnitsBeyondOneBatchFillSeveralAndEachWaitsForItsOwnCommit) {
  constexpr int kQueued = 2 * static_cast<int>(SqliteStorage::kMaxUnitsPerBatch) + 20;
  std::atomic<int> calling{0}, committed{0}, notYetVisible{0};
  std::atomic<bool> slowInside{false};
  std::thread slow([&] {
    const bool ok = storage->transaction([&] {
      slowInside = true;
      while (calling < kQueued) std::this_thread::sleep_for(1ms);
      std::this_thread::sleep_for(200ms);  // the last callers get into the queue
      return storage->putTicket(ticket(1));
    });
    if (ok) ++committed;
  });
  while (!slowInside) std::this_thread::sleep_for(1ms);
  std::vector<std::thread> threads;
  for (int k = 0; k < kQueued; ++k) {
    threads.emplace_back([&, k] {
      Observer observer(path);
      const auto number = static_cast<std::uint32_t>(10 + k);
      ++calling;
      if (!storage->transaction([&] { return storage->putTicket(ticket(number)); })) return;
      ++committed;
      if (!observer.hasTicket(number)) ++notYetVisible;
    });
  }
  slow.join();
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(committed.load(), kQueued + 1);
  EXPECT_EQ(notYetVisible.load(), 0);
  const auto& counters = storage->commitCounters();
  EXPECT_EQ(counters.units.load(), std::uint64_t{kQueued + 1});
  // The slow unit's batch, then at least three for the queued units at the cap's size.
  EXPECT_GE(counters.batches.load(), std::uint64_t{4});
}

// In one batch: a unit that refuses its change and one whose statement fails roll back alone;
// the units before and after them in the same commit keep theirs.
TEST_F(SqliteGroupCommitTest, AFailingUnitRollsBackAloneInsideItsBatch) {
  ASSERT_TRUE(storage->createAccount("taken", "TAKEN001", 1, 1));
  std::atomic<bool> slowInside{false};
  std::vector<std::thread> threads;
  std::atomic<bool> slowOk{false}, refusedOk{true}, brokenOk{true}, laterOk{false};
  threads.emplace_back([&] {
    slowOk = storage->transaction([&] {
      slowInside = true;
      const bool put = storage->putTicket(ticket(1));
      std::this_thread::sleep_for(300ms);
      return put;
    });
  });
  while (!slowInside) std::this_thread::sleep_for(1ms);
  threads.emplace_back([&] {
    refusedOk = storage->transaction([&] {
      storage->putTicket(ticket(2));
      return false;
    });
  });
  threads.emplace_back([&] {
    brokenOk = storage->transaction([&] {
      storage->putTicket(ticket(3));
      // A second reply under the same key breaks the table's unique key: the statement fails
      // and with it the unit.
      storage->putReply(std::string(1, '\0'), 3, "x", 1);
      return storage->putReply(std::string(1, '\0'), 3, "y", 1);
    });
  });
  threads.emplace_back([&] {
    std::this_thread::sleep_for(50ms);
    laterOk = storage->transaction([&] { return storage->putTicket(ticket(4)); });
  });
  for (auto& thread : threads) thread.join();
  EXPECT_TRUE(slowOk);
  EXPECT_FALSE(refusedOk);
  EXPECT_FALSE(brokenOk);
  EXPECT_TRUE(laterOk);
  Observer observer(path);
  EXPECT_TRUE(observer.hasTicket(1));
  EXPECT_FALSE(observer.hasTicket(2));
  EXPECT_FALSE(observer.hasTicket(3));
  EXPECT_TRUE(observer.hasTicket(4));
  EXPECT_TRUE(storage->findReply(std::string(1, '\0')) == std::nullopt);
  // Units nested in a unit are part of it, and a write outside any unit commits on its own.
  EXPECT_TRUE(storage->transaction([&] {
    return storage->transaction([&] { return storage->putTicket(ticket(5)); }) && storage->putTicket(ticket(6));
  }));
  EXPECT_TRUE(storage->putTicket(ticket(7)));
  EXPECT_TRUE(observer.hasTicket(5));
  EXPECT_TRUE(observer.hasTicket(6));
  EXPECT_TRUE(observer.hasTicket(7));
}

// Reads outside a unit see committed rows only, also while a unit has written but not committed.
TEST_F(SqliteGroupCommitTest, ReadsOutsideAUnitSeeOnlyCommittedRows) {
  std::atomic<bool> written{false}, finish{false};
  std::thread unit([&] {
    storage->transaction([&] {
      const bool put = storage->putTicket(ticket(42));
      // Inside its own unit the change is there.
      const bool seenInside = storage->findTicket(42).has_value();
      written = true;
      while (!finish) std::this_thread::sleep_for(1ms);
      return put && seenInside;
    });
  });
  while (!written) std::this_thread::sleep_for(1ms);
  EXPECT_FALSE(storage->findTicket(42));
  finish = true;
  unit.join();
  EXPECT_TRUE(storage->findTicket(42));
}

TEST_F(SqliteGroupCommitTest, CachedStatementsOutliveAnotherConnectionsSchemaChangeAndAReopen) {
  ASSERT_TRUE(storage->putTicket(ticket(1)));
  ASSERT_TRUE(storage->findTicket(1));
  ASSERT_TRUE(storage->transaction([&] { return storage->findTicket(1).has_value(); }));
  {
    // Another connection changes the schema under the prepared statements of both the reading
    // and the writing connections.
    Observer other(path);
    ASSERT_TRUE(other.exec("CREATE INDEX tickets_by_device ON tickets(device_key)"));
    ASSERT_TRUE(other.exec("ALTER TABLE tickets ADD COLUMN note TEXT"));
  }
  const auto found = storage->findTicket(1);
  ASSERT_TRUE(found) << storage->lastError();
  EXPECT_EQ(found->deviceKey, "device-1");
  EXPECT_TRUE(storage->putTicket(ticket(2))) << storage->lastError();
  EXPECT_TRUE(storage->transaction([&] { return storage->putTicket(ticket(3)) && storage->findTicket(2); }));
  storage.reset();
  std::string error;
  storage = SqliteStorage::open(path, error);
  ASSERT_TRUE(storage) << error;
  for (std::uint32_t n : {1u, 2u, 3u}) EXPECT_TRUE(storage->findTicket(n)) << n;
  EXPECT_TRUE(storage->putTicket(ticket(4)));
  EXPECT_TRUE(storage->findTicket(4));
}

}  // namespace

// Many more threads reading at once than the storage keeps reading connections: every read gets
// its answer, and no more connections are opened than the cap however many threads read.
TEST_F(SqliteGroupCommitTest, ReadsFromManyThreadsShareACappedSetOfReadingConnections) {
  for (std::uint32_t n = 1; n <= 8; ++n) ASSERT_TRUE(storage->putTicket(ticket(n)));
  const std::size_t cap = storage->maxReaders();
  ASSERT_GE(cap, 4u);
  const int threadCount = static_cast<int>(cap) * 3;
  std::atomic<bool> go{false};
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < threadCount; ++t) {
    threads.emplace_back([&, t] {
      while (!go) std::this_thread::yield();
      for (int k = 0; k < 300; ++k) {
        const std::uint32_t n = static_cast<std::uint32_t>((t + k) % 8 + 1);
        const auto found = storage->findTicket(n);
        if (!found || found->deviceKey != "device-" + std::to_string(n)) ++wrong;
      }
    });
  }
  // A writer goes on meanwhile, so readers see new commits while they read.
  std::thread writer([&] {
    while (!go) std::this_thread::yield();
    for (std::uint32_t n = 100; n < 140; ++n) storage->transaction([&] { return storage->putTicket(ticket(n)); });
  });
  go = true;
  for (auto& thread : threads) thread.join();
  writer.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_GE(storage->readersOpen(), 1u);
  EXPECT_LE(storage->readersOpen(), cap);
  EXPECT_TRUE(storage->findTicket(139));
}
