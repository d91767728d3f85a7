// What only the PostgreSQL backend has: its schema version, refusal of a newer schema, units of
// work that collide with another connection's and run again, a connection the database ended,
// and the pool of connections one storage spreads its callers' units over.
#include "server/PostgresStorage.h"

#include "server/PostgresSchema.h"
#include "server/PostgresStatusCache.h"
#include "server/support/PgCluster.h"

#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <optional>
#include <thread>
#include <vector>

namespace {

using namespace server;

class PostgresStorageTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string why;
    servertest::PgCluster* cluster = servertest::PgCluster::shared(why);
    if (!cluster && why.find("not installed") != std::string::npos) GTEST_SKIP() << why;
    ASSERT_TRUE(cluster) << why;
    url = cluster->newDatabase(why);
    ASSERT_FALSE(url.empty()) << why;
  }

  std::unique_ptr<PostgresStorage> open() {
    std::string error;
    auto storage = PostgresStorage::open(url, error);
    EXPECT_TRUE(storage) << error;
    return storage;
  }

  // Runs SQL on a connection of its own, as an operator or another program would.
  bool exec(const std::string& sql) {
    PGconn* conn = PQconnectdb(url.c_str());
    PGresult* r = PQexec(conn, sql.c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    PQclear(r);
    PQfinish(conn);
    return ok;
  }

  std::string url;
};

TEST_F(PostgresStorageTest, ServersStartingTogetherMigrateTheDatabaseOnce) {
  std::vector<std::unique_ptr<PostgresStorage>> storages(4);
  std::vector<std::string> errors(storages.size());
  std::vector<std::thread> threads;
  for (std::size_t k = 0; k < storages.size(); ++k)
    threads.emplace_back([&, k] { storages[k] = PostgresStorage::open(url, errors[k]); });
  for (auto& t : threads) t.join();
  for (std::size_t k = 0; k < storages.size(); ++k) {
    ASSERT_TRUE(storages[k]) << errors[k];
    EXPECT_EQ(storages[k]->schemaVersion(), PostgresSchema::latestVersion());
  }
  // The practice villages were added once.
  EXPECT_EQ(storages[0]->randomOpponents(0, 10).size(), 2u);
  auto a = storages[1]->createAccount("device-a", "CODEAAAA", 1, 1);
  ASSERT_TRUE(a);
  EXPECT_EQ(storages[2]->findAccountByDeviceKey("device-a")->id, a->id);
}

TEST_F(PostgresStorageTest, ASchemaNewerThanThisBuildIsRefusedAndLeftAsItIs) {
  ASSERT_TRUE(open());
  const std::string newer = std::to_string(PostgresSchema::latestVersion() + 1);
  ASSERT_TRUE(exec("UPDATE schema_info SET version = " + newer));
  std::string error;
  EXPECT_FALSE(PostgresStorage::open(url, error));
  EXPECT_NE(error.find("newer"), std::string::npos) << error;
  ASSERT_TRUE(exec("UPDATE schema_info SET version = " + std::to_string(PostgresSchema::latestVersion()) +
                   " WHERE version = " + newer));
  EXPECT_TRUE(open());
}

TEST(PostgresStorageAddress, NoServerAtTheAddressIsAClearError) {
  std::string error;
  EXPECT_FALSE(PostgresStorage::open("postgresql://127.0.0.1:1/none?connect_timeout=2", error));
  EXPECT_NE(error.find("cannot connect to the PostgreSQL database"), std::string::npos) << error;
}

TEST(PostgresStorageAddress, TheShownAddressNeverCarriesThePassword) {
  struct Case {
    const char* url;
    const char* shown;
  };
  for (const Case& c :
       {Case{"postgresql://game:s3cret@127.0.0.1:5432/world", "postgresql://game@127.0.0.1:5432/world"},
        Case{"host=127.0.0.2 port=6000 dbname=w user=u password=s3cret", "postgresql://u@127.0.0.2:6000/w"},
        Case{"postgresql://%zz@@", "a PostgreSQL database (an address that does not parse)"}}) {
    const std::string shown = PostgresStorage::describe(c.url);
    EXPECT_EQ(shown, c.shown) << c.url;
    EXPECT_EQ(shown.find("s3cret"), std::string::npos) << c.url;
  }
}

