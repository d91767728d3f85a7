/*
 * Exercises BattleMgr through recorders that stand in for the village view, war screen, guild and
 * server link. A test arms the player, registers a target, calls newBattle for an attack or
 * newResultBattle for a replayed defence, then startBattle. From there it either feeds frames
 * through update, or edits the group counts by hand and calls battleEnd to check the settlement
 * alone. Side 0 is the player's army in attack and defence alike, side 1 the other army. Results
 * are read from the battle's getters and from what the recorders collected.
 */
#include "war/BattleMgr.h"
#include "war/ArmyRules.h"
#include "war/support/WarFixture.h"
#include "zkextension/ZkMath.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace war;
using namespace wartest;

namespace {

class BattleMgrTest : public ::testing::Test {
protected:
  BattleMgrTest() : items(makeCatalogue()), player(makePlayer(items.get())) {
    // The fixed seed makes the random draws repeat from run to run, so a range check cannot pass
    // once and fail the next time. Tests that depend on particular draws seed again themselves.
    zkextension::ZkMath::seed(4242);
    player->setPacket(&packet);
    battle = std::make_unique<BattleMgr>(BattleMgr::Services{items.get(), player.get()});
    battle->setVillageView(&view);
    battle->setWarLayer(&layer);
    battle->setGuild(&guild);
    battle->setTargetSource(&targets);
    battle->setPacket(&packet);
  }

  // Runs frames of 1/60 s until the battle closes; the number of frames it took, or -1.
  int runToClose(int maxFrames = 60 * 600) {
    // Idleness is checked after the update, so at least one frame is run and a battle that was
    // idle already gives 1. A positive result therefore means something only after startBattle has
    // returned true. The default limit is 36,000 frames, ten minutes of frame time.
    for (int f = 0; f < maxFrames; ++f) {
      battle->update(1.0f / 60.0f);
      if (battle->isIdle()) return f + 1;
    }
    return -1;
  }

  // The order of these members matters: player is built from items, and battle is given pointers
  // to the others. Declared last, battle is destroyed first, while everything it points to still
  // exists.
  std::unique_ptr<catalogue::GameSettingMgr> items;
  std::unique_ptr<simulation::PlayerMgr> player;
  PacketRecorder packet;
  ViewRecorder view;
  LayerRecorder layer;
  GuildRecorder guild;
  Targets targets;
  std::unique_ptr<BattleMgr> battle;
};

}  // namespace

TEST_F(BattleMgrTest, BuildsGroupsWithHitPointsAttackAndTheHappinessFactor) {
  player->mutableState().amount[5] = 50;  // factor 1.5 for the own army
  // Five of the 30 soldiers take item 6 and form type 1; the other 25 are type 0, ten with item 4
  // and fifteen without a weapon.
  setArmy(*player, 30, {{4, 10}, {6, 5}, {16, 2}, {23, 3}});
  battle->refreshMyTeam();
  Team* own = battle->getTeam(0);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->playerId, 777u);
  Soldier* t0 = own->group(0);
  Soldier* t1 = own->group(1);
  EXPECT_DOUBLE_EQ(t0->count, 25);
  // (500 + 300) × 1.5 = 1200 hit points, or 48 per unit. The factor scales hit points only: the
  // attack value below stays at 125 + 100 = 225.
  EXPECT_DOUBLE_EQ(t0->hitPoint, (20.0 * 25 + 30.0 * 10) * 1.5);
  EXPECT_DOUBLE_EQ(t0->attackValue, 5.0 * 25 + 10.0 * 10);
  EXPECT_DOUBLE_EQ(t0->hitPointPerUnit, t0->hitPoint / 25);
  EXPECT_EQ(t0->weapons, std::vector<int>{4});
  EXPECT_DOUBLE_EQ(t1->count, 5);
  EXPECT_DOUBLE_EQ(t1->hitPoint, 15.0 * 5 * 1.5);
  EXPECT_DOUBLE_EQ(t1->attackPerUnit, 12.0);
  EXPECT_DOUBLE_EQ(own->group(2)->count, 0);
  EXPECT_DOUBLE_EQ(own->group(2)->hitPointPerUnit, 0);
  EXPECT_DOUBLE_EQ(own->fortification, 100);
  EXPECT_EQ(own->fortificationIds, std::set<int>{16});
  // The size of a troop is bounded, not fixed: 30 soldiers are drawn as 11 to 20 figures, which
  // gives between about 2.73 and 1.5 units per troop.
  EXPECT_GE(own->unitsPerTroop, 30.0 / 20);
  EXPECT_LE(own->unitsPerTroop, 30.0 / 11);
  EXPECT_DOUBLE_EQ(own->getSoldierCount(), 30);
}

