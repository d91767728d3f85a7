// The game's client against two tilvane-server processes that share one PostgreSQL database and
// serve different addresses (01 and 02 on one, 03 and 04 on the other). The first is killed while
// the client runs its start-up requests; the client fails over to the second, every request is
// answered once, and nothing a dead server already did is done again.
#include "server/PostgresStorage.h"

#include "server/support/GameClient.h"
#include "server/support/PgCluster.h"

#include "net/PacketMgr.h"
#include "net/ServerMgr.h"
#include "net/support/Pump.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace {

using namespace std::chrono_literals;

const std::string kServer = std::string(TILVANE_BUILD_DIR) + "/server/tilvane-server";

// A port free on all four server addresses at the moment of asking.
int freePort() {
  for (int attempt = 0; attempt < 20; ++attempt) {
    int port = 0;
    bool free = true;
    for (const char* address : {"127.0.0.101", "127.0.0.102", "127.0.0.103", "127.0.0.104"}) {
      const int s = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(static_cast<std::uint16_t>(port));
      inet_pton(AF_INET, address, &a.sin_addr);
      free = free && bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
      socklen_t len = sizeof a;
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
      port = ntohs(a.sin_port);
      close(s);
    }
    if (free) return port;
  }
  return 0;
}

pid_t spawnServer(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(kServer.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, kServer.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

bool answers(const std::string& address, int port) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < deadline) {
    httplib::Client c(address, port);
    c.set_connection_timeout(1);
    if (auto res = c.Get("/an/sa"); res && res->status == 200) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

class FailoverTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string why;
    servertest::PgCluster* cluster = servertest::PgCluster::shared(why);
    if (!cluster && why.find("not installed") != std::string::npos) GTEST_SKIP() << why;
    ASSERT_TRUE(cluster) << why;
    url = cluster->newDatabase(why);
    ASSERT_FALSE(url.empty()) << why;
    // Another test may take the port between asking and binding: a process that could not bind
    // has ended (whatever answers there is not ours), and both start again on a new port.
    for (int attempt = 0; attempt < 10 && !bothServing(); ++attempt) {
      stopServers();
      port = freePort();
      ASSERT_NE(port, 0);
      const std::string p = std::to_string(port);
      first = spawnServer({"--listen", "127.0.0.101", "--listen", "127.0.0.102", "--port", p, "--db", url});
      second = spawnServer({"--listen", "127.0.0.103", "--listen", "127.0.0.104", "--port", p, "--db", url});
      ASSERT_GT(first, 0);
      ASSERT_GT(second, 0);
      if (!answers("127.0.0.101", port) || !answers("127.0.0.103", port)) continue;
    }
    ASSERT_TRUE(bothServing());

    // Every first choice of the client is 02, on the first process.
    client = std::make_unique<servertest::GameClient>(port, "failover-device");
  }

  void TearDown() override {
    client.reset();
    stopServers();
  }

  void stopServers() {
    for (pid_t* pid : {&first, &second}) {
      if (*pid > 0) {
        kill(*pid, SIGTERM);
        waitpid(*pid, nullptr, 0);
      }
      *pid = -1;
    }
  }
  // Both processes started and are still running (one that could not bind its addresses ends).
  bool bothServing() {
    bool serving = true;
    for (pid_t* pid : {&first, &second}) {
      if (*pid > 0 && waitpid(*pid, nullptr, WNOHANG) == *pid) *pid = -1;  // ended, and now reaped
      serving = serving && *pid > 0;
    }
    return serving;
  }

  bool settle() { return client->settle(); }
  void killFirst() {
    kill(first, SIGKILL);
    waitpid(first, nullptr, 0);
    first = -1;
  }

  std::string url;
  int port = 0;
  pid_t first = -1, second = -1;
  std::unique_ptr<servertest::GameClient> client;
};

TEST_F(FailoverTest, TheClientMovesToTheOtherServerWhenOneDiesAndNothingRunsTwice) {
  ASSERT_TRUE(settle());  // the version check
  client->pm->createLiteAccount();
  ASSERT_TRUE(settle());
  ASSERT_TRUE(client->pm->haveAccount());
  client->pm->updateCharname("Riverside");
  ASSERT_TRUE(settle());
  ASSERT_EQ(client->replies.count("updateName"), 1u);

  // The clan is founded while the first server dies: its post may have run there already.
  client->pm->createClan("Otters", "OTR", 4, "Splash");
  nettest::pumpUntil(client->http, [&] { return !client->mgr->inFlightQueue(net::kConnectGame).empty(); });
  killFirst();
  ASSERT_TRUE(settle());
  client->pm->getClanList();
  ASSERT_TRUE(settle());
  client->pm->getRankVictory();
  ASSERT_TRUE(settle());

  // Each request was answered once, by the server that lived.
  EXPECT_EQ(client->replies.count("setMyVictoryRank"), 1u);
  EXPECT_EQ(client->replies.count("saveGuildList"), 1u);
  std::size_t clanReplies = 0;
  for (const auto& c : client->replies.calls) clanReplies += c.rfind("setGuildID ", 0) == 0;
  EXPECT_EQ(clanReplies, 1u);
  EXPECT_GE(client->pm->lastIndex(net::PacketMgr::kGameServer), 2);  // now on 03 or 04
  EXPECT_FALSE(client->alerts.shown.empty());                        // the failover went through the connection alert

  std::string error;
  auto db = server::PostgresStorage::open(url, error);
  ASSERT_TRUE(db) << error;
  const auto account = db->findAccount(client->pm->getAccountId());
  ASSERT_TRUE(account);
  EXPECT_EQ(account->name, "Riverside");
  const auto clan = db->clanOf(account->id);
  ASSERT_TRUE(clan);
  EXPECT_EQ(db->findClan(*clan)->name, "Otters");
  EXPECT_EQ(db->members(*clan), (std::vector<std::uint32_t>{account->id}));
  EXPECT_EQ(db->openClans(100, 100).size(), 1u);  // founded once
}

}  // namespace
