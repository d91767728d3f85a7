// A commit that the disk refuses (full) fails every unit of its batch: each caller hears that its
// change was not kept, none of the batch's changes is visible afterwards, and the next batch on
// the same storage commits normally once there is room again. A unit whose failure rolls back the
// whole transaction (an unreadable page) fails the units run before it in its batch as well.
#include "server/SqliteStorage.h"

#include "server/support/FullDiskVfs.h"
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

server::TicketRecord ticket(std::uint32_t number) {
  return {number, 0, "device-" + std::to_string(number), 4'000'000'000u};
}

// Whether a connection of its own on the file sees the ticket (committed rows only).
bool committedTicket(const std::string& path, std::uint32_t number) {
  sqlite3* db = nullptr;
  sqlite3_stmt* stmt = nullptr;
  bool found = false;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT 1 FROM tickets WHERE ticket = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
    sqlite3_bind_int64(stmt, 1, number);
    found = sqlite3_step(stmt) == SQLITE_ROW;
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return found;
}

TEST(SqliteFullDiskTest, ABatchWhoseCommitTheDiskRefusesFailsEveryUnitAndTheNextBatchCommits) {
  servertest::ScratchDir dir;
  servertest::FullDiskVfs vfs;
  const std::string path = dir.file("game.db");
  std::string error;
  auto storage = SqliteStorage::open(path, error);
  ASSERT_TRUE(storage) << error;
  ASSERT_TRUE(storage->putTicket(ticket(1)));

  // A slow unit holds the writer while three more queue; they run after it in one batch, whose
  // first unit finds the disk full from then on.
  std::atomic<bool> slowInside{false};
  std::atomic<bool> slowOk{false};
  std::vector<std::atomic<int>> queuedOk(3);
  for (auto& ok : queuedOk) ok = -1;
  std::vector<std::thread> threads;
  threads.emplace_back([&] {
    slowOk = storage->transaction([&] {
      slowInside = true;
      const bool put = storage->putTicket(ticket(2));
      std::this_thread::sleep_for(300ms);
      return put;
    });
  });
  while (!slowInside) std::this_thread::sleep_for(1ms);
  for (int k = 0; k < 3; ++k) {
    threads.emplace_back([&, k] {
      queuedOk[static_cast<std::size_t>(k)] = storage->transaction([&] {
        if (k == 0) vfs.setFull(true);
        return storage->putTicket(ticket(static_cast<std::uint32_t>(10 + k)));
      });
    });
  }
  for (auto& thread : threads) thread.join();
  vfs.setFull(false);
  EXPECT_GT(vfs.refusedWrites(), 0);

  EXPECT_TRUE(slowOk);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(queuedOk[static_cast<std::size_t>(k)].load(), 0) << k;
  EXPECT_NE(storage->lastError().find("full"), std::string::npos) << storage->lastError();
  for (std::uint32_t n : {1u, 2u}) EXPECT_TRUE(committedTicket(path, n)) << n;
  for (std::uint32_t n : {10u, 11u, 12u}) {
    EXPECT_FALSE(committedTicket(path, n)) << n;
    EXPECT_FALSE(storage->findTicket(n)) << n;
    // Nor does the writer itself still hold the change in a transaction left open.
    EXPECT_FALSE(storage->transaction([&] { return storage->findTicket(n).has_value(); })) << n;
  }

  // With room again, units commit as before, on the writer and seen by readers.
  EXPECT_TRUE(storage->transaction([&] { return storage->putTicket(ticket(20)); })) << storage->lastError();
  EXPECT_TRUE(storage->putTicket(ticket(21))) << storage->lastError();
  EXPECT_TRUE(committedTicket(path, 20));
  EXPECT_TRUE(committedTicket(path, 21));
  EXPECT_TRUE(storage->findTicket(20));
  EXPECT_TRUE(storage->findTicket(2));

  // And a reopened file holds exactly what was committed.
  storage.reset();
  storage = SqliteStorage::open(path, error);
  ASSERT_TRUE(storage) << error;
  for (std::uint32_t n : {1u, 2u, 20u, 21u}) EXPECT_TRUE(storage->findTicket(n)) << n;
  for (std::uint32_t n : {10u, 11u, 12u}) EXPECT_FALSE(storage->findTicket(n)) << n;
}

// A write outside any unit commits alone; when the disk refuses it, it fails and leaves nothing.
TEST(SqliteFullDiskTest, ASingleWriteTheDiskRefusesFailsAndLeavesNothing) {
  servertest::ScratchDir dir;
  servertest::FullDiskVfs vfs;
  const std::string path = dir.file("game.db");
  std::string error;
  auto storage = SqliteStorage::open(path, error);
  ASSERT_TRUE(storage) << error;
  vfs.setFull(true);
  EXPECT_FALSE(storage->putTicket(ticket(5)));
  EXPECT_FALSE(storage->transaction([&] { return storage->putTicket(ticket(6)); }));
  vfs.setFull(false);
  EXPECT_GT(vfs.refusedWrites(), 0);
  EXPECT_FALSE(storage->findTicket(5));
  EXPECT_FALSE(storage->findTicket(6));
  EXPECT_FALSE(committedTicket(path, 5));
  EXPECT_TRUE(storage->putTicket(ticket(7))) << storage->lastError();
  EXPECT_TRUE(committedTicket(path, 7));
}

}  // namespace