TEST_F(BattleMgrTest, EnemyFactorCarriesAJitter) {
  setArmy(*player, 0, {});
  // Each newBattle rebuilds the enemy team with a new draw, so 50 rounds sample the jitter. Ten
  // unarmed soldiers have 200 hit points, which must stay between 199.9 and 200.4.
  for (int i = 0; i < 50; ++i) {
    targets.add(9, 10, {});
    ASSERT_TRUE(battle->newBattle(9));
    const double hp = battle->getTeam(1)->group(0)->hitPoint;  // 200 × (1 + j / 100)
    EXPECT_GE(hp, 200.0 * (1 - 0.05 / 100) - 1e-9);
    EXPECT_LE(hp, 200.0 * (1 + 0.2 / 100) + 1e-9);
  }
}

TEST_F(BattleMgrTest, UnknownTargetSetsNothingUp) {
  EXPECT_FALSE(battle->newBattle(5));
  EXPECT_FALSE(battle->newResultBattle(5));
  EXPECT_TRUE(battle->isIdle());
  // With no target set up, startBattle must refuse as well, before it notifies the view or counts
  // a battle.
  EXPECT_FALSE(battle->startBattle(true));
  EXPECT_EQ(view.preBattleCalls, 0);
  EXPECT_EQ(player->getBattleCount(), 0);
}

TEST_F(BattleMgrTest, AttackStartsAtOnceAndSetsTheStepsPerFrame) {
  struct Row {
    double own, enemy;
    int steps;
  };
  // The enemy is 60 strong in both rows, so the change from 4 to 12 steps comes from the size of
  // the own army.
  const Row rows[] = {{5, 60, 4}, {50, 60, 12}};
  for (const Row& r : rows) {
    setArmy(*player, r.own, {});
    battle->refreshMyTeam();
    targets.add(9, r.enemy, {});
    ASSERT_TRUE(battle->newBattle(9));
    ASSERT_TRUE(battle->startBattle(true));
    EXPECT_TRUE(battle->isRunning());
    EXPECT_EQ(battle->getDefendingSide(), 1);
    EXPECT_EQ(battle->getStepsPerFrame(), r.steps);
    runToClose();
  }
  // Both attacks are counted, and each one marks its target once as no longer open to battle.
  EXPECT_EQ(player->getBattleCount(), 2);
  EXPECT_EQ(targets.canBattleSets, (std::vector<bool>{false, false}));
}

TEST_F(BattleMgrTest, DefenceWaitsOneSecondAndShowsBothArmies) {
  setArmy(*player, 8, {{4, 3}});
  targets.add(31, 8, {{5, 2}}, /*asPending=*/true);
  ASSERT_TRUE(battle->newResultBattle(31));
  ASSERT_TRUE(battle->startBattle(false));
  EXPECT_EQ(view.preBattleCalls, 1);
  EXPECT_EQ(battle->getDefendingSide(), 0);
  // The view is told of the coming battle at once, but the armies appear only when the wait is
  // over: 0.5 s is too short, and 0.5 + 0.6 = 1.1 s is past the second.
  battle->update(0.5f);
  EXPECT_FALSE(battle->isRunning());
  EXPECT_TRUE(view.members.empty());
  battle->update(0.6f);
  EXPECT_TRUE(battle->isRunning());
  EXPECT_EQ(view.finishCalls, 1);
  bool ownShown = false, enemyShown = false;
  for (const auto& [side, type, item, troops] : view.members) {
    (side == 0 ? ownShown : enemyShown) = true;
    EXPECT_GE(troops, 1);
  }
  EXPECT_TRUE(ownShown);
  EXPECT_TRUE(enemyShown);
  EXPECT_EQ(player->getBattleCount(), 0);  // a defence is not an own battle
}

