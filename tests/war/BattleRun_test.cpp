// A whole attack without a display (BattleRun), as the game server fights one again: a far
// stronger side always wins and the beaten side loses all it fielded, the same seed gives the
// same battle, and where the outcome turns it decides as the client's battle (BattleMgr, played
// frame by frame on the game's generator) does with the same armies.
#include "war/BattleMgr.h"
#include "war/BattleRun.h"
#include "war/support/WarFixture.h"
#include "zkextension/ZkMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace war;
using namespace wartest;

namespace {

const std::map<int, double> kArmed = {{4, 20}, {6, 10}, {12, 5}, {15, 2}};
const std::map<int, double> kFortified = {{4, 20}, {6, 10}, {16, 2}};

class BattleRunTest : public ::testing::Test {
protected:
  BattleRunTest() : items(makeCatalogue()) {}

  rules::BattleRunResult run(const rules::BattleArmy& own, const rules::BattleArmy& enemy, std::uint64_t seed,
                             float frame = 1.0f / 60.0f, double happiness = 50) {
    rules::SeededDraws draws(seed);
    return rules::runAttack(
        own, enemy, happiness, [this](int id) { return items->getItem(id); }, draws, frame);
  }

  // The client's attack with the same armies, its draws from the game's generator seeded so.
  bool clientWins(const rules::BattleArmy& own, const rules::BattleArmy& enemy, long seed) {
    zkextension::ZkMath::seed(seed);
    auto player = makePlayer(items.get());
    setArmy(*player, own.soldiers, own.items);
    player->mutableState().amount[5] = 50;
    BattleMgr battle({items.get(), player.get()});
    Targets targets;
    targets.add(9, enemy.soldiers, enemy.items);
    battle.setTargetSource(&targets);
    battle.refreshMyTeam();
    EXPECT_TRUE(battle.newBattle(9));
    EXPECT_TRUE(battle.startBattle(true));
    for (int f = 0; f < 100000 && !battle.isIdle(); ++f) battle.update(1.0f / 60.0f);
    EXPECT_TRUE(battle.isIdle());
    return battle.getWinnerSide() == 0;
  }

  std::unique_ptr<catalogue::GameSettingMgr> items;
};

TEST_F(BattleRunTest, AFarStrongerSideAlwaysWinsAndTheBeatenLoseAllTheyFielded) {
  struct Row {
    rules::BattleArmy own, enemy;
    bool won;
  };
  const Row rows[] = {
      {{200, kArmed}, {20, kFortified}, true},
      {{20, {}}, {200, kArmed}, false},
      {{10, {}}, {40, {}}, false},
      {{40, {}}, {10, {}}, true},
      {{2000, kArmed}, {100, kFortified}, true},
      {{0, {}}, {10, {}}, false},
  };
  for (const Row& row : rows) {
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
      SCOPED_TRACE(testing::Message() << row.own.soldiers << " against " << row.enemy.soldiers << ", seed " << seed);
      const auto r = run(row.own, row.enemy, seed, seed % 2 ? 1.0f / 60.0f : 0.05f);
      ASSERT_TRUE(r.ended);
      EXPECT_EQ(r.attackerWon, row.won);
      if (row.won) {
        EXPECT_NEAR(r.kills, row.enemy.soldiers, 1e-6 * row.enemy.soldiers);
        EXPECT_EQ(r.defenderLeft, 0);
        EXPECT_GT(r.loot, 0);
        EXPECT_LT(r.attackerLosses, row.own.soldiers);
      } else {
        EXPECT_NEAR(r.attackerLosses, row.own.soldiers, 1e-6 * row.own.soldiers + 1e-9);
        EXPECT_GT(r.defenderLeft, 0);
        EXPECT_LT(r.kills, row.enemy.soldiers);
      }
    }
  }
}

TEST_F(BattleRunTest, ABattleNotEndedWithinTheFrameLimitIsNotWon) {
  rules::SeededDraws draws(3);
  const auto lookup = [this](int id) { return items->getItem(id); };
  const auto cut = rules::runAttack({200, kArmed}, {20, {}}, 50, lookup, draws, 1.0f / 60.0f, 2);
  EXPECT_FALSE(cut.ended);
  EXPECT_FALSE(cut.attackerWon);
  EXPECT_GT(cut.defenderLeft, 0);
  EXPECT_TRUE(run({200, kArmed}, {20, {}}, 3).attackerWon) << "the same battle, given its time, is won";
}

TEST_F(BattleRunTest, TheSameSeedGivesTheSameBattleAndOthersDrawOtherwise) {
  const rules::BattleArmy own{60, kArmed}, enemy{55, kFortified};
  const auto first = run(own, enemy, 77);
  const auto again = run(own, enemy, 77);
  EXPECT_EQ(first.attackerWon, again.attackerWon);
  EXPECT_EQ(first.kills, again.kills);
  EXPECT_EQ(first.attackerLosses, again.attackerLosses);
  EXPECT_EQ(first.loot, again.loot);
  EXPECT_EQ(first.seconds, again.seconds);
  bool differs = false;
  for (std::uint64_t seed = 78; seed < 98 && !differs; ++seed) {
    const auto other = run(own, enemy, seed);
    differs = other.loot != first.loot || other.kills != first.kills || other.seconds != first.seconds;
  }
  EXPECT_TRUE(differs) << "the draws take part";
}

TEST_F(BattleRunTest, DecidesBattlesAtTheTippingPointAsTheClientsBattleDoes) {
  // Armies one soldier or one weapon apart around where the outcome turns: over 20 draws each,
  // the two win as often (within a quarter of the draws).
  struct Row {
    rules::BattleArmy own, enemy;
  };
  const Row rows[] = {
      {{12, {}}, {12, {}}},
      {{12, {}}, {11, {}}},
      {{30, {{4, 10}}}, {30, {{4, 10}}}},
      {{30, {{4, 10}}}, {29, {{4, 10}}}},
      {{30, {{4, 10}}}, {30, {{4, 11}}}},
      {{50, kArmed}, {50, kFortified}},
      {{50, kArmed}, {44, kFortified}},
      {{40, {{15, 5}}}, {40, {{12, 5}}}},
  };
  int rowsWon = 0, rowsLost = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.own.soldiers << " against " << row.enemy.soldiers);
    constexpr int kDraws = 20;
    int client = 0, rerun = 0;
    for (int k = 0; k < kDraws; ++k) {
      client += clientWins(row.own, row.enemy, 1000 + k) ? 1 : 0;
      rerun += run(row.own, row.enemy, static_cast<std::uint64_t>(5000 + k)).attackerWon ? 1 : 0;
    }
    EXPECT_NEAR(client, rerun, kDraws / 4) << client << " client wins, " << rerun << " re-run wins";
    rowsWon += client > 0 ? 1 : 0;
    rowsLost += client < kDraws ? 1 : 0;
  }
  // The table straddles the turn: some rows are won, some lost.
  EXPECT_GT(rowsWon, 0);
  EXPECT_GT(rowsLost, 0);
}

}  // namespace
