// The server process killed with SIGKILL in the middle of a burst of status reports or battle
// results: on the same SQLite file the restarted server finds an intact database in which every
// report a client got an answer for is kept (besides at most the one in flight at the kill).
#include "server/SqliteStorage.h"

#include "server/support/ScratchDir.h"
#include "server/support/SealedClient.h"
#include "server/support/ServerExecutable.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <random>
#include <thread>

namespace {

using namespace servertest;
using namespace std::chrono_literals;

std::uint32_t clock() {
  return static_cast<std::uint32_t>(std::time(nullptr));
}

// A status report whose first resource amount is 100 + `sequence`.
Request statusReport(std::uint32_t accountId, std::uint32_t sequence) {
  return {77, V(U(accountId), U(clock()), U(100 + sequence), U(50), U(60), U(70), U(40), I(80), I(70), I(5), I(20),
                U(10), U(10), U(10), U(10), U(10))};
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

struct Reporter {
  std::uint32_t accountId = 0;
  std::uint32_t lastAcknowledged = 0;  // sequence of the last report answered with 200; 0 none
};

// `players` players report their status back to back on one server, which is killed at a random
// moment; `rounds` times over on the same file, then a last server must still serve.
void killDuringReports(int players, int rounds) {
  ScratchDir dir;
  // Room for every client's kept-alive connection, so that their reports arrive together.
  // The reports are made up (a population that grows by one each time), so the server runs without
  // the rule checks, which have tests of their own.
  const std::string config =
      dir.write("server.json", R"({"limits": {"connectionsPerAddress": 64}, "catalogue": {"settingsFile": ""}})");
  const std::string db = dir.file("game.db");
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::vector<Reporter> everyone;

  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ServerExecutable server(db, {"--config", config});
    ASSERT_GT(server.pid, 0);
    // Fresh players each round: the earlier ones' reports are checked at the end as well.
    const int kClients = players;
    std::vector<std::unique_ptr<SealedClient>> clients;
    std::vector<Reporter> reporters(kClients);
    for (int k = 0; k < kClients; ++k) {
      clients.push_back(std::make_unique<SealedClient>("127.0.0.1", server.port,
                                                       "kill-" + std::to_string(round) + "-" + std::to_string(k)));
      ASSERT_TRUE(clients[k]->requestTicket(0, clock()));
      ASSERT_TRUE(clients[k]->createAccount(clock()));
      ASSERT_TRUE(clients[k]->requestTicket(1, clock()));
      reporters[k].accountId = clients[k]->accountId;
    }
    std::atomic<int> answered{0}, playersAnswered{0};
    std::vector<std::thread> threads;
    for (int k = 0; k < kClients; ++k) {
      threads.emplace_back([&, k] {
        for (std::uint32_t sequence = 1;; ++sequence) {
          const Reply r = clients[k]->post(1, statusReport(reporters[k].accountId, sequence), clock());
          if (r.status != 200) return;  // the server is gone
          if (!r.first(195)) return;    // answered, but not as a stored report would be
          reporters[k].lastAcknowledged = sequence;
          if (sequence == 1) ++playersAnswered;
          ++answered;
        }
      });
    }
    // Kill at a random moment once the burst is under way and every player was answered once.
    while (answered.load() < 10 || playersAnswered.load() < kClients) std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 300)(random)));
    server.killHard();
    for (auto& t : threads) t.join();
    everyone.insert(everyone.end(), reporters.begin(), reporters.end());

    ASSERT_EQ(integrity(db), "ok");
    std::string error;
    auto storage = server::SqliteStorage::open(db, error);
    ASSERT_TRUE(storage) << error;
    for (const Reporter& r : everyone) {
      ASSERT_GT(r.lastAcknowledged, 0u);
      const auto status = storage->findStatus(r.accountId);
      ASSERT_TRUE(status) << r.accountId;
      EXPECT_GE(status->resources[0], 100.0 + r.lastAcknowledged) << r.accountId;
    }
  }
  // And the database still serves after the last crash.
  ServerExecutable after(db, {"--config", config});
  ASSERT_GT(after.pid, 0);
  SealedClient late("127.0.0.1", after.port, "after-the-crashes");
  ASSERT_TRUE(late.requestTicket(0, clock()));
  EXPECT_TRUE(late.createAccount(clock()));
}

TEST(ServerKill, KilledDuringABurstOfReportsKeepsEveryAcknowledgedOne) {
  killDuringReports(4, 4);
}