TEST_F(BattleMgrTest, DefenceOnTheWarTabShowsOnlyTheRaiders) {
  struct OnWarTab : simulation::MainGameListener {
    int getTab() override { return 4; }
  } tab;
  player->setMainGame(&tab);
  setArmy(*player, 8, {{4, 3}});
  targets.add(31, 8, {{5, 2}}, /*asPending=*/true);
  ASSERT_TRUE(battle->newResultBattle(31));
  ASSERT_TRUE(battle->startBattle(false));
  battle->update(1.0f);
  EXPECT_TRUE(battle->isRunning());
  ASSERT_FALSE(view.members.empty());
  for (const auto& m : view.members) EXPECT_EQ(std::get<0>(m), 1);
  // The listener is a local object that dies with this test body, while the player lives on in the
  // fixture until teardown, so the pointer is taken back here.
  player->setMainGame(nullptr);
}

TEST_F(BattleMgrTest, FortificationTimerCarriesOverToTheNextBattle) {
  setArmy(*player, 10, {});
  battle->refreshMyTeam();
  targets.add(9, 1, {{16, 1}});
  ASSERT_TRUE(battle->newBattle(9));
  Team* enemy = battle->getTeam(1);
  // The speed is set after newBattle, which builds the enemy group. With the defender standing
  // still, the own group has to march into the fortification's reach, and the loop below runs
  // until it is there and the timer is counting.
  enemy->group(0)->speed = 0;
  ASSERT_TRUE(battle->startBattle(true));
  while (battle->getFortificationTimer() <= 0.0f || battle->getTeam(0)->group(0)->position < 0.6f) {
    battle->update(0.01f);
  }
  ASSERT_GT(runToClose(), 0);
  const float left = battle->getFortificationTimer();
  EXPECT_NE(left, 0.0f);  // it kept running down while the winners marched
  targets.add(9, 1, {{16, 1}});
  ASSERT_TRUE(battle->newBattle(9));
  ASSERT_TRUE(battle->startBattle(true));
  // Neither newBattle nor startBattle resets the timer. It is compared before any update, since
  // the first frame could already change it.
  EXPECT_FLOAT_EQ(battle->getFortificationTimer(), left);
}

TEST_F(BattleMgrTest, OwnLossesCountOnlyTheLastBattle) {
  for (int round = 0; round < 2; ++round) {
    setArmy(*player, 10, {});
    battle->refreshMyTeam();
    targets.add(9, 5, {});
    ASSERT_TRUE(battle->newBattle(9));
    ASSERT_TRUE(battle->startBattle(true));
    // Losses are measured against the counts the battle started with, so the edit comes after
    // startBattle: 10 − 7 = 3. If losses added up across battles, the second round would give 6.
    battle->getTeam(0)->group(0)->count = 7;
    battle->getTeam(1)->group(0)->count = 0;
    battle->battleEnd();
    battle->showBattleEnd();
    EXPECT_DOUBLE_EQ(battle->getOwnLosses(), 3) << "battle " << round;
  }
}

TEST_F(BattleMgrTest, TroopFiguresSplitTypeZeroBetweenWeaponAndBareHands) {
  // With no own soldiers, every recorded entry belongs to the enemy, so the map can do without the
  // side in its key.
  setArmy(*player, 0, {});
  targets.add(9, 30, {{4, 10}, {6, 5}});
  ASSERT_TRUE(battle->newBattle(9));
  ASSERT_TRUE(battle->startBattle(true));
  const double perTroop = battle->getTeam(1)->unitsPerTroop;
  std::map<std::pair<int, int>, int> shown;  // (type, item) -> figures
  for (const auto& [side, type, item, troops] : view.members) {
    EXPECT_EQ(side, 1);
    shown[{type, item}] = troops;
  }
  EXPECT_EQ(shown.at({0, 4}), static_cast<int>(10 / perTroop));
  EXPECT_EQ(shown.at({0, -1}), static_cast<int>(15 / perTroop));
  EXPECT_EQ(shown.size(), 3u);  // item 6 for type 1 as well
  Soldier* t0 = battle->getTeam(1)->group(0);
  // The group's figures round up while the figures per weapon round down, so the two need not
  // agree. At 2 units per troop, 10 armed and 15 unarmed units show 5 + 7 = 12 figures, but the
  // group has ceil(12.5) = 13, each then standing for 25 / 13 units.
  EXPECT_EQ(t0->troops, static_cast<int>(std::ceil(25 / perTroop)));
  EXPECT_DOUBLE_EQ(t0->unitsPerTroop, 25.0 / t0->troops);
}

