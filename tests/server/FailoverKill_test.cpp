// Each state-changing request of the game's client, with the server process that handles it
// killed after its unit committed and before its answer reached the client: the client fails over
// to a second process on the same database (one SQLite file, or one PostgreSQL database), which
// answers the resent packet from the reply the dead process stored. Afterwards the client holds
// exactly what the database holds, and nothing ran twice.
//
// The first process sits behind a forwarding stand-in on the client's first address (02): once
// armed, it passes the next post through, waits for the answer, kills the process and gives the
// client a failed exchange instead. The second process serves 03.
#include "server/AccountCommands.h"
#include "server/ServerConfig.h"

#include "server/support/Backends.h"
#include "server/support/GameClient.h"
#include "server/support/ScratchDir.h"
#include "server/support/ServerExecutable.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>

namespace {

using namespace servertest;
using namespace std::chrono_literals;

std::uint32_t wallClock() {
  return static_cast<std::uint32_t>(std::time(nullptr));
}

// Passes every request on to one server process; armed, it kills that process as soon as the
// next post's answer is back and answers the client 503 in its place. Later posts find the
// process gone (502).
class KillingProxy {
public:
  KillingProxy(int targetPort, std::function<void()> killTarget)
      : targetPort_(targetPort), killTarget_(std::move(killTarget)) {
    server_.set_keep_alive_max_count(1);  // one exchange per connection, so stopping waits on none
    // Address reuse only, as the server's own sockets: a port another test holds is refused
    // rather than shared.
    server_.set_socket_options([](socket_t sock) {
      int yes = 1;
      setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const void*>(&yes), sizeof yes);
    });
    server_.Get("/an/sa", [this](const httplib::Request&, httplib::Response& res) {
      httplib::Client c("127.0.0.1", targetPort_);
      auto answer = c.Get("/an/sa");
      pass(answer, res);
    });
    server_.Post("/sa", [this](const httplib::Request& req, httplib::Response& res) {
      httplib::Client c("127.0.0.1", targetPort_);
      c.set_read_timeout(60);
      auto answer = c.Post("/sa", req.body, "text/plain");
      if (armed_.exchange(false) && answer && answer->status == 200) {
        std::lock_guard<std::mutex> hold(killing_);
        killedPost_ = req.body;
        killTarget_();
        killed_ = true;
        res.status = 503;
        return;
      }
      pass(answer, res);
    });
  }
  ~KillingProxy() { stop(); }

  bool listen(const std::string& address, int port) {
    if (!server_.bind_to_port(address, port)) return false;
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    return true;
  }
  void stop() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  void arm() { armed_ = true; }
  bool killed() const { return killed_; }
  // The sealed body of the post whose answer the kill swallowed, as a listener on the wire saw it.
  std::string killedPost() {
    std::lock_guard<std::mutex> hold(killing_);
    return killedPost_;
  }

private:
  static void pass(const httplib::Result& answer, httplib::Response& res) {
    if (!answer) {
      res.status = 502;
      return;
    }
    res.status = answer->status;
    res.set_content(answer->body, "text/plain");
  }

  int targetPort_;
  std::function<void()> killTarget_;
  httplib::Server server_;
  std::thread thread_;
  std::atomic<bool> armed_{false};
  std::atomic<bool> killed_{false};
  std::mutex killing_;
  std::string killedPost_;
};

struct Session;

// One request under test: what must hold before it (run and answered normally), the request
// itself (its post is the one the kill hits), and what the client and the database must agree on
// afterwards (each disagreement one line).
struct KillCase {
  const char* name;
  std::function<void(Session&)> prepare;
  std::function<void(Session&)> act;
  std::function<std::vector<std::string>(Session&)> mismatches;
};

struct Session {
  GameClient& client;
  server::Storage& db;
  std::uint32_t other = 0;  // another player, with a clan and a status
  std::uint32_t otherClan = 0;
  std::string otherCode;

  net::PacketMgr& pm() { return *client.pm; }
  std::uint32_t me() const { return client.pm->getAccountId(); }
  std::vector<std::string> calls(const std::string& prefix) const { return client.calls(prefix); }
  void settle() { client.settle(); }
  void signUp() { client.signUp("Riverside"); }
  void report(float soldiers) {
    simulation::PlayerStatusReport r;
    r.population = 100;
    r.water = r.food = r.production = 50;
    r.faith = 40;
    r.happiness = 80;
    r.morale = 70;
    r.jobs[4] = soldiers;
    r.timeStamp = pm().getTimeStamp();
    pm().sendPlayerStatus(r);
  }
  void foundClan() {
    pm().createClan("Otters", "OTR", 4, "Splash");
    settle();
  }
};