// A unit that read a row another connection then changed runs again on the new value, so neither
// change is lost.
TEST_F(PostgresStorageTest, AUnitThatCollidesRunsAgainAndLosesNoUpdate) {
  auto one = open();
  auto two = open();
  ASSERT_TRUE(one && two);
  const auto a = one->createAccount("device-a", "CODEAAAA", 1, 1);
  ASSERT_TRUE(a);
  ASSERT_TRUE(one->setAccountName(a->id, "x"));
  int runs = 0;
  const bool committed = one->transaction([&] {
    ++runs;
    const std::string seen = one->findAccount(a->id)->name;
    if (runs == 1) {
      EXPECT_TRUE(two->setAccountName(a->id, seen + "b")) << two->lastError();
    }
    return one->setAccountName(a->id, seen + "a");
  });
  EXPECT_TRUE(committed) << one->lastError();
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(two->findAccount(a->id)->name, "xba");
}

TEST_F(PostgresStorageTest, ASessionTheDatabaseEndedIsOpenedAgain) {
  auto storage = open();
  ASSERT_TRUE(storage);
  ASSERT_TRUE(storage->createAccount("device-a", "CODEAAAA", 1, 1));
  ASSERT_TRUE(
      exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
           "AND pid <> pg_backend_pid()"));
  EXPECT_TRUE(storage->findAccountByDeviceKey("device-a")) << storage->lastError();
  ASSERT_TRUE(
      exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
           "AND pid <> pg_backend_pid()"));
  EXPECT_TRUE(storage->transaction([&] { return storage->createAccount("device-b", "CODEBBBB", 1, 2).has_value(); }))
      << storage->lastError();
  EXPECT_TRUE(storage->findAccountByDeviceKey("device-b"));
}

// Threads of one storage run their units on connections of their own at the same time; units that
// collide run again, so concurrent additions to one score all count.
TEST_F(PostgresStorageTest, ConcurrentUnitsOfOneStorageRunOnPooledConnectionsAndLoseNoUpdate) {
  auto storage = open();
  ASSERT_TRUE(storage);
  const auto a = storage->createAccount("device-a", "CODEAAAA", 1, 1);
  ASSERT_TRUE(a);
  constexpr int kThreads = 8;
  constexpr int kEach = 10;
  std::atomic<int> inside{0}, mostInside{0}, failed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int k = 0; k < kEach; ++k) {
        const bool committed = storage->transaction([&] {
          const int now = ++inside;
          int seen = mostInside.load();
          while (now > seen && !mostInside.compare_exchange_weak(seen, now)) {}
          // Read, then write the same row, so that units at the same time collide.
          storage->score(a->id, 7);
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
          const bool added = storage->addScore(a->id, 7, {1, 0, 0});
          --inside;
          return added;
        });
        if (!committed) ++failed;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(failed.load(), 0) << storage->lastError();
  EXPECT_DOUBLE_EQ(storage->score(a->id, 7).victories, kThreads * kEach);
  // Units overlapped: each had a connection of its own.
  EXPECT_GT(mostInside.load(), 1);
}

// Inside a unit a stored reply, or an attack waiting for a player, is taken to be absent before
// the database answers, so that the next statements share its round trip. Whatever follows the
// look-up (a read that waits, only writes, or a refusal), rows that do exist are what the unit
// ends up with, and nothing the unit did on the wrong answer is kept.
TEST_F(PostgresStorageTest, RowsFoundLateStillAnswerTheUnitAndNothingDoneWithoutThemIsKept) {
  enum class Lookup { Reply, Attacks };
  enum class Then { ReadThatWaits, WriteOnly, Refuse };
  auto storage = open();
  ASSERT_TRUE(storage);
  const auto attacker = storage->createAccount("device-a", "CODEAAAA", 1, 1);
  ASSERT_TRUE(attacker);
  std::uint32_t ticket = 100;
  for (Lookup lookup : {Lookup::Reply, Lookup::Attacks}) {
    for (Then then : {Then::ReadThatWaits, Then::WriteOnly, Then::Refuse}) {
      for (bool present : {true, false}) {
        SCOPED_TRACE(testing::Message() << "lookup " << static_cast<int>(lookup) << ", then " << static_cast<int>(then)
                                        << ", present " << present);
        ++ticket;
        const std::string key = "packet-" + std::to_string(ticket);
        const auto target = storage->createAccount("device-" + key, "CODE" + std::to_string(ticket), 1, 1);
        ASSERT_TRUE(target);
        if (present && lookup == Lookup::Reply) {
          ASSERT_TRUE(storage->putReply(key, ticket, std::string("stored\0reply", 12), 5));
        }
        if (present && lookup == Lookup::Attacks) {
          ASSERT_TRUE(storage->addBattle({0, attacker->id, target->id, 200, 0, 12, 3, 9, {{4, 2}}, false}));
        }
        int runs = 0;
        bool found = false;
        const bool committed = storage->transaction([&] {
          ++runs;
          found = false;
          if (lookup == Lookup::Reply) {
            const auto reply = storage->findReply(key);
            found = reply.has_value();
            if (found) return *reply == std::string("stored\0reply", 12);
          } else {
            const auto attacks = storage->undeliveredAttacksOn(target->id);
            found = !attacks.empty();
            if (found) {
              return attacks.size() == 1 && attacks[0].soldiers == 9 && attacks[0].items.size() == 1 &&
                     storage->markDelivered(attacks[0].id);
            }
          }
          if (!storage->putTicket({ticket, 7, "device", 1000})) return false;
          if (then == Then::ReadThatWaits && !storage->findTicket(ticket)) return false;
          return then != Then::Refuse;
        });
        if (present) {
          EXPECT_TRUE(committed) << storage->lastError();
          EXPECT_TRUE(found);
          EXPECT_EQ(runs, 2);  // once on the guess, once reading the rows first
        } else {
          EXPECT_EQ(committed, then != Then::Refuse) << storage->lastError();
          EXPECT_FALSE(found);
          EXPECT_EQ(runs, 1);
        }
        // The write made on the wrong answer was not kept; without rows it is kept when committed.
        EXPECT_EQ(storage->findTicket(ticket).has_value(), !present && then != Then::Refuse);
        if (lookup == Lookup::Attacks) {
          EXPECT_TRUE(storage->undeliveredAttacksOn(target->id).empty());
        }
      }
    }
  }
}