// Enough players at once that their reports share commits: the batch under way at the kill loses
// only reports nobody was answered for.
TEST(ServerKill, KilledWhileManyReportsShareCommitsKeepsEveryAcknowledgedOne) {
  killDuringReports(16, 3);
}

// Each player attacks the next one round the ring again and again (permission 91, then result 88)
// without ever reporting a status afterwards, so every battle stays undelivered and countable.
// Results come many to the second, so each one carries something of its own (as every real
// battle does: its army, losses and loot), here a count in its item list.
TEST(ServerKill, KilledDuringABurstOfBattleResultsKeepsEveryAcknowledgedOne) {
  ScratchDir dir;
  const std::string db = dir.file("game.db");
  // Made-up villages again: no rule checks.
  const std::string config =
      dir.write("server.json", R"({"game": {"battleCooldownSeconds": 0}, "catalogue": {"settingsFile": ""}})");
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  SCOPED_TRACE("seed " + std::to_string(seed));
  struct Attacker {
    std::uint32_t accountId = 0, targetId = 0;
    std::uint32_t acknowledged = 0;  // results answered with 188
    bool inFlight = false;           // a result was posted and its answer never came
  };
  std::vector<Attacker> everyone;

  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ServerExecutable server(db, {"--config", config});
    ASSERT_GT(server.pid, 0);
    constexpr int kClients = 4;
    std::vector<std::unique_ptr<SealedClient>> clients;
    std::vector<Attacker> attackers(kClients);
    for (int k = 0; k < kClients; ++k) {
      clients.push_back(std::make_unique<SealedClient>("127.0.0.1", server.port,
                                                       "war-" + std::to_string(round) + "-" + std::to_string(k)));
      SealedClient& c = *clients[k];
      ASSERT_TRUE(c.requestTicket(0, clock()));
      ASSERT_TRUE(c.createAccount(clock()));
      ASSERT_TRUE(c.requestTicket(1, clock()));
      ASSERT_EQ(c.post(1, statusReport(c.accountId, 1), clock()).status, 200);
      attackers[k].accountId = c.accountId;
    }
    for (int k = 0; k < kClients; ++k) attackers[k].targetId = attackers[(k + 1) % kClients].accountId;
    std::atomic<int> answered{0}, attackersAnswered{0}, attackersDone{0};
    std::vector<std::thread> threads;
    for (int k = 0; k < kClients; ++k) {
      threads.emplace_back([&, k] {
        struct Done {
          std::atomic<int>& count;
          ~Done() { ++count; }
        } done{attackersDone};
        SealedClient& c = *clients[k];
        Attacker& a = attackers[k];
        for (;;) {
          const Reply granted = c.post(1, {91, V(U(a.accountId), U(a.targetId))}, clock());
          if (granted.status != 200 || !granted.first(191) || granted.first(191)->i(0) != 1) return;
          a.inFlight = true;
          // Each result is a battle of its own: its item list differs from every earlier one
          // (equal bytes from one account are the same packet again, answered from its reply).
          const float battle = static_cast<float>(a.acknowledged + 1);
          const Reply result = c.post(1,
                                      {88, V(U(a.accountId), I(static_cast<std::int32_t>(clock())), U(a.targetId), I(1),
                                             F(0), F(0), F(0), A(V(A(V(I(4), F(battle))))))},
                                      clock());
          if (result.status != 200 || !result.first(188)) return;
          a.inFlight = false;
          if (++a.acknowledged == 1) ++attackersAnswered;
          ++answered;
        }
      });
    }
    // Kill once the burst is under way and every attacker was answered once: on a loaded machine
    // one attacker's thread may otherwise not have had its first answer yet. An attacker that
    // stopped early (refused) ends the wait as well, and fails below.
    while ((answered.load() < 10 || attackersAnswered.load() < kClients) && attackersDone.load() == 0)
      std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 300)(random)));
    server.killHard();
    for (auto& t : threads) t.join();
    everyone.insert(everyone.end(), attackers.begin(), attackers.end());

    ASSERT_EQ(integrity(db), "ok");
    std::string error;
    auto storage = server::SqliteStorage::open(db, error);
    ASSERT_TRUE(storage) << error;
    for (const Attacker& a : everyone) {
      ASSERT_GT(a.acknowledged, 0u);
      const std::size_t stored = storage->undeliveredAttacksOn(a.targetId).size();
      EXPECT_GE(stored, a.acknowledged) << a.accountId;
      EXPECT_LE(stored, a.acknowledged + (a.inFlight ? 1u : 0u)) << a.accountId;
    }
  }
}

}  // namespace
