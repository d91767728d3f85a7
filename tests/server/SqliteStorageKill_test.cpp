// A writer process killed at an arbitrary moment loses nothing it had committed, and leaves no
// part of an unfinished transaction behind.
#include "server/SqliteStorage.h"

#include "server/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

using server::SqliteStorage;

// Child: commits accounts one by one, reporting each id after its commit; after `committedFirst`
// it opens one large transaction, reports 0 once inside it and keeps writing until killed.
[[noreturn]] void writer(const std::string& path, int reportFd, int committedFirst) {
  std::string error;
  auto db = SqliteStorage::open(path, error);
  if (!db) _exit(3);
  for (int i = 0;; ++i) {
    if (i == committedFirst) {
      db->transaction([&] {
        const std::uint32_t marker = 0;
        for (int j = 0;; ++j) {
          db->createAccount("open-" + std::to_string(j), "OPEN" + std::to_string(j), 1, 1);
          if (j == 10 && write(reportFd, &marker, sizeof marker) != sizeof marker) _exit(4);
        }
        return true;
      });
    }
    auto a = db->createAccount("device-" + std::to_string(i), "CODE" + std::to_string(i), 1, 1);
    if (!a) _exit(5);
    const std::uint32_t id = a->id;
    if (write(reportFd, &id, sizeof id) != sizeof id) _exit(4);
  }
}

// Child: `threads` threads create accounts as units of their own, so that units arriving together
// share commits; each id is reported once its transaction() returned true.
[[noreturn]] void groupWriter(const std::string& path, int reportFd, int threads) {
  std::string error;
  auto db = SqliteStorage::open(path, error);
  if (!db) _exit(3);
  std::mutex reportMutex;
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0;; ++i) {
        std::uint32_t id = 0;
        const bool ok = db->transaction([&] {
          auto a = db->createAccount("group-" + std::to_string(t) + "-" + std::to_string(i),
                                     "G" + std::to_string(t) + "N" + std::to_string(i), 1, 1);
          if (a) id = a->id;
          return a.has_value();
        });
        if (!ok) _exit(5);
        std::lock_guard<std::mutex> lock(reportMutex);
        if (write(reportFd, &id, sizeof id) != sizeof id) _exit(4);
      }
    });
  }
  for (auto& w : workers) w.join();
  _exit(0);
}

struct KillRun {
  std::set<std::uint32_t> committed;
  bool sawOpenTransaction = false;
};

// Starts the writer (`groupThreads` > 0: the grouped one) and kills it once `killAfter` reports
// have arrived.
KillRun runAndKill(const std::string& path, int committedFirst, int killAfter, int groupThreads = 0) {
  KillRun run;
  int fds[2];
  if (pipe(fds) != 0) return run;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    if (groupThreads > 0) groupWriter(path, fds[1], groupThreads);
    writer(path, fds[1], committedFirst);
  }
  close(fds[1]);
  for (int n = 0; n < killAfter; ++n) {
    std::uint32_t id = 0;
    if (read(fds[0], &id, sizeof id) != sizeof id) break;
    if (id == 0) {
      run.sawOpenTransaction = true;
      break;
    }
    run.committed.insert(id);
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(fds[0]);
  return run;
}

std::string integrity(const std::string& path) {
  sqlite3* raw = nullptr;
  sqlite3_open(path.c_str(), &raw);
  sqlite3_stmt* stmt = nullptr;
  std::string result = "no answer";
  if (sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW)
    result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  sqlite3_finalize(stmt);
  sqlite3_close(raw);
  return result;
}

TEST(SqliteStorageKill, KilledBetweenCommitsKeepsEveryCommittedAccount) {
  servertest::ScratchDir dir;
  const std::string path = dir.file("game.db");
  const KillRun run = runAndKill(path, 1 << 30, 40);
  ASSERT_EQ(run.committed.size(), 40u);
  EXPECT_EQ(integrity(path), "ok");
  std::string error;
  auto db = SqliteStorage::open(path, error);
  ASSERT_TRUE(db) << error;
  for (std::uint32_t id : run.committed) EXPECT_TRUE(db->findAccount(id)) << id;
}

// Killed while batches of units from several threads are being committed: every unit whose
// caller heard it committed is there; the batch under way at the kill leaves no trace but its own.
TEST(SqliteStorageKill, KilledDuringGroupCommitsKeepsEveryAcknowledgedUnit) {
  servertest::ScratchDir dir;
  const std::string path = dir.file("game.db");
  const KillRun run = runAndKill(path, 0, 300, 8);
  ASSERT_EQ(run.committed.size(), 300u);
  EXPECT_EQ(integrity(path), "ok");
  std::string error;
  auto db = SqliteStorage::open(path, error);
  ASSERT_TRUE(db) << error;
  for (std::uint32_t id : run.committed) EXPECT_TRUE(db->findAccount(id)) << id;
  EXPECT_TRUE(db->createAccount("after", "AFTER001", 1, 1));
}

TEST(SqliteStorageKill, KilledInsideATransactionLeavesNoneOfItAndKeepsWhatCameBefore) {
  servertest::ScratchDir dir;
  const std::string path = dir.file("game.db");
  const KillRun run = runAndKill(path, 25, 1000);
  ASSERT_TRUE(run.sawOpenTransaction);
  ASSERT_EQ(run.committed.size(), 25u);
  EXPECT_EQ(integrity(path), "ok");
  std::string error;
  auto db = SqliteStorage::open(path, error);
  ASSERT_TRUE(db) << error;
  for (std::uint32_t id : run.committed) EXPECT_TRUE(db->findAccount(id)) << id;
  EXPECT_FALSE(db->findAccountByDeviceKey("open-0"));
  EXPECT_FALSE(db->findAccountByDeviceKey("open-10"));
  // The database takes new writes after the crash.
  EXPECT_TRUE(db->createAccount("after", "AFTER001", 1, 1));
}

}  // namespace