// Inside a unit a player's status is taken to be the one this process last committed for it,
// and the database checks it. Another process writing the status since makes the unit run again
// on the stored one, with nothing of the first run kept; after that the player's status is read,
// not guessed, until a read finds this process's last value again.
TEST_F(PostgresStorageTest, AStatusAnotherProcessWroteSinceIsWhatTheUnitGetsAndNothingOfTheGuessIsKept) {
  auto one = open();
  auto two = open();
  ASSERT_TRUE(one && two);
  const auto a = one->createAccount("device-a", "CODEAAAA", 1, 1);
  ASSERT_TRUE(a);
  auto status = [&](std::uint32_t at, double food) {
    PlayerStatus p;
    p.accountId = a->id;
    p.reportedAt = at;
    p.receivedAt = at + 1;
    p.resources = {food, 1.5, 2, 3, 4, 5, 6, 7, 0.1};
    p.jobs = {1, 0, 2, 0, 3};
    return p;
  };
  // Reads the status in a unit, adds a victory (to count the runs that were kept) and, when
  // asked, writes the next status; returns how many times the body ran and what it read.
  std::uint32_t period = 1;
  auto unit = [&](std::optional<PlayerStatus> next) {
    int runs = 0;
    std::optional<PlayerStatus> seen;
    ++period;
    const bool committed = one->transaction([&] {
      ++runs;
      seen = one->findStatus(a->id);
      if (!one->addScore(a->id, period, {1, 0, 0})) return false;
      return !next || one->putStatus(*next);
    });
    EXPECT_TRUE(committed) << one->lastError();
    EXPECT_DOUBLE_EQ(one->score(a->id, period).victories, 1.0);  // one run kept, never two
    return std::make_pair(runs, seen);
  };
  const PlayerStatus first = status(100, 10), second = status(200, 20), third = status(300, 30);
  ASSERT_TRUE(one->putStatus(first));

  struct Step {
    const char* what;
    std::optional<PlayerStatus> otherWrites;  // by the other process before the unit
    std::optional<PlayerStatus> unitWrites;
    int runs;
    PlayerStatus seen;
  };
  const Step steps[] = {
      {"guessed right", std::nullopt, std::nullopt, 1, first},
      {"the other process wrote since", second, std::nullopt, 2, second},
      {"read, not guessed, after the refusal", std::nullopt, third, 1, second},
      {"this process's value found again", std::nullopt, std::nullopt, 1, third},
      {"guessed again", std::nullopt, std::nullopt, 1, third},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.otherWrites) {
      ASSERT_TRUE(two->putStatus(*step.otherWrites));
    }
    const auto [runs, seen] = unit(step.unitWrites);
    EXPECT_EQ(runs, step.runs);
    ASSERT_TRUE(seen);
    EXPECT_TRUE(PostgresStatusCache::same(*seen, step.seen)) << seen->reportedAt;
  }

  // A status the open unit wrote is what the unit reads back, at once.
  int runs = 0;
  std::optional<PlayerStatus> seen;
  const PlayerStatus fourth = status(400, 40);
  ASSERT_TRUE(one->transaction([&] {
    ++runs;
    if (!one->putStatus(fourth)) return false;
    seen = one->findStatus(a->id);
    return true;
  })) << one->lastError();
  EXPECT_EQ(runs, 1);
  ASSERT_TRUE(seen);
  EXPECT_TRUE(PostgresStatusCache::same(*seen, fourth));
  EXPECT_TRUE(PostgresStatusCache::same(*two->findStatus(a->id), fourth));
}

