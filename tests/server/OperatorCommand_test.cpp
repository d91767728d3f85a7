// The operator's subcommands of the executable: usage errors, unusable databases left alone, the
// counts, and settings a running server on the same database picks up (maintenance, version,
// exchange rates, and the one-time request to re-check the client version).
#include "server/SqliteStorage.h"

#include "server/support/Backends.h"
#include "server/support/ScratchDir.h"
#include "server/support/SealedClient.h"
#include "server/support/ServerExecutable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <ctime>
#include <thread>

namespace {

using namespace servertest;
using namespace std::chrono_literals;

std::uint32_t clock() {
  return static_cast<std::uint32_t>(std::time(nullptr));
}

// An exchange-rate request whose bytes differ from every earlier one (the client clock in its
// payload steps on), so the server never takes it for a repeat of the one before.
Reply askRates(SealedClient& client) {
  static std::uint32_t step = 0;
  return client.post(1, {95, V(U(client.accountId), U(clock() + ++step % 300))}, clock());
}

TEST(OperatorCommand, BadUsageExitsWithTwoAndSaysHow) {
  ScratchDir dir;
  const std::string db = dir.file("game.db");
  const std::vector<std::vector<std::string>> cases = {
      {"maintenance"},
      {"maintenance", "maybe"},
      {"maintenance", "off", "Title"},
      {"maintenance", "on", "a", "b", "c"},
      {"version"},
      {"version", "abc"},
      {"version", "-3"},
      {"version", "12", "13"},
      {"recheck", "now"},
      {"rates", "1000", "1000"},
      {"rates", "1000", "0", "1000"},
      {"rates", "food", "water", "production"},
      {"rates", "1000", "nan", "1000"},
      {"stats", "extra"},
      {"stats", "--db"},
      {"stats", "--bogus", "x"},
      {"refusals", "ten"},
      {"refusals", "5", "6"},
      {"frobnicate"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c;
    if (c.back() != "--db") args.insert(args.end(), {"--db", db});
    const CommandRun run = ServerExecutable::run(args);
    EXPECT_EQ(run.exitCode, 2) << c[0] << " " << (c.size() > 1 ? c[1] : "");
    EXPECT_NE(run.err.find("usage:"), std::string::npos) << run.err;
  }
  // No usage error touched the database.
  EXPECT_FALSE(std::filesystem::exists(db));
}

TEST(OperatorCommand, AFileThatIsNoDatabaseIsRefusedAndLeftAsItIs) {
  ScratchDir dir;
  const std::string garbage = dir.write("game.db", std::string(4096, 'z'));
  for (const std::vector<std::string>& args : {std::vector<std::string>{"stats", "--db", garbage},
                                               std::vector<std::string>{"version", "9", "--db", garbage}}) {
    const CommandRun run = ServerExecutable::run(args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(run.err.empty());
  }
  EXPECT_EQ(ScratchDir::read(garbage), std::string(4096, 'z'));
}

TEST(OperatorCommand, StatsCountsAccountsClansAndBattles) {
  ScratchDir dir;
  const std::string db = dir.file("game.db");
  const CommandRun before = ServerExecutable::run({"stats", "--db", db});
  ASSERT_EQ(before.exitCode, 0) << before.err;
  // A new world has its practice villages, which are no players' accounts.
  EXPECT_EQ(before.out, "accounts 0\nclans 0\nbattles 0\n");
  {
    std::string error;
    auto storage = server::SqliteStorage::open(db, error);
    ASSERT_TRUE(storage) << error;
    std::vector<std::uint32_t> ids;
    for (int k = 0; k < 3; ++k) {
      auto a = storage->createAccount("device-" + std::to_string(k), "CODE000" + std::to_string(k), 1, 1);
      ASSERT_TRUE(a);
      ids.push_back(a->id);
    }
    server::ClanRecord clan;
    clan.name = "River Folk";
    clan.shortForm = "RVF";
    clan.leaderId = ids[0];
    clan.code = "ABCD1234";
    ASSERT_TRUE(storage->createClan(clan));
    for (int k = 0; k < 2; ++k) {
      server::BattleRecord b;
      b.attackerId = ids[1];
      b.targetId = ids[2];
      b.time = 100 + k;
      ASSERT_TRUE(storage->addBattle(b));
    }
  }
  const CommandRun after = ServerExecutable::run({"stats", "--db", db});
  ASSERT_EQ(after.exitCode, 0) << after.err;
  EXPECT_EQ(after.out, "accounts 3\nclans 1\nbattles 2\n");
}

TEST(OperatorCommand, RefusalsListsTheAccountsWithTheMostRefusedReports) {
  ScratchDir dir;
  const std::string db = dir.file("game.db");
  {
    std::string error;
    auto storage = server::SqliteStorage::open(db, error);
    ASSERT_TRUE(storage) << error;
    const std::vector<std::pair<std::uint64_t, const char*>> counts = {
        {2, "gold beyond its sources"}, {0, ""}, {7, "kills beyond the target's army"}, {2, "amount above its limit"}};
    for (std::size_t k = 0; k < counts.size(); ++k) {
      auto a = storage->createAccount("device-" + std::to_string(k), "CODE000" + std::to_string(k), 1, 1);
      ASSERT_TRUE(a);
      server::ReportCheckRecord record;
      record.accountId = a->id;
      record.refusals = counts[k].first;
      record.lastReason = counts[k].second;
      record.lastRefusedAt = 1000 + static_cast<std::uint32_t>(k);
      ASSERT_TRUE(storage->putReportCheck(record));
    }
  }
  // Practice villages hold ids 1 and 2: the accounts above are 3 to 6.
  const CommandRun all = ServerExecutable::run({"refusals", "--db", db});
  ASSERT_EQ(all.exitCode, 0) << all.err;
  EXPECT_EQ(all.out,
            "5 7 1002 kills beyond the target's army\n3 2 1000 gold beyond its sources\n"
            "6 2 1003 amount above its limit\n");
  const CommandRun top = ServerExecutable::run({"refusals", "1", "--db", db});
  ASSERT_EQ(top.exitCode, 0) << top.err;
  EXPECT_EQ(top.out, "5 7 1002 kills beyond the target's army\n");
}

TEST(OperatorCommand, ARunningServerTakesMaintenanceAndVersionFromTheDatabase) {
  ScratchDir dir;
  const std::string db = dir.file("game.db");
  ServerExecutable server(db, {"--client-version", "15"});
  ASSERT_GT(server.pid, 0);
  EXPECT_EQ(server.versionAnswer(), "SAVERSION:15");

  ASSERT_EQ(ServerExecutable::run({"maintenance", "on", "Back soon", "New hairs arrive", "--db", db}).exitCode, 0);
  EXPECT_EQ(server.versionAnswer("SAVERSION:15"), "SACLOSE:Back soon\nNew hairs arrive");
  ASSERT_EQ(ServerExecutable::run({"maintenance", "off", "--db", db}).exitCode, 0);
  EXPECT_EQ(server.versionAnswer("SACLOSE:Back soon\nNew hairs arrive"), "SAVERSION:15");
  ASSERT_EQ(ServerExecutable::run({"version", "12", "--db", db}).exitCode, 0);
  EXPECT_EQ(server.versionAnswer("SAVERSION:15"), "SAVERSION:12");
  EXPECT_EQ(server.stop(), 0);

  // The settings live in the database: a new process starts with them.
  ServerExecutable again(db, {"--client-version", "15"});
  EXPECT_EQ(again.versionAnswer(), "SAVERSION:12");
}

// On PostgreSQL as on SQLite: a running server takes the commands' settings from the database,
// a new process starts with them, and the counts come from that database.
TEST(OperatorCommand, OnPostgresqlARunningServerTakesTheSettingsFromTheDatabase) {
  ScratchDir dir;
  std::string db;
  TILVANE_NEW_DATABASE(db, Backend::Postgres, dir);
  ServerExecutable server(db, {"--client-version", "15"});
  ASSERT_GT(server.pid, 0);
  EXPECT_EQ(server.versionAnswer(), "SAVERSION:15");
  const CommandRun on = ServerExecutable::run({"maintenance", "on", "Back soon", "Soon", "--db", db});
  ASSERT_EQ(on.exitCode, 0) << on.err;
  EXPECT_EQ(server.versionAnswer("SAVERSION:15"), "SACLOSE:Back soon\nSoon");
  ASSERT_EQ(ServerExecutable::run({"maintenance", "off", "--db", db}).exitCode, 0);
  EXPECT_EQ(server.versionAnswer("SACLOSE:Back soon\nSoon"), "SAVERSION:15");
  ASSERT_EQ(ServerExecutable::run({"version", "12", "--db", db}).exitCode, 0);
  EXPECT_EQ(server.versionAnswer("SAVERSION:15"), "SAVERSION:12");
  EXPECT_EQ(server.stop(), 0);

  ServerExecutable again(db, {"--client-version", "15"});
  EXPECT_EQ(again.versionAnswer(), "SAVERSION:12");
  const CommandRun stats = ServerExecutable::run({"stats", "--db", db});
  ASSERT_EQ(stats.exitCode, 0) << stats.err;
  EXPECT_EQ(stats.out, "accounts 0\nclans 0\nbattles 0\n");
}

// Polls with a fresh request until the reply's entry for `command` satisfies `done`.
template <typename Done>
Reply pollFor(SealedClient& client, Done done) {
  // Servers pick a change up within about a second; the deadline is generous for loaded machines.
  Reply last;
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (std::chrono::steady_clock::now() < deadline) {
    last = askRates(client);
    if (last.status == 200 && done(last)) return last;
    std::this_thread::sleep_for(50ms);
  }
  return last;
}

TEST(OperatorCommand, RatesReachTheClientsOfARunningServer) {
  ScratchDir dir;
  const std::string db = dir.file("game.db");
  ServerExecutable server(db);
  ASSERT_GT(server.pid, 0);
  SealedClient client("127.0.0.1", server.port, "device-rates");
  ASSERT_TRUE(client.requestTicket(0, clock()));
  ASSERT_TRUE(client.createAccount(clock()));
  ASSERT_TRUE(client.requestTicket(1, clock()));
  Reply first = askRates(client);
  ASSERT_EQ(first.status, 200) << first.text;
  ASSERT_TRUE(first.first(195));
  EXPECT_EQ(first.first(195)->f(0), 1000.0f);

  const CommandRun set = ServerExecutable::run({"rates", "1200", "800.5", "1000", "--db", db});
  ASSERT_EQ(set.exitCode, 0) << set.err;
  const Reply later = pollFor(client, [](const Reply& r) { return r.first(195) && r.first(195)->f(0) != 1000.0f; });
  ASSERT_TRUE(later.first(195));
  EXPECT_EQ(later.first(195)->f(0), 1200.0f);
  EXPECT_EQ(later.first(195)->f(1), 800.5f);
  EXPECT_EQ(later.first(195)->f(2), 1000.0f);
}

TEST(OperatorCommand, EachClientIsAskedOnceToRecheckItsVersion) {
  ScratchDir dir;
  const std::string db = dir.file("game.db");
  ServerExecutable server(db);
  ASSERT_GT(server.pid, 0);
  SealedClient one("127.0.0.1", server.port, "device-one");
  SealedClient two("127.0.0.1", server.port, "device-two");
  for (SealedClient* c : {&one, &two}) {
    ASSERT_TRUE(c->requestTicket(0, clock()));
    ASSERT_TRUE(c->createAccount(clock()));
    ASSERT_TRUE(c->requestTicket(1, clock()));
    const Reply plain = askRates(*c);
    ASSERT_EQ(plain.status, 200) << plain.text;
    EXPECT_FALSE(plain.first(102));
  }

  for (const std::vector<std::string>& ask :
       {std::vector<std::string>{"recheck", "--db", db}, std::vector<std::string>{"version", "14", "--db", db}}) {
    // A second apart, so the second request stands at a later time than the first.
    std::this_thread::sleep_for(1100ms);
    ASSERT_EQ(ServerExecutable::run(ask).exitCode, 0) << ask[0];
    const Reply told = pollFor(one, [](const Reply& r) { return r.first(102) != nullptr; });
    ASSERT_TRUE(told.first(102)) << ask[0];
    EXPECT_EQ(told.all(102).size(), 1u);
    EXPECT_TRUE(told.first(195));  // the request's own answer is still there
    const Reply next = askRates(one);
    ASSERT_EQ(next.status, 200);
    EXPECT_FALSE(next.first(102)) << ask[0];
    // The other client is asked too, once.
    const Reply other = askRates(two);
    ASSERT_EQ(other.status, 200);
    EXPECT_TRUE(other.first(102)) << ask[0];
    EXPECT_FALSE(askRates(two).first(102)) << ask[0];
  }
  EXPECT_EQ(server.versionAnswer(), "SAVERSION:14");
}

}  // namespace