void expectEqual(std::vector<std::string>& out, const std::string& what, const std::string& client,
                 const std::string& server) {
  if (client != server) out.push_back(what + ": client " + client + ", server " + server);
}

std::string clanLine(server::Storage& db, std::uint32_t account) {
  const auto clan = db.clanOf(account);
  if (!clan) return "setGuildID 0 00000000";
  const auto record = db.findClan(*clan);
  return "setGuildID " + std::to_string(*clan) + " " + (record ? record->code : "?");
}

// The client's one and only clan answer, or every answer it got joined by " | ".
std::string onlyAnswer(const std::vector<std::string>& lines) {
  std::string joined;
  for (const auto& l : lines) joined += (joined.empty() ? "" : " | ") + l;
  return joined;
}

const std::vector<KillCase>& killCases() {
  static const std::vector<KillCase> cases = {
      {"CreateAccount", [](Session& s) { s.pm().requestTicket(), s.settle(); },
       [](Session& s) { s.pm().createLiteAccount(); },
       [](Session& s) {
         std::vector<std::string> out;
         const auto account =
             s.db.findAccountByDeviceKey(server::AccountCommands::deviceKeyDigest("device-under-test"));
         expectEqual(out, "account", std::to_string(s.me()), account ? std::to_string(account->id) : "none");
         expectEqual(out, "player code", s.pm().getPID(), account ? account->playerCode : "none");
         return out;
       }},
      {"UpdateName",
       [](Session& s) {
         s.pm().requestTicket();
         s.settle();
         s.pm().createLiteAccount();
         s.settle();
         s.report(10);  // a request on the game connection first, so its ticket is there
         s.settle();
       },
       [](Session& s) { s.pm().updateCharname("Riverside"); },
       [](Session& s) {
         std::vector<std::string> out;
         const auto account = s.db.findAccount(s.me());
         expectEqual(out, "name answers", std::to_string(s.calls("updateName").size()), "1");
         expectEqual(out, "name", "Riverside", account ? account->name : "none");
         return out;
       }},
      {"CreateClan", [](Session& s) { s.signUp(); },
       [](Session& s) { s.pm().createClan("Otters", "OTR", 4, "Splash"); },
       [](Session& s) {
         std::vector<std::string> out;
         std::vector<std::string> answers = s.calls("setGuildID");
         for (const auto& e : s.calls("createGuildError")) answers.push_back(e);
         expectEqual(out, "clan", onlyAnswer(answers), clanLine(s.db, s.me()));
         expectEqual(out, "clans founded", std::to_string(s.db.openClans(100, 100).size()), "2");
         return out;
       }},
      {"JoinClanById", [](Session& s) { s.signUp(); }, [](Session& s) { s.pm().joinClanByID(s.otherClan); },
       [](Session& s) {
         std::vector<std::string> out;
         std::vector<std::string> answers = s.calls("setGuildID");
         for (const auto& e : s.calls("joinGuildFail")) answers.push_back(e);
         expectEqual(out, "clan", onlyAnswer(answers), clanLine(s.db, s.me()));
         expectEqual(out, "members", std::to_string(s.db.members(s.otherClan).size()), "2");
         return out;
       }},
      {"JoinClanByCode", [](Session& s) { s.signUp(); }, [](Session& s) { s.pm().joinClanByInviteCode(s.otherCode); },
       [](Session& s) {
         std::vector<std::string> out;
         std::vector<std::string> answers = s.calls("setGuildID");
         for (const auto& e : s.calls("joinGuildFail")) answers.push_back(e);
         expectEqual(out, "clan", onlyAnswer(answers), clanLine(s.db, s.me()));
         expectEqual(out, "members", std::to_string(s.db.members(s.otherClan).size()), "2");
         return out;
       }},
      {"QuitClan",
       [](Session& s) {
         s.signUp();
         s.foundClan();
         s.client.replies.calls.clear();
       },
       [](Session& s) { s.pm().quitClan(*s.db.clanOf(s.me())); },
       [](Session& s) {
         std::vector<std::string> out;
         expectEqual(out, "clan", onlyAnswer(s.calls("setGuildID")), clanLine(s.db, s.me()));
         expectEqual(out, "clans left", std::to_string(s.db.openClans(100, 100).size()), "1");
         return out;
       }},
      {"UpdateSlogan",
       [](Session& s) {
         s.signUp();
         s.foundClan();
       },
       [](Session& s) { s.pm().updateClanSlogan(*s.db.clanOf(s.me()), "Paddle on"); },
       [](Session& s) {
         std::vector<std::string> out;
         const auto clan = s.db.findClan(s.db.clanOf(s.me()).value_or(0));
         expectEqual(out, "slogan version", onlyAnswer(s.calls("updateSloganVersion")),
                     "updateSloganVersion " + (clan ? std::to_string(clan->sloganVersion) : "none"));
         expectEqual(out, "slogan", "Paddle on", clan ? clan->slogan : "none");
         expectEqual(out, "slogan changes", "1", clan ? std::to_string(clan->sloganVersion) : "none");
         return out;
       }},
      {"Trade", [](Session& s) { s.signUp(); }, [](Session& s) { s.pm().buyItem(0, 250, 40.0f, 254, 2.0f); },
       [](Session& s) {
         std::vector<std::string> out;
         expectEqual(out, "trades", "1", std::to_string(s.db.trades(s.me()).size()));
         return out;
       }},
      {"StatusReport", [](Session& s) { s.signUp(); }, [](Session& s) { s.report(12); },
       [](Session& s) {
         std::vector<std::string> out;
         const auto status = s.db.findStatus(s.me());
         expectEqual(out, "soldiers", "12", status ? std::to_string(static_cast<int>(status->jobs[4])) : "none");
         return out;
       }},
      {"BattleRequest",
       [](Session& s) {
         s.signUp();
         s.report(12);
         s.settle();
       },
       [](Session& s) { s.pm().sendBattleRequest(s.other); },
       [](Session& s) {
         std::vector<std::string> out;
         std::vector<std::string> answers = s.calls("requestBattle");
         const auto grant = s.db.findBattleGrant(s.me());
         expectEqual(out, "permission", onlyAnswer(answers),
                     grant && grant->targetId == s.other ? "requestBattleSuccess" : "requestBattleFail");
         return out;
       }},
      {"BattleResult",
       [](Session& s) {
         s.signUp();
         s.report(12);
         s.settle();
         s.pm().sendBattleRequest(s.other);
         s.settle();
       },
       [](Session& s) { s.pm().sendBattleResult(s.other, 0, 10.0f, 2.0f, 8.0f, {}, {}); },
       [](Session& s) {
         std::vector<std::string> out;
         const auto battle = s.db.lastBattleBy(s.me());
         expectEqual(out, "battle", "against " + std::to_string(s.other),
                     battle ? "against " + std::to_string(battle->targetId) : "none");
         expectEqual(out, "permission left", "none", s.db.findBattleGrant(s.me()) ? "one" : "none");
         // Counted in the ladder period the battle was reported in.
         const std::uint32_t period = battle ? battle->time / server::GameSettings{}.ladderPeriodSeconds : 0;
         const double victories = s.db.score(s.me(), period).victories;
         expectEqual(out, "victories", "1", std::to_string(static_cast<int>(victories)));
         return out;
       }},
      {"HairUpload", [](Session& s) { s.signUp(); },
       [](Session& s) { s.pm().sendHairShape(1, 4, 3, 0, 0, std::vector<int>(12, 2), 0, 0, 0, 1); },
       [](Session& s) {
         std::vector<std::string> out;
         const auto hairs = s.db.hairsOf(s.me(), 10);
         expectEqual(out, "hairs stored", std::to_string(hairs.size()), "1");
         expectEqual(out, "hair id", onlyAnswer(s.calls("setHairID")),
                     hairs.empty() ? "none" : "setHairID " + std::to_string(hairs[0].id));
         return out;
       }},
      {"DeviceInfo", [](Session& s) { s.signUp(); }, [](Session& s) { s.client.mgr->sendDeviceInfo(); },
       [](Session& s) {
         std::vector<std::string> out;
         const auto account = s.db.findAccount(s.me());
         expectEqual(out, "capabilities", "136", account ? std::to_string(account->capabilities) : "none");
         return out;
       }},
      {"Items", [](Session& s) { s.signUp(); },
       [](Session& s) {
         s.pm().sendPlayerItem(0, {4, 16}, {3.0f, 2.0f}, s.pm().getTimeStamp(), 2);
       },
       [](Session& s) {
         std::vector<std::string> out;
         std::string held;
         for (const auto& item : s.db.items(s.me()))
           held += std::to_string(item.itemId) + ":" + std::to_string(static_cast<int>(item.amount)) + " ";
         expectEqual(out, "items", "4:3 16:2 ", held);
         return out;
       }},
      {"OfflineResults",
       [](Session& s) {
         s.signUp();
         server::BattleRecord attack;
         attack.attackerId = s.other;
         attack.targetId = s.me();
         attack.time = wallClock();
         attack.soldiers = 3;
         s.db.addBattle(attack);
       },
       [](Session& s) { s.pm().getBattleResultOffline(); },
       [](Session& s) {
         std::vector<std::string> out;
         // Shown once, and marked as shown: a second showing would come from running it again.
         expectEqual(out, "attacks shown", std::to_string(s.calls("offlineBattleResult").size()), "1");
         expectEqual(out, "attacks waiting", std::to_string(s.db.undeliveredAttacksOn(s.me()).size()), "0");
         return out;
       }},
  };
  return cases;
}

