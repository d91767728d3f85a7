// Many copies of one request at once, against one server or two sharing one database (each
// GameServer holds its own connection, as a separate process would): a battle result is credited
// once, and a clan never takes more members than its limit, on SQLite and on PostgreSQL.
#include "server/ClanCommands.h"
#include "server/GameServer.h"

#include "server/support/Backends.h"
#include "server/support/ScratchDir.h"
#include "server/support/SealedClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace {

using namespace servertest;

struct Setup {
  Backend backend;
  int servers;
};

void PrintTo(const Setup& s, std::ostream* out) {
  PrintTo(s.backend, out);
  *out << " with " << s.servers << " server(s)";
}

std::string setupName(const ::testing::TestParamInfo<Setup>& info) {
  return backendName({info.param.backend, info.index}) + std::to_string(info.param.servers) + "Servers";
}

std::uint32_t clock() {
  return static_cast<std::uint32_t>(std::time(nullptr));
}

class ConcurrentServersTest : public ::testing::TestWithParam<Setup> {
protected:
  void SetUp() override {
    TILVANE_NEW_DATABASE(location, GetParam().backend, dir);
    for (int k = 0; k < GetParam().servers; ++k) {
      server::ServerConfig config;
      config.listenAddresses = {"127.0.0." + std::to_string(k + 1)};
      config.port = 0;
      config.databasePath = location;
      // Every player of these tests signs up from the same loopback address.
      config.rateLimits.addressSignUps = {};
      // The villages here are made up; the rule checks have tests of their own.
      config.catalogue.settingsFile.clear();
      servers.push_back(std::make_unique<server::GameServer>(config));
      std::string error;
      ASSERT_TRUE(servers.back()->start(error)) << error;
    }
  }

  // The address of server k (wrapping over the servers there are).
  std::string host(std::size_t k) const { return "127.0.0." + std::to_string(k % servers.size() + 1); }
  int port(std::size_t k) const { return servers[k % servers.size()]->boundPorts()[0]; }

  // A signed-up player with a game ticket, on server k.
  SealedClient player(std::size_t k, const std::string& device) {
    SealedClient c(host(k), port(k), device);
    EXPECT_TRUE(c.requestTicket(0, clock()) && c.createAccount(clock()) && c.requestTicket(1, clock())) << device;
    return c;
  }

  static Request status(const SealedClient& c) {
    return {77, V(U(c.accountId), U(clock()), U(100), U(300), U(500), U(400), U(50), I(80), I(70), I(10), I(20), U(0),
                  U(0), U(0), U(0), U(10))};
  }

  // A figure of the servers' status lines ("commands answered N, ..."), summed over the servers.
  std::uint64_t counted(const std::string& label) const {
    std::uint64_t sum = 0;
    for (const auto& s : servers) {
      const std::string line = s->statusLine();
      const auto at = line.find(label + " ");
      EXPECT_NE(at, std::string::npos) << line;
      if (at != std::string::npos) sum += std::stoull(line.substr(at + label.size() + 1));
    }
    return sum;
  }

  ScratchDir dir;
  std::string location;
  std::vector<std::unique_ptr<server::GameServer>> servers;
};

INSTANTIATE_TEST_SUITE_P(Backends, ConcurrentServersTest,
                         ::testing::Values(Setup{Backend::Sqlite, 1}, Setup{Backend::Sqlite, 2},
                                           Setup{Backend::Postgres, 1}, Setup{Backend::Postgres, 2}),
                         setupName);