TEST_F(BattleMgrTest, FullyArmedGroupsShowFiguresByShare) {
  setArmy(*player, 0, {});
  targets.add(9, 8, {{4, 6}, {5, 6}});  // 8 soldiers, 12 type 0 weapons: shares of 6 each
  ASSERT_TRUE(battle->newBattle(9));
  ASSERT_TRUE(battle->startBattle(true));
  // Army of 8: one unit per troop, 8 figures; each weapon gets 8 × 6 / 12 = 4 of them.
  std::map<int, int> shown;
  // Comparing the whole map also proves that no entry for bare hands (item -1) appears when there
  // are more weapons than soldiers.
  for (const auto& [side, type, item, troops] : view.members) shown[item] = troops;
  EXPECT_EQ(shown, (std::map<int, int>{{4, 4}, {5, 4}}));
}

TEST_F(BattleMgrTest, TargetsAreTheGroupsInReach) {
  setArmy(*player, 10, {{6, 10}});  // all type 1
  battle->refreshMyTeam();
  targets.add(9, 20, {{4, 10}, {12, 10}});
  ASSERT_TRUE(battle->newBattle(9));
  Soldier* mine = battle->getTeam(0)->group(1);
  Team* enemy = battle->getTeam(1);
  // 1 − (0.7 + 0.25) = 0.05 (a hair above it in single precision).
  enemy->group(0)->position = 0.0501f;
  enemy->group(2)->position = 0.0499f;
  zkextension::ZkMath::seed(1);
  for (int i = 0; i < 30; ++i) {
    // Each side measures its position from its own end, so a target is in reach once both
    // positions and the reach add up to 1. Here 0.7 + 0.25 + 0.0501 just passes and 0.0499 just
    // fails; thirty draws make sure the second group is never picked.
    EXPECT_EQ(battle->getNearestSoldier(0, 0.7f, mine->reach), enemy->group(0));
  }
  enemy->group(2)->position = 0.06f;
  std::set<Soldier*> seen;
  for (int i = 0; i < 100; ++i) seen.insert(battle->getNearestSoldier(0, 0.7f, mine->reach));
  EXPECT_EQ(seen, (std::set<Soldier*>{enemy->group(0), enemy->group(2)}));  // random, not closest
  // Groups without units (types 1 and 3 of this army) are never targets.
  enemy->group(1)->position = 1.0f;
  enemy->group(3)->position = 1.0f;
  seen.clear();
  for (int i = 0; i < 100; ++i) seen.insert(battle->getNearestSoldier(0, 0.7f, mine->reach));
  EXPECT_EQ(seen.count(enemy->group(1)), 0u);
  EXPECT_EQ(seen.count(enemy->group(3)), 0u);
  // The groups with units are too far off: 0 + 0.05 + 0.06 is well short of 1. The empty groups at
  // 1.0 would be in reach, so a null result also shows that they are passed over.
  EXPECT_EQ(battle->getNearestSoldier(0, 0.0f, 0.05f), nullptr);
}

TEST_F(BattleMgrTest, FortificationFiresEveryTwoSecondsOnlyAtTargetsInReach) {
  setArmy(*player, 10, {});
  battle->refreshMyTeam();
  targets.add(9, 1, {{16, 1}});  // fortification 50 on the defending side
  ASSERT_TRUE(battle->newBattle(9));
  Team* enemy = battle->getTeam(1);
  // Keep the enemy out of the fight so only the fortification hits.
  enemy->group(0)->hitPoint = 1e9;
  enemy->group(0)->hitPointPerUnit = 1e9;
  enemy->group(0)->attackValue = 0;
  enemy->group(0)->speed = 0;
  ASSERT_TRUE(battle->startBattle(true));
  Soldier* mine = battle->getTeam(0)->group(0);
  const double start = mine->hitPoint;
  // Marching at 0.1 per second the own group reaches the defenders' 0.4 reach at 0.6.
  while (mine->position < 0.59f) {
    battle->update(0.01f);
    ASSERT_DOUBLE_EQ(mine->hitPoint, start) << "hit before in reach at " << mine->position;
  }
  int hits = 0;
  double last = start;
  float sinceHit = 0.0f;
  for (int i = 0; i < 100 && battle->isRunning(); ++i) {
    battle->update(0.01f);
    // Simulated time of this frame: every step uses the whole frame time.
    const float frame =
        0.01f * static_cast<float>(rules::stepsThisFrame(battle->getElapsed(), battle->getStepsPerFrame()));
    // A hit is noticed only at the end of an update, which may cover several steps. The measured
    // gap can thus be off by one frame's simulated time either way, hence the bounds of 2 s ±
    // frame.
    sinceHit += frame;
    if (mine->hitPoint < last - 1e-9) {
      EXPECT_NEAR(last - mine->hitPoint, 5.0, 1e-9);  // fortification 50 × 0.1
      // The first hit only starts the clock, because the time before it was counted from the start
      // of the loop and not from a previous shot.
      if (hits > 0) {
        EXPECT_GE(sinceHit, 2.0f - frame - 1e-4f);
        EXPECT_LE(sinceHit, 2.0f + frame + 1e-4f);
      }
      ++hits;
      sinceHit = 0.0f;
      last = mine->hitPoint;
    }
  }
  EXPECT_GE(hits, 3);
  EXPECT_TRUE(mine->hitMarks.count(16));
}