// A ticket with an account is handed out from what the process kept of it, and the unit of work
// that confirms it checks it: a ticket another process replaced or removed since fails that unit
// with nothing of it kept, and the next look-up reads it afresh. A unit that confirms nothing is
// not touched by a kept ticket gone stale.
TEST_F(PostgresStorageTest, AKeptTicketAnotherProcessChangedFailsTheUnitThatConfirmsIt) {
  auto one = open();
  auto two = open();
  ASSERT_TRUE(one && two);
  const std::uint32_t later = static_cast<std::uint32_t>(std::time(nullptr)) + 3600;
  enum class Change { None, Replaced, Removed };
  struct Case {
    const char* what;
    Change change;
    std::uint32_t account;  // of the ticket as first put
    bool confirm;           // the unit confirms the ticket it was handed
    bool unitCommits;
  };
  const Case cases[] = {
      {"unchanged", Change::None, 7, true, true},
      {"replaced by the other process", Change::Replaced, 7, true, false},
      {"removed by the other process", Change::Removed, 7, true, false},
      {"removed, and the unit confirms nothing", Change::Removed, 7, false, true},
      {"without an account it is read each time", Change::Replaced, 0, true, true},
  };
  std::uint32_t ticket = 500;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++ticket;
    const TicketRecord first{ticket, c.account, "device", later};
    ASSERT_TRUE(one->putTicket(first));
    ASSERT_TRUE(one->findTicket(ticket));  // read, and kept when it has an account
    const TicketRecord replaced{ticket, 9, "other-device", later + 1};
    if (c.change == Change::Replaced) {
      ASSERT_TRUE(two->putTicket(replaced));
    }
    if (c.change == Change::Removed) {
      ASSERT_TRUE(two->removeTicketsExpiredBefore(later + 1));
    }
    const auto handed = one->findTicket(ticket);
    ASSERT_TRUE(handed);  // the kept one when it has an account; the unit below finds out
    if (c.account == 0) {
      EXPECT_EQ(handed->accountId, 9u);  // read from the database, not kept
    } else {
      EXPECT_EQ(handed->accountId, c.account);
    }
    // Outside a unit the confirmation compares with the stored ticket at once.
    EXPECT_EQ(one->confirmTicket(*handed), c.change == Change::None || c.account == 0);
    const std::uint32_t period = 1000 + ticket;
    const bool committed = one->transaction([&] {
      if (c.confirm && !one->confirmTicket(*handed)) return false;
      return one->addScore(1, period, {1, 0, 0});
    });
    EXPECT_EQ(committed, c.unitCommits) << one->lastError();
    EXPECT_DOUBLE_EQ(one->score(1, period).victories, c.unitCommits ? 1.0 : 0.0);
    // After a refused confirmation the next look-up reads the ticket as it is now.
    if (c.confirm) {
      const auto now = one->findTicket(ticket);
      if (c.change == Change::Replaced) {
        ASSERT_TRUE(now);
        EXPECT_EQ(now->accountId, 9u);
        EXPECT_EQ(now->deviceKey, "other-device");
      } else if (c.change == Change::None) {
        ASSERT_TRUE(now);
        EXPECT_EQ(now->accountId, c.account);
      } else {
        EXPECT_FALSE(now);
      }
    }
  }
}

// Statements prepared on a session the database ended are prepared again on the new one.
TEST_F(PostgresStorageTest, PreparedStatementsArePreparedAgainAfterTheSessionEnds) {
  auto storage = open();
  ASSERT_TRUE(storage);
  const auto a = storage->createAccount("device-a", "CODEAAAA", 1, 1);
  ASSERT_TRUE(a);
  ASSERT_TRUE(storage->findAccount(a->id));
  ASSERT_TRUE(storage->setAccountName(a->id, "before"));
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(
        exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
             "AND pid <> pg_backend_pid()"));
    const auto found = storage->findAccount(a->id);
    ASSERT_TRUE(found) << storage->lastError();
    EXPECT_TRUE(storage->setAccountName(a->id, "after-" + std::to_string(round))) << storage->lastError();
    EXPECT_EQ(storage->findAccount(a->id)->name, "after-" + std::to_string(round));
  }
  // A schema change by another connection does not break the prepared statements either.
  ASSERT_TRUE(exec("CREATE INDEX accounts_by_name ON accounts(name)"));
  EXPECT_TRUE(storage->findAccount(a->id)) << storage->lastError();
  EXPECT_TRUE(storage->setAccountName(a->id, "indexed")) << storage->lastError();
}

}  // namespace