TEST_P(ConcurrentServersTest, AHundredCopiesOfOneBattleResultAreCreditedOnce) {
  SealedClient attacker = player(0, "attacker-device");
  SealedClient target = player(1, "target-device");
  ASSERT_TRUE(attacker.post(1, status(attacker), clock()).first(195));
  ASSERT_TRUE(target.post(1, status(target), clock()).first(195));
  Reply granted = attacker.post(1, {91, V(U(attacker.accountId), U(target.accountId))}, clock());
  ASSERT_TRUE(granted.first(191) && granted.first(191)->i(0) == 1) << granted.text;

  // One sealed report, posted 100 times at once, spread over the servers.
  const std::uint32_t t = clock();
  std::vector<Request> report;
  report.push_back({88, V(U(attacker.accountId), I(static_cast<std::int32_t>(t)), U(target.accountId), I(0), F(50.0f),
                          F(4.0f), F(9.0f), A(V(A(V(I(4), F(2.0f))))))});
  const std::string body = attacker.sealBody(1, std::move(report), t);
  constexpr int kCopies = 100;
  std::vector<SealedClient> copies;
  for (int k = 0; k < kCopies; ++k) {
    // Each copy unseals its reply with the sealing state the body was made with.
    copies.emplace_back(host(static_cast<std::size_t>(k)), port(static_cast<std::size_t>(k)), attacker.deviceKey);
    copies.back().records = attacker.records;
    copies.back().accountId = attacker.accountId;
  }
  const std::uint64_t answeredBefore = counted("commands answered");
  const std::uint64_t repeatedBefore = counted("packets repeated");
  std::vector<Reply> replies(kCopies);
  std::vector<std::thread> threads;
  for (int k = 0; k < kCopies; ++k) {
    threads.emplace_back([&, k] {
      const auto i = static_cast<std::size_t>(k);
      // A post the HTTP front dropped unanswered is sent again, as the game's client does.
      for (int attempt = 0; attempt < 10; ++attempt) {
        replies[i] = copies[i].postBody(1, body);
        if (replies[i].status != -2) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20 * (attempt + 1)));
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // Every copy is answered with the first handling's reply.
  for (int k = 0; k < kCopies; ++k) {
    const Reply& r = replies[static_cast<std::size_t>(k)];
    EXPECT_TRUE(r.status == 200 && r.first(188)) << "copy " << k << ": " << r.status << " " << r.text;
  }

  // The servers' counters agree: one handling, every other post answered as a repeat, even where
  // a unit ran more than once after colliding.
  EXPECT_EQ(counted("commands answered") - answeredBefore, 1u);
  EXPECT_EQ(counted("packets repeated") - repeatedBefore, static_cast<std::uint64_t>(kCopies - 1));
  std::string error;
  auto db = openStorage(location, error);
  ASSERT_TRUE(db) << error;
  EXPECT_EQ(db->undeliveredAttacksOn(target.accountId).size(), 1u);
  server::GameSettings settings;
  const std::uint32_t period = clock() / settings.ladderPeriodSeconds;
  const server::PlayerScore score = db->score(attacker.accountId, period);
  EXPECT_DOUBLE_EQ(score.victories, 1);
  EXPECT_DOUBLE_EQ(score.rob, 50);
  EXPECT_DOUBLE_EQ(score.kills, 4);
}

TEST_P(ConcurrentServersTest, JoinsAtOnceNeverPassTheMemberLimit) {
  SealedClient leader = player(0, "leader-device");
  const std::uint32_t t = clock();
  Reply created = leader.post(1, {79, V(U(leader.accountId), U(t), S("Wolves"), S("WLF"), I(5), S("Howl"))}, t);
  ASSERT_TRUE(created.first(179) && created.first(179)->i(1) == 0) << created.text;
  const auto clanId = static_cast<std::uint32_t>(created.first(179)->u(0));

  constexpr std::size_t kJoiners = 30;
  std::vector<SealedClient> joiners;
  for (std::size_t k = 0; k < kJoiners; ++k) joiners.push_back(player(k, "joiner-" + std::to_string(k)));
  std::atomic<int> joined{0}, full{0}, otherwise{0};
  std::vector<std::thread> threads;
  for (std::size_t k = 0; k < kJoiners; ++k) {
    threads.emplace_back([&, k] {
      SealedClient& c = joiners[k];
      const std::uint32_t at = clock();
      std::vector<Request> join;
      join.push_back({80, V(U(c.accountId), U(at), U(clanId))});
      const std::string sealed = c.sealBody(1, std::move(join), at);
      Reply r;
      for (int attempt = 0; attempt < 10; ++attempt) {  // resent when dropped unanswered
        r = c.postBody(1, sealed);
        if (r.status != -2) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20 * (attempt + 1)));
      }
      const ReplyEntry* e = r.first(180);
      if (e && e->i(0) == 0)
        ++joined;
      else if (e && e->i(0) == 1)
        ++full;
      else
        ++otherwise;
    });
  }
  for (auto& thread : threads) thread.join();
  const int room = static_cast<int>(server::ClanCommands::kMaxMembers) - 1;
  EXPECT_EQ(joined.load(), room);
  EXPECT_EQ(full.load(), static_cast<int>(kJoiners) - room);
  EXPECT_EQ(otherwise.load(), 0);
  std::string error;
  auto db = openStorage(location, error);
  ASSERT_TRUE(db) << error;
  EXPECT_EQ(db->members(clanId).size(), server::ClanCommands::kMaxMembers);
}

}  // namespace