TEST_F(BattleMgrTest, WonAttackLootsTheEnemysLossesAndReportsOnce) {
  setArmy(*player, 10, {});
  battle->refreshMyTeam();
  targets.add(9, 7, {{4, 7}});
  ASSERT_TRUE(battle->newBattle(9));
  ASSERT_TRUE(battle->startBattle(true));
  Soldier* enemy0 = battle->getTeam(1)->group(0);
  enemy0->count = 0;  // the enemy lost all 7, who carried 7 of item 4 (10 food each)
  enemy0->hitPoint = 0;
  battle->battleEnd();
  EXPECT_EQ(battle->getWinnerSide(), 0);
  EXPECT_TRUE(battle->attackerWon());
  EXPECT_DOUBLE_EQ(battle->getKills(), 7);
  const auto loot = battle->getLoot();
  int nonZero = 0;
  for (auto v : loot) nonZero += v != 0;
  // The three parts of the loot are added up and paid into a single resource, so the total lies
  // between 179 and 268 while two of the slots stay at zero.
  EXPECT_EQ(nonZero, 1);
  // X = trunc(70 p) + trunc(14 v), Y = trunc(70 q), Z = trunc(70 w), draws in [0.8, 1.2).
  EXPECT_GE(battle->getLootTotal(), 56 + 11 + 56 + 56);
  EXPECT_LE(battle->getLootTotal(), 84 + 16 + 84 + 84);
  ASSERT_EQ(packet.battleResults.size(), 1u);
  EXPECT_EQ(std::get<0>(packet.battleResults[0]), 9u);
  // The server is sent 0 for a won attack and 1 for a lost one.
  EXPECT_DOUBLE_EQ(std::get<1>(packet.battleResults[0]), 0);
  EXPECT_FLOAT_EQ(std::get<2>(packet.battleResults[0]), static_cast<float>(battle->getLootTotal()));
  EXPECT_FLOAT_EQ(std::get<3>(packet.battleResults[0]), 7.0f);
  ASSERT_EQ(guild.results.size(), 1u);
  EXPECT_EQ(guild.results[0], std::make_tuple(0, static_cast<long>(battle->getLootTotal()), 7L));
  EXPECT_DOUBLE_EQ(player->getResource(6), 1);
}

TEST_F(BattleMgrTest, LootSlotIsEachResourceWithEqualChance) {
  std::array<int, 3> slots{};
  for (int i = 0; i < 300; ++i) {
    setArmy(*player, 10, {});
    battle->refreshMyTeam();
    targets.add(9, 5, {});
    ASSERT_TRUE(battle->newBattle(9));
    ASSERT_TRUE(battle->startBattle(true));
    battle->getTeam(1)->group(0)->count = 0;
    battle->battleEnd();
    battle->showBattleEnd();
    for (int k = 0; k < 3; ++k)
      slots[static_cast<std::size_t>(k)] += battle->getLoot()[static_cast<std::size_t>(k)] != 0;
  }
  for (int k = 0; k < 3; ++k) {
    // An even draw puts about 100 of the 300 battles in each slot. The limit of 60 lies roughly
    // five standard deviations below that, so chance alone will hardly fail it, but a neglected
    // slot will.
    EXPECT_GT(slots[static_cast<std::size_t>(k)], 60) << "slot " << k;
  }
  EXPECT_EQ(slots[0] + slots[1] + slots[2], 300);
}

