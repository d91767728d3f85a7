// Every request the game's client sends gets an answer it acts on, also when the server refuses
// it: the real client against a tilvane-server process, over each refusal reason the server has
// (texts over their limits, clan rules, nothing to fight, no permission) and over every request
// id with a payload the server cannot read. Each case is answered within the client's own
// settling (no connection alert, nothing left queued), with the handler that takes the waiting
// screen's cover down (the request's failure reply, or the general refusal's hideLoading), and
// what the client was told matches what the server holds.
#include "server/support/Backends.h"
#include "server/support/GameClient.h"
#include "server/support/ScratchDir.h"
#include "server/support/ServerExecutable.h"

#include "net/protocol/CommandIds.h"
#include "net/protocol/FieldLimits.h"

#include "net/msgpack/MsgPack.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <memory>

namespace {

using namespace servertest;
namespace ids = net::protocol;

std::uint32_t wallClock() {
  return static_cast<std::uint32_t>(std::time(nullptr));
}

std::string repeated(const std::string& piece, std::size_t times) {
  std::string out;
  for (std::size_t k = 0; k < times; ++k) out += piece;
  return out;
}
const std::string kCjk = "\xE6\x9D\x91";  // one character, three bytes

// What the tests share: the client of the case, the database, and the world made before.
struct World {
  GameClient& client;
  server::Storage& db;
  std::uint32_t leader = 0;  // leads "Beavers" alone and has never reported a status
  std::uint32_t beavers = 0;
  std::uint32_t crowded = 0;  // a clan that is full