using Param = std::tuple<Backend, std::size_t>;

class FailoverKillTest : public ::testing::TestWithParam<Param> {
protected:
  void SetUp() override {
    TILVANE_NEW_DATABASE(location, std::get<0>(GetParam()), dir);
    std::string error;
    db = openStorage(location, error);
    ASSERT_TRUE(db) << error;
    // The world's other player: a clan with one member and a status to fight against.
    auto other = db->createAccount("other-device", "OTHERPC1", 1, wallClock());
    ASSERT_TRUE(other);
    const auto clan = db->createClan({0, "Beavers", "BVR", 2, "Gnaw", 0, other->id, "BVRCODE1", wallClock()});
    ASSERT_TRUE(clan);
    ASSERT_TRUE(db->addMember(*clan, other->id, wallClock()));
    server::PlayerStatus status;
    status.accountId = other->id;
    status.reportedAt = status.receivedAt = wallClock();
    status.resources[0] = 100;
    status.jobs[4] = 10;
    ASSERT_TRUE(db->putStatus(status));
    otherId = other->id;
    otherClan = *clan;

    // The villages here are made up (failover is what is checked); the rule checks have tests of
    // their own, so both processes run without them.
    first = std::make_unique<ServerExecutable>(location, std::vector<std::string>{"--catalogue", ""});
    ASSERT_GT(first->pid, 0);
    // The second process serves 03 at a port the system gives it; the first hides behind 02 on
    // the same port. When another test holds that port on 02, the second process starts again.
    for (int attempt = 0; attempt < 10 && !proxy; ++attempt) {
      auto second = std::make_unique<ServerExecutable>(
          location, std::vector<std::string>{"--listen", "127.0.0.103", "--catalogue", ""});
      if (second->pid <= 0) continue;
      auto candidate = std::make_unique<KillingProxy>(first->port, [this] { first->killHard(); });
      if (!candidate->listen("127.0.0.102", second->portOn("127.0.0.103"))) continue;
      secondServer = std::move(second);
      proxy = std::move(candidate);
    }
    ASSERT_TRUE(proxy);

    client = std::make_unique<GameClient>(secondServer->portOn("127.0.0.103"), "device-under-test");
  }