TEST_F(BattleMgrTest, LostAttackStillReportsTheLootAndCostsMorale) {
  player->mutableState().amount[6] = 50;
  setArmy(*player, 10, {{4, 10}});
  battle->refreshMyTeam();
  targets.add(9, 20, {});
  ASSERT_TRUE(battle->newBattle(9));
  ASSERT_TRUE(battle->startBattle(true));
  Team* own = battle->getTeam(0);
  own->group(0)->count = 0;  // all ten lost
  own->group(0)->hitPoint = 0;
  Soldier* enemy0 = battle->getTeam(1)->group(0);
  // 20 − 16 gives the four kills. Loot follows from the enemy's dead and not from victory, which
  // is why the guild report below carries a figure above zero.
  enemy0->count = 16;  // four enemies fell
  battle->battleEnd();
  EXPECT_EQ(battle->getWinnerSide(), 1);
  EXPECT_FALSE(battle->attackerWon());
  EXPECT_DOUBLE_EQ(battle->getOwnLosses(), 10);
  EXPECT_DOUBLE_EQ(battle->getKills(), 4);
  ASSERT_EQ(packet.battleResults.size(), 1u);
  EXPECT_DOUBLE_EQ(std::get<1>(packet.battleResults[0]), 1);
  ASSERT_EQ(guild.results.size(), 1u);
  EXPECT_EQ(std::get<0>(guild.results[0]), 1);
  EXPECT_GT(std::get<1>(guild.results[0]), 0);
  EXPECT_DOUBLE_EQ(player->getResource(6), 48);
  // The weapons the fallen carried are lost with them.
  EXPECT_DOUBLE_EQ(player->getItem(4), 0);
  // The own army starts its next battle from its survivors.
  EXPECT_DOUBLE_EQ(own->group(0)->initialCount, 0);
}

TEST_F(BattleMgrTest, AttackLosesWeaponsInProportionToTheFallen) {
  struct Row {
    double owned, initial, left, removed;
  };
  // No more weapons are at stake than there were soldiers to carry them, and the loss is rounded
  // down. With 3 weapons among 10 soldiers of whom 5 fall, 3 × 5 / 10 = 1.5 costs 1; with 20
  // weapons and all 10 fallen, only the 10 carried are lost.
  const Row rows[] = {{10, 10, 4, 6}, {3, 10, 5, 1}, {20, 10, 0, 10}, {10, 10, 10, 0}};
  for (const Row& r : rows) {
    setArmy(*player, r.initial, {{4, r.owned}});
    battle->refreshMyTeam();
    targets.add(9, 5, {});
    ASSERT_TRUE(battle->newBattle(9));
    ASSERT_TRUE(battle->startBattle(true));
    battle->getTeam(0)->group(0)->count = r.left;
    battle->getTeam(1)->group(0)->count = 0;
    battle->battleEnd();
    battle->showBattleEnd();
    EXPECT_DOUBLE_EQ(player->getItem(4), r.owned - r.removed) << r.owned << " " << r.initial << " " << r.left;
  }
}

TEST_F(BattleMgrTest, ReplayLootsTheOwnLossesAndSendsNothing) {
  setArmy(*player, 10, {{4, 10}});
  targets.add(31, 10, {}, /*asPending=*/true);
  ASSERT_TRUE(battle->newResultBattle(31));
  EXPECT_TRUE(battle->isReplay());
  ASSERT_TRUE(battle->startBattle(false));
  // Lets the one-second wait of a defence pass, so that the battle is running before the counts
  // are changed.
  battle->update(1.0f);
  Team* own = battle->getTeam(0);
  own->group(0)->count = 0;
  battle->battleEnd();
  EXPECT_EQ(battle->getWinnerSide(), 1);
  EXPECT_TRUE(battle->attackerWon());  // the raider won
  // In a replay the figures are the raider's: kills are the player's own dead, and the loot is
  // drawn from them.
  EXPECT_DOUBLE_EQ(battle->getKills(), 10);
  EXPECT_GT(battle->getLootTotal(), 0);
  EXPECT_TRUE(packet.battleResults.empty());
  EXPECT_TRUE(guild.results.empty());
  EXPECT_DOUBLE_EQ(player->getItem(4), 10);  // a defence costs no weapons
}

