// A client that lies, one lie per row: each is refused, leaves the stored village, items and
// ladder points as they were, is counted against the account, and is answered (never silence).
// The server checks with the game's real rules (the settings file the game ships).
#include "server/support/EndpointFixture.h"

#include "server/ReportCheckState.h"
#include "server/RuleBook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using namespace servertest;

class CheatSuiteTest : public EndpointFixture {
public:
  // What the table's rows use.
  using EndpointFixture::now;
  using EndpointFixture::status;
  using EndpointFixture::storage;

protected:
  void SetUp() override {
    EndpointFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    useShippedRules();
  }

  // A village minutes after its start, as an honest client reports it.
  static constexpr std::array<std::uint32_t, 9> kVillage = {50, 100, 100, 100, 0, 0, 0, 0, 20};
  static constexpr std::array<std::uint32_t, 5> kJobs = {10, 10, 10, 0, 10};
  // And a second after its start.
  static constexpr std::array<std::uint32_t, 9> kNewVillage = {10, 10, 10, 10, 0, 0, 0, 0, 20};
  static constexpr std::array<std::uint32_t, 5> kNewJobs = {2, 2, 2, 0, 2};

  PacketDriver& honestPlayer(const std::string& name, std::uint32_t startAfter = 300) {
    PacketDriver& p = player(name);
    now += startAfter;
    const Reply r = startAfter < 300 ? p.post(status(p, kNewVillage, kNewJobs)) : p.post(status(p, kVillage, kJobs));
    EXPECT_EQ(r.first(200), nullptr) << name << ": the honest start is refused";
    return p;
  }

public:
  // A village minutes after its start whose people are nearly all soldiers: 40 against a
  // cheater's 10.
  PacketDriver& fortress(const std::string& name) {
    PacketDriver& p = player(name);
    now += 300;
    const Reply r = p.post(status(p, kVillage, {2, 2, 2, 0, 40}));
    EXPECT_EQ(r.first(200), nullptr) << name << ": the honest start is refused: "
                                     << storage->findReportCheck(p.accountId)->lastReason;
    return p;
  }

  // Shows `target` to `attacker` (a challenge) and asks for permission to attack it.
  bool permission(PacketDriver& attacker, const PacketDriver& target) {
    attacker.post(Request{76, V(U(attacker.accountId), U(now), I(1), U(target.accountId))});
    const Reply granted = attacker.post(Request{91, V(U(attacker.accountId), U(target.accountId))});
    return granted.first(191) && granted.first(191)->i(0) == 1;
  }

  // A list of new targets (the war screen's refresh), and a challenge of one player, each a
  // second after what came before (a packet sent twice is answered from the replies kept).
  Request targetList(const PacketDriver& p) {
    now += 1;
    return {76, V(U(p.accountId), U(now), I(0), U(0))};
  }
  Request challenge(const PacketDriver& p, const PacketDriver& target) {
    now += 1;
    return {76, V(U(p.accountId), U(now), I(1), U(target.accountId))};
  }

  // Takes the rating reward and the gift code and reports the gold spent: seconds after its
  // start nothing refills it.
  void spendAllGold(PacketDriver& p) {
    now += 1;
    EXPECT_EQ(p.post(status(p, {10, 10, 10, 10, 0, 0, 0, 0, 140}, kNewJobs)).first(200), nullptr);
    now += 1;
    EXPECT_EQ(p.post(status(p, {10, 10, 10, 10, 0, 0, 0, 0, 0}, kNewJobs)).first(200), nullptr);
  }