  void TearDown() override {
    client.reset();
    if (proxy) proxy->stop();
  }

  ScratchDir dir;
  std::string location;
  std::unique_ptr<server::Storage> db;
  std::uint32_t otherId = 0, otherClan = 0;
  std::unique_ptr<ServerExecutable> first;
  std::unique_ptr<ServerExecutable> secondServer;
  std::unique_ptr<KillingProxy> proxy;
  std::unique_ptr<GameClient> client;
};

std::string caseName(const ::testing::TestParamInfo<Param>& info) {
  return std::string(killCases()[std::get<1>(info.param)].name) +
         (std::get<0>(info.param) == Backend::Sqlite ? "_Sqlite" : "_Postgres");
}

INSTANTIATE_TEST_SUITE_P(Requests, FailoverKillTest,
                         ::testing::Combine(allBackends(), ::testing::Range<std::size_t>(0, killCases().size())),
                         caseName);

TEST_P(FailoverKillTest, KilledBetweenCommitAndAnswerTheClientEndsWithTheServersState) {
  const KillCase& c = killCases()[std::get<1>(GetParam())];
  Session s{*client, *db, otherId, otherClan, "BVRCODE1"};
  ASSERT_TRUE(client->settle());  // the version check
  c.prepare(s);
  ASSERT_TRUE(client->settle());
  ASSERT_FALSE(proxy->killed());
  proxy->arm();
  c.act(s);
  ASSERT_TRUE(client->settle());
  ASSERT_TRUE(proxy->killed()) << "the request never reached the first process";
  const net::PacketMgr& pm = *client->pm;
  EXPECT_GE(pm.lastIndex(net::PacketMgr::kGameServer) + pm.lastIndex(net::PacketMgr::kAccountServer), 3)
      << "the client did not fail over";
  const std::vector<std::string> mismatches = c.mismatches(s);
  EXPECT_TRUE(mismatches.empty()) << ::testing::PrintToString(mismatches);

  // The swallowed post captured on the wire and sent again to the process that lived, after the
  // client's later packets: answered from the stored reply, it changes nothing.
  httplib::Client again("127.0.0.103", secondServer->portOn("127.0.0.103"));
  const auto replayed = again.Post("/sa", proxy->killedPost(), "text/plain");
  ASSERT_TRUE(replayed);
  EXPECT_EQ(replayed->status, 200);
  const std::vector<std::string> afterReplay = c.mismatches(s);
  EXPECT_TRUE(afterReplay.empty()) << ::testing::PrintToString(afterReplay);
}

}  // namespace