TEST_F(BattleMgrTest, BothArmiesEmptyEndsOnTheFirstFrameWithThePlayerWinning) {
  setArmy(*player, 0, {});
  battle->refreshMyTeam();
  targets.add(9, 0, {});
  ASSERT_TRUE(battle->newBattle(9));
  ASSERT_TRUE(battle->startBattle(true));
  battle->update(1.0f / 60);
  EXPECT_TRUE(battle->isIdle());
  // With nobody on either side the tie goes to side 0, although the player is the attacker here.
  EXPECT_EQ(battle->getWinnerSide(), 0);
  ASSERT_EQ(view.ends.size(), 1u);
  EXPECT_EQ(view.ends[0], std::make_pair(0, true));
}

TEST_F(BattleMgrTest, AnEmptyOwnArmyLosesAtOnce) {
  setArmy(*player, 0, {});
  battle->refreshMyTeam();
  targets.add(9, 5, {});
  ASSERT_TRUE(battle->newBattle(9));
  ASSERT_TRUE(battle->startBattle(true));
  EXPECT_EQ(battle->getStepsPerFrame(), 4);
  battle->update(1.0f / 60);
  EXPECT_TRUE(battle->isIdle());
  EXPECT_EQ(battle->getWinnerSide(), 1);
}

TEST_F(BattleMgrTest, WarScreenIsRefreshedOnceWhenTheBattleCameFromIt) {
  setArmy(*player, 10, {});
  battle->refreshMyTeam();
  targets.add(9, 1, {});
  ASSERT_TRUE(battle->newBattle(9));
  // The flag is set between newBattle and startBattle. Closing the battle refreshes the war screen
  // and clears the flag, so a later battle started elsewhere does not refresh it again.
  battle->setFromWarLayer(true);
  ASSERT_TRUE(battle->startBattle(true));
  ASSERT_GT(runToClose(), 0);
  EXPECT_EQ(layer.refreshCalls, 1);
  EXPECT_FALSE(battle->isFromWarLayer());
}

TEST_F(BattleMgrTest, SeededFullBattle) {
  auto fight = [&](long seed) {
    zkextension::ZkMath::seed(seed);
    // The recorders are emptied in place, so the battle's pointers to them stay valid and the
    // counts below cover one fight. The army is set up afresh too, because an attack uses up
    // soldiers and weapons.
    view = ViewRecorder();
    packet.battleResults.clear();
    guild.results.clear();
    setArmy(*player, 60, {{4, 20}, {6, 15}, {12, 10}, {15, 5}});
    battle->refreshMyTeam();
    targets.add(9, 45, {{4, 10}, {5, 10}, {6, 10}, {16, 1}});
    EXPECT_TRUE(battle->newBattle(9));
    EXPECT_TRUE(battle->startBattle(true));
    const int frames = runToClose();
    return std::make_tuple(frames, battle->getWinnerSide(), battle->getLoot(), battle->getOwnLosses(),
                           battle->getKills());
  };
  const auto first = fight(99);
  const int frames = std::get<0>(first);
  ASSERT_GT(frames, 0) << "the battle never closed";
  const int winner = std::get<1>(first);
  Team* own = battle->getTeam(0);
  Team* enemy = battle->getTeam(1);
  // The loser is wiped out, the winner is not.
  EXPECT_EQ(winner == 0 ? enemy->getSoldierCount() : own->getSoldierCount(), 0);
  EXPECT_GT(winner == 0 ? own->getSoldierCount() : enemy->getSoldierCount(), 0);
  // A won attack closes only once the winners have marched to the far end.
  if (winner == 0) {
    for (auto& g : own->groups) {
      // Only surviving groups have to reach the far end; a group that was wiped out does not march
      // on.
      if (g->hitPoint > 0) {
        EXPECT_GE(g->position, BattleMgr::kMarchEnd);
      }
    }
  }
  EXPECT_GT(view.attackCalls, 0);
  EXPECT_GT(view.powerCalls, 0);
  EXPECT_FALSE(view.dead.empty());
  ASSERT_EQ(view.ends.size(), 1u);
  EXPECT_EQ(view.ends[0], std::make_pair(winner, true));
  ASSERT_EQ(packet.battleResults.size(), 1u);
  EXPECT_EQ(guild.results.size(), 1u);
  double enemyLeft = 0, ownLeft = 0;
  for (auto& g : enemy->groups) enemyLeft += g->count;
  for (auto& g : own->groups) ownLeft += g->count;
  EXPECT_NEAR(std::get<4>(first), 45 - enemyLeft, 1e-9);
  EXPECT_NEAR(std::get<3>(first) + ownLeft, 60, 1e-9);
  // The same seed fights the same battle.
  EXPECT_EQ(fight(99), first);
}