  net::PacketMgr& pm() { return *client.pm; }
  std::uint32_t me() const { return client.pm->getAccountId(); }
  // A clan of the player's own, named after the account so no earlier case holds the name.
  void foundClan() {
    pm().createClan("Clan " + std::to_string(me()), "OTR", 4, "Splash");
    client.settle();
    client.replies.calls.clear();
  }
  void joinBeavers() {
    pm().joinClanByID(beavers);
    client.settle();
    client.replies.calls.clear();
  }
  // A request as the client frames it, with any payload.
  void raw(std::int32_t id, MsgPack::ElementVector payload) {
    pm().addPendingPacket(std::make_unique<MsgPack::Array>(std::move(payload)), id);
  }
};

struct AnswerCase {
  std::string name;
  std::function<void(World&)> setup;  // may be empty
  std::function<void(World&)> act;
  std::string answer;  // the line the client must write for the answer
  // What must hold in the database afterwards (empty text when it does).
  std::function<std::string(World&)> state;
  // A packet whose requests do not belong to its ticket (another account's id, an account
  // creation that does not name the ticket's installation) fails the sender check: nothing of it
  // runs, and the server answers it as any failed check, with no reply the client could take for
  // the account's own. The client is told by its connection alert instead of a cover.
  bool failsSenderCheck = false;
};

std::string nameIs(World& w, const std::string& expected) {
  const auto account = w.db.findAccount(w.me());
  const std::string held = account ? account->name : "no account";
  return held == expected ? "" : "name " + held;
}
std::string clanIs(World& w, std::uint32_t expected) {
  const std::uint32_t held = w.db.clanOf(w.me()).value_or(0);
  return held == expected ? "" : "clan " + std::to_string(held);
}

// The line the client writes when the refusal reply of a request reaches it.
std::string refusalLine(std::int32_t request) {
  switch (ids::refusalReply(request)) {
    case ids::reply::kNameResult:
      return "requestGuildList";  // the name sequence goes on
    case ids::reply::kCreateClan:
      return "createGuildError " + std::to_string(ids::createClanError::kBadText);
    case ids::reply::kJoinClanById:
      return "joinGuildFail 0 " + std::to_string(ids::joinClanError::kNoSuchClan);
    case ids::reply::kJoinClanByCode:
      return "joinGuildFail 0 " + std::to_string(ids::joinClanError::kCodeNotFound);
    case ids::reply::kBattlePermission:
      return "requestBattleFail";
    default:
      // A refused clan change also has the client read its clan again.
      return request == ids::request::kKickClan || request == ids::request::kUpdateSlogan ? "guildRequestRefused"
                                                                                          : "hideLoading";
  }
}

std::vector<AnswerCase> answerCases() {
  using W = World;
  std::vector<AnswerCase> cases = {
      // Village names, counted in characters on both sides.
      {"name at the limit", nullptr, [](W& w) { w.pm().updateCharname(std::string(19, 'x')); }, "updateName",
       [](W& w) { return nameIs(w, std::string(19, 'x')); }},
      {"name one over the limit", [](W& w) { w.pm().setSequence(2, 0); },
       [](W& w) { w.pm().updateCharname(std::string(20, 'x')); }, "requestGuildList",
       [](W& w) { return nameIs(w, "Riverside"); }},
      {"name of 19 CJK characters", nullptr, [](W& w) { w.pm().updateCharname(repeated(kCjk, 19)); }, "updateName",
       [](W& w) { return nameIs(w, repeated(kCjk, 19)); }},
      {"name of 20 CJK characters", [](W& w) { w.pm().setSequence(2, 0); },
       [](W& w) { w.pm().updateCharname(repeated(kCjk, 20)); }, "requestGuildList",
       [](W& w) { return nameIs(w, "Riverside"); }},
      // Founding a clan.
      {"clan name of 15 CJK characters", nullptr, [](W& w) { w.pm().createClan(repeated(kCjk, 15), "CJK", 3, "Hi"); },
       "setGuildID", [](W& w) { return w.db.clanOf(w.me()) ? "" : "no clan"; }},
      {"clan name one over the limit", nullptr, [](W& w) { w.pm().createClan(std::string(16, 'c'), "CCC", 3, "Hi"); },
       "createGuildError 4", [](W& w) { return clanIs(w, 0); }},
      {"clan name of 16 CJK characters", nullptr, [](W& w) { w.pm().createClan(repeated(kCjk, 16), "CJK", 3, "Hi"); },
       "createGuildError 4", [](W& w) { return clanIs(w, 0); }},
      {"slogan one over the limit", nullptr, [](W& w) { w.pm().createClan("Otters", "OTR", 3, std::string(30, 's')); },
       "createGuildError 4", [](W& w) { return clanIs(w, 0); }},
      {"clan name taken", nullptr, [](W& w) { w.pm().createClan("Beavers", "BVR", 3, "Hi"); }, "createGuildError 1",
       [](W& w) { return clanIs(w, 0); }},
      {"flag out of range", nullptr, [](W& w) { w.pm().createClan("Otters", "OTR", 0, "Hi"); }, "createGuildError 2",
       [](W& w) { return clanIs(w, 0); }},
      {"founding while in a clan", [](W& w) { w.foundClan(); },
       [](W& w) { w.pm().createClan("Voles", "VOL", 3, "Hi"); }, "createGuildError 3",
       [](W& w) { return w.db.clanNameTaken("Voles") ? "another clan founded" : ""; }},
      // Joining.
      {"joining a clan that does not exist", nullptr, [](W& w) { w.pm().joinClanByID(999999); }, "joinGuildFail 0 3",
       [](W& w) { return clanIs(w, 0); }},
      {"joining by a code nobody has", nullptr, [](W& w) { w.pm().joinClanByInviteCode("NOSUCHCD"); },
       "joinGuildFail 0 2", [](W& w) { return clanIs(w, 0); }},
      {"joining a full clan", nullptr, [](W& w) { w.pm().joinClanByID(w.crowded); }, "joinGuildFail {crowded} 1",
       [](W& w) { return clanIs(w, 0); }},
      {"joining while in another clan", [](W& w) { w.foundClan(); }, [](W& w) { w.pm().joinClanByID(w.beavers); },
       "joinGuildFail {beavers} 4", [](W& w) { return w.db.members(w.beavers).size() == 1 ? "" : "joined"; }},
      // Leading.
      {"kicking by a member who does not lead", [](W& w) { w.joinBeavers(); },
       [](W& w) { w.pm().kickClan(w.beavers, w.leader); }, "guildRequestRefused",
       [](W& w) { return w.db.clanOf(w.leader) == w.beavers ? "" : "the leader was kicked"; }},
      {"kicking from a clan one is not in", nullptr, [](W& w) { w.pm().kickClan(w.beavers, w.leader); },
       "guildRequestRefused", [](W& w) { return w.db.clanOf(w.leader) == w.beavers ? "" : "the leader was kicked"; }},
      {"slogan changed by a member who does not lead", [](W& w) { w.joinBeavers(); },
       [](W& w) { w.pm().updateClanSlogan(w.beavers, "Mine now"); }, "guildRequestRefused",
       [](W& w) { return w.db.findClan(w.beavers)->slogan == "Gnaw" ? "" : "slogan changed"; }},
      {"slogan one over the limit", [](W& w) { w.foundClan(); },
       [](W& w) { w.pm().updateClanSlogan(*w.db.clanOf(w.me()), std::string(30, 's')); }, "guildRequestRefused",
       [](W& w) { return w.db.findClan(*w.db.clanOf(w.me()))->slogan == "Splash" ? "" : "slogan changed"; }},
      // War.
      {"challenging oneself", nullptr, [](W& w) { w.pm().getBattlePlayer(w.me(), 1); }, "hideLoading", nullptr},
      {"challenging a clan with no one to fight", nullptr, [](W& w) { w.pm().getBattlePlayer(w.beavers, 2); },
       "hideLoading", nullptr},
      {"a battle against a player without a village", nullptr, [](W& w) { w.pm().sendBattleRequest(w.leader); },
       "requestBattleFail", [](W& w) { return w.db.findBattleGrant(w.me()) ? "a permission" : ""; }},
      {"a battle result without permission", nullptr,
       [](W& w) { w.pm().sendBattleResult(w.leader, 0, 10.0f, 2.0f, 8.0f, {}, {}); }, "hideLoading",
       [](W& w) { return w.db.lastBattleBy(w.me()) ? "a battle" : ""; }},
      // Trade.
      {"a trade for goods that do not exist", nullptr, [](W& w) { w.pm().buyItem(0, 20000, 1.0f, 254, 1.0f); },
       "hideLoading", [](W& w) { return w.db.trades(w.me()).empty() ? "" : "a trade"; }},
      // Another account's request.
      {"a request for another account", nullptr,
       [](W& w) {
         MsgPack::ElementVector payload;
         payload.push_back(MsgPack::Factory(static_cast<unsigned long long>(w.leader)));
         payload.push_back(MsgPack::Factory(static_cast<unsigned long long>(wallClock())));
         w.raw(ids::request::kClanList, std::move(payload));
       },
       "", [](W& w) { return w.db.findAccount(w.leader) ? "" : "the leader's account gone"; }, true},
  };
  // Every request id with a payload the server cannot read: only the account id.
  std::vector<std::int32_t> requests = {ids::request::kDeviceInfo, ids::request::kHairData,
                                        ids::request::kCreateAccount, ids::request::kUpdateName};
  for (std::int32_t id = ids::request::kHairShapeFirst; id <= ids::request::kHairShapeLast; ++id)
    requests.push_back(id);
  for (std::int32_t id = ids::request::kRankVictory; id <= ids::request::kSendBattleResult; ++id)
    requests.push_back(id);
  for (std::int32_t id = ids::request::kBattleResultsOffline; id <= ids::request::kItemRate; ++id)
    requests.push_back(id);
  for (std::int32_t id : requests) {
    cases.push_back(
        {"request " + std::to_string(id) + " unreadable",
         id == ids::request::kUpdateName ? std::function<void(W&)>([](W& w) { w.pm().setSequence(2, 0); }) : nullptr,
         [id](W& w) {
           MsgPack::ElementVector payload;
           payload.push_back(MsgPack::Factory(static_cast<unsigned long long>(w.me())));
           w.raw(id, std::move(payload));
         },
         id == ids::request::kCreateAccount ? "" : refusalLine(id), nullptr, id == ids::request::kCreateAccount});
  }
  return cases;
}

class RequestAnswersTest : public ::testing::TestWithParam<Backend> {
protected:
  void SetUp() override {
    TILVANE_NEW_DATABASE(location, GetParam(), dir);
    std::string error;
    db = openStorage(location, error);
    ASSERT_TRUE(db) << error;
    auto leader = db->createAccount("leader-device", "LEADERPC", 1, wallClock());
    ASSERT_TRUE(leader);
    leaderId = leader->id;
    const auto clan = db->createClan({0, "Beavers", "BVR", 2, "Gnaw", 0, leaderId, "BVRCODE1", wallClock()});
    ASSERT_TRUE(clan && db->addMember(*clan, leaderId, wallClock()));
    beavers = *clan;
    const auto full = db->createClan({0, "Crowded", "CRW", 5, "No room", 0, 0, "CRWCODE1", wallClock()});
    ASSERT_TRUE(full);
    crowded = *full;
    for (int k = 0; k < 20; ++k) {
      auto member = db->createAccount("crowd-" + std::to_string(k), "CROWD" + std::to_string(100 + k), 1, wallClock());
      ASSERT_TRUE(member && db->addMember(crowded, member->id, wallClock()));
    }
    // The villages here are made up, and every player signs up from this one address: the rule
    // checks and the sign-up limit have tests of their own, so this server runs without them.
    const std::string config = dir.write(
        "server.json",
        R"({"rateLimits": {"addressSignUps": {"perSecond": 0, "burst": 0}}, "catalogue": {"settingsFile": ""}})");
    server = std::make_unique<ServerExecutable>(
        location, std::vector<std::string>{"--listen", "127.0.0.102", "--config", config});
    ASSERT_GT(server->pid, 0);
    port = server->portOn("127.0.0.102");
  }