  static Request result(const PacketDriver& attacker, const PacketDriver& target, bool won, float loot, float kills,
                        float soldiers) {
    return {88, V(U(attacker.accountId), I(static_cast<std::int32_t>(1'800'000'000)), U(target.accountId),
                  I(won ? 0 : 1), F(loot), F(kills), F(soldiers), A({}))};
  }

  PacketDriver* strong = nullptr;

protected:
};

INSTANTIATE_TEST_SUITE_P(Backends, CheatSuiteTest, allBackends(), backendName);

// How the server must answer a lie: with this reply command carrying this value first (the
// general refusal 200 names the refused request; a clan not founded is answered by 179).
struct Answer {
  int command;
  long value;
};

struct Cheat {
  const char* what;
  // Prepares what the lie needs (a permission, an earlier honest result) and tells the lie.
  std::function<Reply(CheatSuiteTest&, PacketDriver& cheater, PacketDriver& target)> lie;
  Answer answer;
  // Counted against the account (an army asked to fight again before its rest is only turned
  // away: an honest client may ask that early).
  bool counted = true;
  // Seconds from the cheater's start to its first (honest) report. Taps pay god-power
  // experience, and a level-up pays coins, so a lie about gold shows only where no level-up
  // can have happened: a second after the start.
  std::uint32_t startAfter = 300;
};

TEST_P(CheatSuiteTest, EveryLieIsRefusedAnsweredCountedAndChangesNothing) {
  PacketDriver& target = honestPlayer("target");
  strong = &fortress("fortress");
  const std::vector<Cheat> cheats = {
      {"food beyond its store",
       [](CheatSuiteTest& t, PacketDriver& p, PacketDriver&) {
         return p.post(t.status(p, {50, 1000000, 100, 100, 0, 0, 0, 0, 20}, kJobs));
       },
       {200, 77}},
      {"population jumping in a minute",
       [](CheatSuiteTest& t, PacketDriver& p, PacketDriver&) {
         t.now += 60;
         return p.post(t.status(p, {5000, 100, 100, 100, 0, 0, 0, 0, 20}, kJobs));
       },
       {200, 77}},
      {"soldiers beyond the population",
       [](CheatSuiteTest& t, PacketDriver& p, PacketDriver&) {
         return p.post(t.status(p, kVillage, {10, 10, 10, 0, 500}));
       },
       {200, 77}},
      {"gold from nowhere",
       [](CheatSuiteTest& t, PacketDriver& p, PacketDriver&) {
         return p.post(t.status(p, {10, 10, 10, 10, 0, 0, 0, 0, 1000000}, kNewJobs));
       },
       {200, 77},
       true,
       1},
      {"the gift code used twice",
       [](CheatSuiteTest& t, PacketDriver& p, PacketDriver&) {
         t.now += 1;
         EXPECT_EQ(p.post(t.status(p, {10, 10, 10, 10, 0, 0, 0, 0, 120}, kNewJobs)).first(200), nullptr);
         t.now += 1;
         return p.post(t.status(p, {10, 10, 10, 10, 0, 0, 0, 0, 220}, kNewJobs));
       },
       {200, 77},
       true,
       1},
      {"items that were never paid for",
       [](CheatSuiteTest& t, PacketDriver& p, PacketDriver&) {
         std::vector<Request> report;
         report.push_back(t.status(p, kVillage, kJobs));
         report.push_back({78, V(U(p.accountId), U(t.now), A(V(A(V(I(23), F(500.0f))), A(V(I(21), F(500.0f))))))});
         return p.post(std::move(report));
       },
       {200, 78}},
      {"a win with the target's army standing",
       [](CheatSuiteTest& t, PacketDriver& p, PacketDriver& target) {
         EXPECT_TRUE(t.permission(p, target));
         return p.post(result(p, target, true, 0, 0, 10));
       },
       {200, 88}},
      {"kills beyond the target's soldiers",
       [](CheatSuiteTest& t, PacketDriver& p, PacketDriver& target) {
         EXPECT_TRUE(t.permission(p, target));
         return p.post(result(p, target, true, 300, 15, 10));
       },
       {200, 88}},
      {"loot beyond what the fallen pay",
       [](CheatSuiteTest& t, PacketDriver& p, PacketDriver& target) {
         EXPECT_TRUE(t.permission(p, target));
         return p.post(result(p, target, true, 1e9f, 10, 10));
       },
       {200, 88}},
      {"a win against a far stronger army",
       [](CheatSuiteTest& t, PacketDriver& p, PacketDriver&) {
         EXPECT_TRUE(t.permission(p, *t.strong));
         return p.post(result(p, *t.strong, true, 400, 40, 10));
       },
       {200, 88}},
      {"a win against a far stronger army with soldiers never reported",
       [](CheatSuiteTest& t, PacketDriver& p, PacketDriver&) {
         EXPECT_TRUE(t.permission(p, *t.strong));
         // The whole village of 50 claimed as the army that fought; its last report showed 10.
         return p.post(result(p, *t.strong, true, 400, 40, 50));
       },
       {200, 88}},
      {"more soldiers than the village holds",
       [](CheatSuiteTest& t, PacketDriver& p, PacketDriver& target) {
         EXPECT_TRUE(t.permission(p, target));
         return p.post(result(p, target, true, 100, 10, 100000));
       },
       {200, 88}},
      {"a trade giving more than a store holds",
       [](CheatSuiteTest& t, PacketDriver& p, PacketDriver&) {
         return p.post(Request{85, V(U(p.accountId), U(t.now), I(251), F(1e9f), I(253), F(1.0f))});
       },
       {200, 85}},
      {"a trade giving gold",
       [](CheatSuiteTest& t, PacketDriver& p, PacketDriver&) {
         return p.post(Request{85, V(U(p.accountId), U(t.now), I(254), F(500.0f), I(253), F(10.0f))});
       },
       {200, 85}},
      {"a trade the village cannot pay",
       [](CheatSuiteTest& t, PacketDriver& p, PacketDriver&) {
         // 150 food of the 10 a village holds a second after its start, within a store's 200.
         Reply refused = p.post(Request{85, V(U(p.accountId), U(t.now), I(253), F(5.0f), I(251), F(150.0f))});
         const auto state = server::ReportCheckState::read(t.storage->findReportCheck(p.accountId)->state);
         EXPECT_TRUE(state && state->pending.spent[1] == 0 && state->pending.amount[2] == 0)
             << "nothing taken, nothing given";
         return refused;
       },
       {200, 85},
       true,
       1},
      {"a report that does not show a trade paid",
       [](CheatSuiteTest& t, PacketDriver& p, PacketDriver&) {
         const Reply paid = p.post(Request{85, V(U(p.accountId), U(t.now), I(251), F(5.0f), I(253), F(8.0f))});
         EXPECT_TRUE(paid.first(185) && paid.first(185)->i(0) == 0) << "the village holds 10 production";
         // At the same moment, still showing the 10 production it paid 8 of.
         return p.post(t.status(p, {10, 15, 10, 10, 0, 0, 0, 0, 20}, kNewJobs));
       },
       {200, 77},
       true,
       1},
      {"a clan founded without the gold",
       [](CheatSuiteTest& t, PacketDriver& p, PacketDriver&) {
         t.spendAllGold(p);
         return p.post(Request{79, V(U(p.accountId), U(t.now), S("Liars"), S("LIE"), I(3), S("we pay nothing"))});
       },
       {179, 0},
       true,
       1},
      {"a result without a permission",
       [](CheatSuiteTest&, PacketDriver& p, PacketDriver& target) {
         return p.post(result(p, target, true, 100, 10, 10));
       },
       {200, 88}},
      {"a second result for one permission",
       [](CheatSuiteTest& t, PacketDriver& p, PacketDriver& target) {
         EXPECT_TRUE(t.permission(p, target));
         const Reply first = p.post(result(p, target, false, 20, 1, 10));
         EXPECT_TRUE(first.first(188) && first.first(188)->i(0) == 0) << "the honest result";
         t.now += 5;
         return p.post(result(p, target, true, 100, 10, 10));
       },
       {200, 88}},
      {"a permission for a target never shown",
       [](CheatSuiteTest&, PacketDriver& p, PacketDriver& target) {
         return p.post(Request{91, V(U(p.accountId), U(target.accountId))});
       },
       {191, 0}},
      {"refreshes of war targets before their period, beyond the gold",
       [](CheatSuiteTest& t, PacketDriver& p, PacketDriver&) {
         t.spendAllGold(p);
         const Reply first = p.post(t.targetList(p));
         EXPECT_NE(first.first(176), nullptr) << "the first list is free";
         // Amounts travel as whole parts, so a village that reports no gold may hold up to one:
         // the server lets it pay one early refresh, and no more.
         EXPECT_NE(p.post(t.targetList(p)).first(176), nullptr);
         const std::uint32_t shownAt = t.now;
         Reply early = p.post(t.targetList(p));
         EXPECT_EQ(early.first(176), nullptr) << "no targets shown";
         for (const ReplyEntry& e : first.entries) {
           if (e.command != 176) continue;
           const auto offer = t.storage->findWarOffer(p.accountId, static_cast<std::uint32_t>(e.u(0)));
           EXPECT_TRUE(offer && offer->offeredAt <= shownAt) << "the targets shown stay as they were";
         }
         return early;
       },
       {200, 76},
       true,
       1},
      {"a player challenged again before its timer, without the gold",
       [](CheatSuiteTest& t, PacketDriver& p, PacketDriver& target) {
         t.spendAllGold(p);
         EXPECT_NE(p.post(t.challenge(p, target)).first(176), nullptr) << "the first challenge is free";
         const std::uint32_t shownAt = t.now;
         Reply early = p.post(t.challenge(p, target));
         EXPECT_EQ(early.first(176), nullptr);
         const auto offer = t.storage->findWarOffer(p.accountId, target.accountId);
         EXPECT_TRUE(offer && offer->offeredAt == shownAt) << "the target shown stays as it was";
         return early;
       },
       {200, 76},
       true,
       1},
      {"a battle before the army has rested",
       [](CheatSuiteTest& t, PacketDriver& p, PacketDriver& target) {
         EXPECT_TRUE(t.permission(p, target));
         EXPECT_TRUE(p.post(result(p, target, false, 20, 1, 10)).first(188));
         return p.post(Request{91, V(U(p.accountId), U(target.accountId))});
       },
       {191, 0},
       false},
  };
  int k = 0;
  for (const Cheat& cheat : cheats) {
    SCOPED_TRACE(cheat.what);
    PacketDriver& cheater = honestPlayer("cheater-" + std::to_string(k++), cheat.startAfter);
    const auto statusBefore = storage->findStatus(cheater.accountId);
    const auto itemsBefore = storage->items(cheater.accountId);
    const server::PlayerScore scoreBefore = storage->score(cheater.accountId, now / settings.ladderPeriodSeconds);
    const std::uint64_t refusalsBefore = [&] {
      const auto c = storage->findReportCheck(cheater.accountId);
      return c ? c->refusals : 0;
    }();
    ASSERT_TRUE(statusBefore);

    const Reply reply = cheat.lie(*this, cheater, target);

    ASSERT_EQ(reply.status, 200) << "a lie is answered like any request";
    const ReplyEntry* answer = reply.first(cheat.answer.command);
    ASSERT_NE(answer, nullptr) << "the client hears back";
    EXPECT_EQ(answer->i(0), cheat.answer.value);
    const auto check = storage->findReportCheck(cheater.accountId);
    const std::uint64_t refusalsAfter = check ? check->refusals : 0;
    if (cheat.counted) {
      EXPECT_GT(refusalsAfter, refusalsBefore) << "counted against the account";
      EXPECT_TRUE(check && !check->lastReason.empty());
    }
    const auto statusAfter = storage->findStatus(cheater.accountId);
    ASSERT_TRUE(statusAfter);
    EXPECT_EQ(statusAfter->resources[0], statusBefore->resources[0]);
    EXPECT_EQ(statusAfter->jobs, statusBefore->jobs);
    EXPECT_LE(statusAfter->resources[8], 120) << "no gold beyond the one-off rewards";
    EXPECT_LE(statusAfter->resources[1], 100);
    EXPECT_EQ(storage->items(cheater.accountId), itemsBefore);
    const server::PlayerScore scoreAfter = storage->score(cheater.accountId, now / settings.ladderPeriodSeconds);
    EXPECT_LE(scoreAfter.rob, scoreBefore.rob + 20) << "no loot reaches the rob ladder beyond an honest result";
    EXPECT_LE(scoreAfter.kills, scoreBefore.kills + 1);
    EXPECT_EQ(scoreAfter.victories, scoreBefore.victories) << "no claimed win counts";
    now += 120;  // the next cheater's army is rested
  }
  // The operator's list names the cheaters, most refusals first.
  const auto worst = storage->mostRefused(100);
  EXPECT_EQ(worst.size(), static_cast<std::size_t>(
                              std::count_if(cheats.begin(), cheats.end(), [](const Cheat& c) { return c.counted; })));
  for (std::size_t i = 1; i < worst.size(); ++i) EXPECT_GE(worst[i - 1].refusals, worst[i].refusals);
  const auto honest = storage->findReportCheck(target.accountId);
  EXPECT_TRUE(!honest || honest->refusals == 0);
}

TEST_P(CheatSuiteTest, AClanFeeIsChargedAndTheNextReportMustShowItPaid) {
  PacketDriver& p = honestPlayer("founder", 1);
  // The rating reward and the gift code taken: 140 gold, and nothing else can bring more soon.
  std::array<std::uint32_t, 9> rich = kNewVillage;
  rich[8] = 140;
  now += 1;
  ASSERT_EQ(p.post(status(p, rich, kNewJobs)).first(200), nullptr);
  now += 1;
  const Reply founded = p.post(Request{79, V(U(p.accountId), U(now), S("Honest Folk"), S("HON"), I(3), S("we pay"))});
  ASSERT_TRUE(founded.first(179));
  EXPECT_NE(founded.first(179)->u(0), 0u) << "the village holds the fee";
  now += 1;
  // Still showing the 140 gold it had: the fee was not paid.
  EXPECT_TRUE(p.post(status(p, rich, kNewJobs)).first(200));
  std::array<std::uint32_t, 9> paid = rich;
  paid[8] = 130;
  EXPECT_EQ(p.post(status(p, paid, kNewJobs)).first(200), nullptr);
}

// The war timers as an honest client keeps them: what it pays for an early list or challenge
// the server charges too (the next report must show it paid), and what is free to the client
// (a list after a battle, revenge) the server does not charge.
TEST_P(CheatSuiteTest, EarlyListsAndChallengesAreChargedWhatTheClientPays) {
  PacketDriver& target = honestPlayer("rival");
  PacketDriver& p = honestPlayer("player", 1);
  // What the server charged since the last accepted report, which that report must show paid.
  auto charged = [&] {
    const auto check = storage->findReportCheck(p.accountId);
    const auto state = check ? server::ReportCheckState::read(check->state) : std::nullopt;
    return state ? state->pending.goldSpent : -1.0;
  };
  std::array<std::uint32_t, 9> gold = kNewVillage;
  auto reportGold = [&](std::uint32_t amount) {
    now += 1;
    gold[8] = amount;
    return p.post(status(p, gold, kNewJobs)).first(200) == nullptr;
  };
  // A second between two requests: too little for a level-up that would pay coins.
  ASSERT_TRUE(reportGold(140));  // the rating reward and the gift code
  ASSERT_TRUE(p.post(targetList(p)).first(176));
  EXPECT_EQ(charged(), 0) << "the first list is free";
  ASSERT_TRUE(p.post(targetList(p)).first(176));
  ASSERT_TRUE(p.post(targetList(p)).first(176));
  EXPECT_EQ(charged(), 2) << "two early refreshes";
  EXPECT_FALSE(reportGold(140)) << "their price not paid";
  EXPECT_TRUE(reportGold(138));

  ASSERT_TRUE(permission(p, target)) << "a first challenge";
  EXPECT_EQ(charged(), 0) << "is free";
  ASSERT_TRUE(p.post(targetList(p)).first(176)) << "the list after a battle";
  EXPECT_EQ(charged(), 0) << "is free";
  ASSERT_TRUE(p.post(challenge(p, target)).first(176)) << "the timer reset paid";
  EXPECT_EQ(charged(), 3);
  EXPECT_TRUE(reportGold(135));
  EXPECT_EQ(charged(), 0) << "paid";

  // The rival attacks; revenge on it is free though its challenge timer runs.
  ASSERT_TRUE(permission(target, p));
  ASSERT_TRUE(target.post(result(target, p, false, 0, 0, 10)).first(188));
  ASSERT_TRUE(p.post(challenge(p, target)).first(176));
  EXPECT_EQ(charged(), 0) << "revenge costs nothing";

  // Once the periods have passed, both are free again.
  now += 900;
  ASSERT_TRUE(p.post(targetList(p)).first(176));
  ASSERT_TRUE(p.post(challenge(p, target)).first(176));
  EXPECT_EQ(charged(), 0);
  EXPECT_EQ(storage->findReportCheck(p.accountId)->refusals, 1u) << "only the unpaid report was refused";
}

TEST_P(CheatSuiteTest, WhatAnAcceptedTradeGaveMayShowInTheNextReport) {
  PacketDriver& p = honestPlayer("trader", 1);
  now += 1;
  // Food a second's rates cannot explain: refused, until an exchange gave it.
  EXPECT_TRUE(p.post(status(p, {10, 150, 10, 10, 0, 0, 0, 0, 20}, kNewJobs)).first(200));
  const Reply traded = p.post(Request{85, V(U(p.accountId), U(now), I(251), F(140.0f), I(253), F(5.0f))});
  ASSERT_TRUE(traded.first(185));
  EXPECT_EQ(traded.first(185)->i(0), 0);
  now += 1;
  EXPECT_EQ(p.post(status(p, {10, 150, 10, 5, 0, 0, 0, 0, 20}, kNewJobs)).first(200), nullptr);
  EXPECT_EQ(storage->findStatus(p.accountId)->resources[1], 150);
}

// What a trade takes is charged like a fee: within what the village can hold it is taken, and the
// next report must show it paid; beyond that it is refused and takes nothing.
TEST_P(CheatSuiteTest, WhatATradeTookMustShowPaidInTheNextReport) {
  PacketDriver& p = honestPlayer("payer", 1);
  auto taken = [&](std::size_t resource) {
    const auto check = storage->findReportCheck(p.accountId);
    const auto state = check ? server::ReportCheckState::read(check->state) : std::nullopt;
    return state ? state->pending.spent[resource] : -1.0;
  };
  // Production 10 of the new village: 8 paid for 5 food.
  ASSERT_TRUE(p.post(Request{85, V(U(p.accountId), U(now), I(251), F(5.0f), I(253), F(8.0f))}).first(185));
  EXPECT_EQ(taken(2), 8);
  // Two more are within the wire's slack; a third trade of 8 is not.
  ASSERT_TRUE(p.post(Request{85, V(U(p.accountId), U(now), I(251), F(1.0f), I(253), F(2.0f))}).first(185));
  const Reply third = p.post(Request{85, V(U(p.accountId), U(now), I(251), F(4.0f), I(253), F(8.0f))});
  EXPECT_EQ(third.first(185), nullptr);
  ASSERT_TRUE(third.first(200));
  EXPECT_EQ(taken(2), 10);
  EXPECT_TRUE(p.post(status(p, {10, 16, 10, 10, 0, 0, 0, 0, 20}, kNewJobs)).first(200)) << "production not paid";
  EXPECT_EQ(p.post(status(p, {10, 16, 0, 10, 0, 0, 0, 0, 20}, kNewJobs)).first(200), nullptr);
  EXPECT_EQ(taken(2), 0) << "paid";
  // A boost paid in gold is charged as the fees are.
  EXPECT_EQ(p.post(Request{85, V(U(p.accountId), U(now), I(248), F(1.0f), I(254), F(10.0f))}).first(200), nullptr);
  const auto check = storage->findReportCheck(p.accountId);
  const auto state = server::ReportCheckState::read(check->state);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->pending.goldSpent, 10);
  EXPECT_EQ(storage->findReportCheck(p.accountId)->refusals, 2u) << "the third trade and the unpaid report";
}

}  // namespace