namespace {

// A unit whose statement fails so that SQLite rolls back the whole transaction (a page that
// cannot be read) takes the units run before it in the same batch with it: they are answered as
// failed too, none of their changes stays, and the units after it run in a new transaction.
TEST(SqliteFullDiskTest, AUnitThatLosesTheBatchsTransactionFailsTheUnitsBeforeItAndNotThoseAfter) {
  servertest::ScratchDir dir;
  servertest::FullDiskVfs vfs;
  const std::string path = dir.file("game.db");
  std::string error;
  {
    // Tickets taking several times the writer's page cache, so that after a reopen (whose check
    // of the file reads every page) one in the middle is no longer cached.
    auto storage = SqliteStorage::open(path, error);
    ASSERT_TRUE(storage) << error;
    ASSERT_TRUE(storage->transaction([&] {
      for (std::uint32_t n = 1; n <= 20000; ++n) {
        server::TicketRecord t = ticket(n);
        t.deviceKey.append(300, 'k');
        if (!storage->putTicket(t)) return false;
      }
      return true;
    }));
  }
  auto storage = SqliteStorage::open(path, error);
  ASSERT_TRUE(storage) << error;

  std::atomic<bool> slowInside{false};
  std::atomic<int> slowOk{-1}, beforeOk{-1}, failingOk{-1}, afterOk{-1};
  std::vector<std::thread> threads;
  threads.emplace_back([&] {
    slowOk = storage->transaction([&] {
      slowInside = true;
      const bool put = storage->putTicket(ticket(1));
      std::this_thread::sleep_for(400ms);
      return put;
    });
  });
  while (!slowInside) std::this_thread::sleep_for(1ms);
  // Queued in this order behind the slow unit, so they run in this order in the next batch.
  threads.emplace_back([&] { beforeOk = storage->transaction([&] { return storage->putTicket(ticket(30001)); }); });
  std::this_thread::sleep_for(60ms);
  threads.emplace_back([&] {
    failingOk = storage->transaction([&] {
      vfs.setUnreadable(true);
      server::TicketRecord far = ticket(9000);
      far.accountId = 7;
      const bool put = storage->putTicket(far);
      vfs.setUnreadable(false);
      return put;
    });
  });
  std::this_thread::sleep_for(60ms);
  threads.emplace_back([&] { afterOk = storage->transaction([&] { return storage->putTicket(ticket(30002)); }); });
  for (auto& thread : threads) thread.join();

  EXPECT_EQ(slowOk.load(), 1);
  EXPECT_EQ(beforeOk.load(), 0);
  EXPECT_EQ(failingOk.load(), 0);
  EXPECT_EQ(afterOk.load(), 1);
  EXPECT_TRUE(committedTicket(path, 1));
  EXPECT_FALSE(committedTicket(path, 30001));
  EXPECT_TRUE(committedTicket(path, 30002));
  const auto far = storage->findTicket(9000);
  ASSERT_TRUE(far);
  EXPECT_EQ(far->accountId, 0u);
  EXPECT_TRUE(storage->transaction([&] { return storage->putTicket(ticket(30003)); })) << storage->lastError();
  EXPECT_TRUE(committedTicket(path, 30003));
}

}  // namespace