  ScratchDir dir;
  std::string location;
  std::unique_ptr<server::Storage> db;
  std::uint32_t leaderId = 0, beavers = 0, crowded = 0;
  std::unique_ptr<ServerExecutable> server;
  int port = 0;  // of 127.0.0.102, where the client's first choices go
};

INSTANTIATE_TEST_SUITE_P(Backends, RequestAnswersTest, allBackends(), backendName);

TEST_P(RequestAnswersTest, EveryRefusedRequestIsAnsweredAndTheClientShowsTheServersState) {
  int player = 0;
  for (AnswerCase& c : answerCases()) {
    SCOPED_TRACE(c.name);
    GameClient client(port, "device-" + std::to_string(++player));
    World w{client, *db, leaderId, beavers, crowded};
    ASSERT_TRUE(client.settle());  // the version check
    ASSERT_TRUE(client.signUp("Riverside"));
    if (c.setup) c.setup(w);
    ASSERT_TRUE(client.settle());
    client.replies.calls.clear();
    c.act(w);
    if (c.failsSenderCheck) {
      // Not answered as the account's own: the player is told the connection failed, and the
      // state below is unchanged.
      client.settle();
      EXPECT_FALSE(client.alerts.shown.empty());
      if (c.state) {
        EXPECT_EQ(c.state(w), "");
      }
      continue;
    }
    // Answered while the client settles by itself: nothing queued or in flight, no alert.
    EXPECT_TRUE(client.settle());
    for (const auto& alert : client.alerts.shown)
      ADD_FAILURE() << "alert shown: " << alert.title << ": " << alert.message;
    std::string answer = c.answer;
    for (const auto& [key, value] :
         {std::pair<std::string, std::uint32_t>{"{crowded}", crowded}, {"{beavers}", beavers}}) {
      if (const auto at = answer.find(key); at != std::string::npos)
        answer.replace(at, key.size(), std::to_string(value));
    }
    bool seen = false;
    for (const auto& line : client.replies.calls) seen = seen || line.rfind(answer, 0) == 0;
    EXPECT_TRUE(seen) << "wanted \"" << answer << "\", got " << ::testing::PrintToString(client.replies.calls);
    if (c.state) {
      EXPECT_EQ(c.state(w), "");
    }
  }
}

}  // namespace
