/*
 * Runs the war manager with a real battle manager, player and store, while recorders take the
 * place of the war screen, the clan manager and the network. A test typically asks for a target,
 * then plays the server's reply itself by creating the target, adding its items and completing it.
 * Results are read from the lookups, the recorders or the stored keys. Persistence is tested by
 * building a second manager over the same store, and since war and battle managers point at each
 * other, that step also reconnects them.
 */
#include "war/WarMgr.h"
#include "simulation/support/SimulationFixture.h"
#include "war/BattleMgr.h"
#include "war/support/WarFixture.h"
#include "zkextension/ZkMath.h"

#include <gtest/gtest.h>

#include <climits>

using namespace war;
using namespace wartest;

namespace {

class WarMgrTest : public ::testing::Test {
protected:
  // Start value of both the game clock and the device clock, so a test that moves neither sees
  // them agree.
  static constexpr std::uint32_t kNow = 1700000000;

  // The player is built from the catalogue pointer, which works because items is declared before
  // player and members are initialised in declaration order. The battle manager must exist before
  // reload, which hands it to the war manager.
  WarMgrTest() : items(makeCatalogue()), player(makePlayer(items.get())) {
    zkextension::ZkMath::seed(99);
    clock.setServerTime(kNow);
    player->setMainGame(&main);
    battle = std::make_unique<BattleMgr>(BattleMgr::Services{items.get(), player.get()});
    reload();
  }

  // A new manager over the same store, as at the next start of the game.
  WarMgr& reload() {
    // The battle manager outlives each war manager, so it has to let go of the old one before that
    // is destroyed. References to the old manager, its targets or its records must not be used
    // after this call.
    if (battle) battle->setTargetSource(nullptr);
    war.reset();
    WarMgr::Services s;
    s.store = &store.mgr();
    s.clock = &clock;
    s.catalogue = items.get();
    s.player = player.get();
    // Reads the member at each call, so a test can change deviceNow and then reload to see the
    // effect.
    s.deviceClock = [this] { return deviceNow; };
    war = std::make_unique<WarMgr>(std::move(s));
    war->setWarLayer(&layer);
    war->setGuild(&guild);
    war->setPacket(&packet);
    war->setBattle(battle.get());
    battle->setTargetSource(war.get());
    return *war;
  }

  // Records battles that start through the main scene, as opposed to those LayerRecorder counts
  // for the war screen.
  struct MainRecorder : simulation::MainGameListener {
    std::vector<std::uint32_t> acids;
    void startBattleWithAcid(std::uint32_t id) override { acids.push_back(id); }
  };

  simtest::TestStore store;
  zkextension::UtilMgr clock;
  std::uint32_t deviceNow = kNow;
  std::unique_ptr<catalogue::GameSettingMgr> items;
  std::unique_ptr<simulation::PlayerMgr> player;
  MainRecorder main;
  LayerRecorder layer;
  GuildRecorder guild;
  PacketRecorder packet;
  std::unique_ptr<BattleMgr> battle;
  std::unique_ptr<WarMgr> war;
};

}  // namespace

TEST_F(WarMgrTest, RandomTargetsCompleteAndAreStoredOnlyAfterTheSecondReply) {
  war->getNewWarTarget();
  ASSERT_EQ(packet.targetRequests.size(), 1u);
  // Id 0 with type 0 asks for a list of opponents. A challenge passes an id with type 1 for a
  // player or 2 for a clan.
  EXPECT_EQ(packet.targetRequests[0], std::make_pair(0u, 0));
  // The four letters are cut to three, as checked below.
  war->createWarTarget(11, 40.0, 2, "ABCD");
  war->addWarTargetItem(11, 4, 12);
  war->addWarTargetItem(11, 99, 3);  // unknown item: dropped
  war->addWarTargetItem(55, 4, 3);   // unknown target: dropped
  EXPECT_FALSE(war->completeWarTarget(11));
  EXPECT_EQ(store.mgr().getIntegerForKey("wt_count", -1), -1);  // incomplete: nothing stored
  clock.setServerTime(kNow + 5);
  war->createWarTarget(12, 25.0, 0, "XY");
  // The second reply completes the list, which returns true, stamps it with the game clock at that
  // moment and saves it.
  EXPECT_TRUE(war->completeWarTarget(12));
  EXPECT_EQ(war->getTargetListTime(), kNow + 5);
  EXPECT_EQ(war->getWarTargetList(), (std::vector<std::uint32_t>{11, 12}));
  war->runLayerRefresh();
  EXPECT_EQ(layer.refreshCallbackCalls, 1);
  // A reply beyond the two expected completes nothing.
  war->createWarTarget(13, 5.0, 0, "ZZ");
  // Target 13 still enters the list in memory, although no save follows.
  EXPECT_FALSE(war->completeWarTarget(13));

  WarTarget* t = war->getWarTarget(11);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->shortForm, "ABC");
  EXPECT_EQ(t->weapons, (std::map<int, double>{{4, 12}}));
  // Names not cached are asked for.
  EXPECT_EQ(guild.nameRequests, (std::vector<std::uint32_t>{11, 12, 13}));

  store.reopen();
  WarMgr& again = reload();
  EXPECT_EQ(again.getWarTargetList(), (std::vector<std::uint32_t>{11, 12}));  // 13 came after the save
  EXPECT_EQ(again.getTargetListTime(), kNow + 5);
  ASSERT_NE(again.getWarTarget(11), nullptr);
  EXPECT_DOUBLE_EQ(again.getWarTarget(11)->armySize, 40);
  EXPECT_EQ(again.getWarTarget(11)->flag, 2);
  EXPECT_EQ(again.getWarTarget(11)->weapons, (std::map<int, double>{{4, 12}}));
}

// Keys use positions, not ids: wt_0_soldier is the army of the first target and wt_0_0_count the
// count of its first weapon. Fractions are cut off, so 40.9 becomes 40 and 7.8 becomes 7. The
// second target is needed because only a complete pair is saved.
TEST_F(WarMgrTest, StoredCountsAreTruncated) {
  war->getNewWarTarget();
  war->createWarTarget(11, 40.9, 2, "ABC");
  war->addWarTargetItem(11, 6, 7.8);
  war->completeWarTarget(11);
  war->createWarTarget(12, 1.5, 0, "XY");
  war->completeWarTarget(12);
  EXPECT_EQ(store.mgr().getLongForKey("wt_0_soldier", -1), 40);
  EXPECT_EQ(store.mgr().getLongForKey("wt_0_0_count", -1), 7);
  EXPECT_EQ(store.mgr().getIntegerForKey("wt_0_0_id", -1), 6);
  EXPECT_EQ(store.mgr().getStringForKey("wt_1_shorten", ""), "XY");
}

TEST_F(WarMgrTest, MissingNamesAtLoadFetchAListUnlessItHoldsExactlyTwo) {
  for (int n : {0, 1, 2, 3}) {
    // Each round needs an empty list, as reload has just brought back the targets of the round
    // before.
    war->getNewWarTarget();
    for (int i = 0; i < n; ++i) war->createWarTarget(100 + static_cast<std::uint32_t>(i), 5, 0, "AAA");
    // Saved by hand, because creating targets stores nothing and the replies are never completed
    // here.
    war->save();
    reload();
    // Cleared after the reload so that only requests made by requestMissingName are counted.
    packet.targetRequests.clear();
    guild.nameRequests.clear();
    guild.names = {{100, true}};
    war->requestMissingName();
    // With two targets, 100 and 101, the list is kept and only 101 is asked for, since the name of
    // 100 is cached. Any other size here, including zero, requests a new list.
    if (n == 2) {
      EXPECT_TRUE(packet.targetRequests.empty());
      EXPECT_EQ(guild.nameRequests, std::vector<std::uint32_t>{101});
    } else {
      EXPECT_EQ(packet.targetRequests.size(), 1u) << n << " targets";
    }
  }
}

TEST_F(WarMgrTest, ChallengeTargetTakesItsWeaponsAndAsksForTheBattle) {
  war->getNewWarTarget();
  war->createWarTarget(11, 40.0, 2, "ABC");
  // From here until the challenge is removed, the next created target becomes the challenge
  // instead of joining the list, and battles are blocked at once.
  war->requestWarTarget(500, 2);  // a player of clan 500
  EXPECT_FALSE(war->canBattle());
  // The reply names player 77, not clan 500. The clan id goes to the challenge timer, while the
  // battle is requested against 77.
  war->createWarTarget(77, 30.0, 1, "QQQ");
  war->addWarTargetItem(77, 5, 9);
  // False although the challenge is ready: true is reported for a finished list, not for a
  // challenge.
  EXPECT_FALSE(war->completeWarTarget(77));
  ASSERT_NE(war->getChallengeTarget(), nullptr);
  EXPECT_EQ(war->getChallengeTarget()->weapons, (std::map<int, double>{{5, 9}}));
  EXPECT_EQ(war->getWarTarget(11)->weapons.size(), 0u);
  EXPECT_EQ(war->getWarTargetList(), std::vector<std::uint32_t>{11});
  EXPECT_EQ(guild.challengedClans, std::vector<std::uint32_t>{500});
  EXPECT_EQ(war->getRequestedTargetId(), 77u);
  EXPECT_EQ(packet.battleRequests, std::vector<std::uint32_t>{77});

  // Permission granted for the challenge: the main scene starts it.
  war->requestBattleSuccess();
  EXPECT_EQ(main.acids, std::vector<std::uint32_t>{77});
  EXPECT_EQ(layer.startCalls, 0);
  war->removeChallenge();
  EXPECT_EQ(war->getChallengeTarget(), nullptr);
  EXPECT_TRUE(war->canBattle());
}

TEST_F(WarMgrTest, PlayerChallengeRecordsThePlayersTimer) {
  // Type 1 marks 42 as a player, so the timer is kept under the player's id and the clan timer
  // stays untouched.
  war->requestWarTarget(42, 1);
  war->createWarTarget(42, 10.0, 0, "AAA");
  war->completeWarTarget(42);
  EXPECT_EQ(guild.challenged, std::vector<std::uint32_t>{42});
  EXPECT_TRUE(guild.challengedClans.empty());
}

TEST_F(WarMgrTest, BattleFromTheWarScreenStartsTheSimulation) {
  // setArmy writes the player's state directly, so the battle manager is then told to refresh its
  // own team.
  setArmy(*player, 20, {});
  battle->refreshMyTeam();
  war->getNewWarTarget();
  war->createWarTarget(11, 40.0, 2, "ABC");
  war->completeWarTarget(11);
  // One reply of the two is enough to fight: the list is incomplete, but target 11 can already be
  // found.
  war->requestBattle(11);
  war->requestBattleSuccess();
  EXPECT_FALSE(war->canBattle());
  EXPECT_TRUE(main.acids.empty());
  // No challenge is open, so the war screen starts the battle and the main scene is not called.
  EXPECT_EQ(layer.startCalls, 1);
  EXPECT_TRUE(battle->isFromWarLayer());
  EXPECT_FALSE(battle->isIdle());
  EXPECT_EQ(battle->getEnemyId(), 11u);
  EXPECT_DOUBLE_EQ(battle->getTeam(1)->getSoldierCount(), 40);
}

TEST_F(WarMgrTest, RefusedBattleTellsTheScreenAndAllowsBattlesAgain) {
  war->requestWarTarget(42, 1);
  EXPECT_FALSE(war->canBattle());
  // The refusal arrives before any reply to the challenge, and must lift the block that the
  // request set.
  war->requestBattleFail();
  EXPECT_EQ(layer.failCalls, 1);
  EXPECT_TRUE(war->canBattle());
}

TEST_F(WarMgrTest, PendingAttacksAreReplayedInArrivalOrder) {
  war->createResultWarTarget(7, 12.5, kNow - 10, 0, "   ");
  war->createResultWarTarget(7, 30.0, kNow - 5, 3, "BBB");
  // Both attacks carry id 7, and the item lands on the older one, as the next checks show.
  war->addResultWarTargetItem(7, 4, 5);
  EXPECT_TRUE(war->haveOnlineBattle());
  ASSERT_EQ(war->getPendingCount(), 2u);
  EXPECT_EQ(war->getOneResultWarTarget()->weapons, (std::map<int, double>{{4, 5}}));
  EXPECT_DOUBLE_EQ(war->getOneResultWarTarget()->armySize, 12.5);
  EXPECT_EQ(war->getOneResultWarTarget()->attackTime, static_cast<std::int32_t>(kNow - 10));
  // Two unfinished records, truncated army sizes.
  ASSERT_EQ(war->getWarRecords().size(), 2u);
  EXPECT_FALSE(war->getWarRecords()[0]->finished);
  // The record cuts 12.5 to 12, the pending target keeps 12.5, and the battle below fields 13
  // soldiers.
  EXPECT_EQ(war->getWarRecords()[0]->armySize, 12);

  ASSERT_TRUE(battle->newResultBattle(7));
  EXPECT_DOUBLE_EQ(battle->getTeam(1)->getSoldierCount(), 13);  // the first attack
  war->removeOneResultWarTarget();
  EXPECT_TRUE(war->canBattle());
  // Records are matched by player id, and the oldest unfinished one is taken. Repeated calls for
  // player 7 therefore close the records in the order the attacks arrived.
  war->updateRecordToFinish(7, 2, 40);
  EXPECT_TRUE(war->getWarRecords()[0]->finished);
  EXPECT_EQ(war->getWarRecords()[0]->resourceType, 2);
  EXPECT_EQ(war->getWarRecords()[0]->resourceAmount, 40);
  EXPECT_FALSE(war->getWarRecords()[1]->finished);  // only the older one

  EXPECT_DOUBLE_EQ(war->getOneResultWarTarget()->armySize, 30);
  war->removeOneResultWarTarget();
  EXPECT_FALSE(war->haveOnlineBattle());
  war->removeOneResultWarTarget();  // nothing left: harmless
  war->updateRecordToFinish(7, 1, 3);
  war->updateRecordToFinish(7, 1, 3);  // no unfinished record left: nothing
  EXPECT_EQ(war->getWarRecords()[1]->resourceAmount, 3);
}

// Id 5 ends up in all three places, and the short form tells which copy was returned. The
// challenge hides the list entry, the list entry hides the pending one, and getResultWarTarget
// sees only pending attacks.
TEST_F(WarMgrTest, GetWarTargetLooksAtChallengeThenListThenPending) {
  war->getNewWarTarget();
  war->createWarTarget(5, 10.0, 0, "LST");
  war->createResultWarTarget(5, 20.0, kNow, 0, "PND");
  war->createResultWarTarget(6, 30.0, kNow, 0, "PND");
  EXPECT_EQ(war->getWarTarget(5)->shortForm, "LST");
  EXPECT_EQ(war->getWarTarget(6)->shortForm, "PND");
  EXPECT_EQ(war->getResultWarTarget(5)->shortForm, "PND");
  war->requestWarTarget(5, 1);
  war->createWarTarget(5, 40.0, 0, "CHL");
  EXPECT_EQ(war->getWarTarget(5)->shortForm, "CHL");
  EXPECT_EQ(war->getWarTarget(8), nullptr);
}

TEST_F(WarMgrTest, OfflineRaidsTakeTenPercentOfOneResource) {
  int seen[4] = {0, 0, 0, 0};
  for (int i = 0; i < 120; ++i) {
    // Refilled in each round because raids take from these amounts. Ten percent of 1000 varies by
    // a fifth, giving 80 to 120; ten percent of 5 is below one and is raised to 1; an empty
    // resource is still recorded with 1.
    player->mutableState().amount[1] = 5;
    player->mutableState().amount[2] = 1000;
    player->mutableState().amount[3] = 0;
    war->offlineBattleResult(9, static_cast<std::int32_t>(kNow), 1, "ABC", 50, i % 2 == 0);
    const WarRecord& r = *war->getWarRecords().back();
    // These must stop the test on failure, since the type is used as an index into seen just
    // below.
    ASSERT_GE(r.resourceType, 1);
    ASSERT_LE(r.resourceType, 3);
    ++seen[r.resourceType];
    EXPECT_TRUE(r.finished);
    // The win flag is stored as passed in, and the resource is taken in both cases.
    EXPECT_EQ(r.win, i % 2 == 0);
    if (r.resourceType == 2) {
      EXPECT_GE(r.resourceAmount, 80);
      EXPECT_LE(r.resourceAmount, 120);
      EXPECT_DOUBLE_EQ(player->getResource(2), 1000 - r.resourceAmount);
    } else {
      EXPECT_EQ(r.resourceAmount, 1);
    }
    if (r.resourceType == 1) {
      EXPECT_DOUBLE_EQ(player->getResource(1), 4);
    }
  }
  // An even choice among three resources would give about 40 each in 120 raids, so 20 leaves a
  // wide margin, and the fixed seed keeps the outcome repeatable.
  EXPECT_GT(seen[1], 20);
  EXPECT_GT(seen[2], 20);
  EXPECT_GT(seen[3], 20);
}

TEST_F(WarMgrTest, RecordsLiveJustUnderSevenDays) {
  // Marks the save as current format, so that record age is measured with the game clock.
  store.mgr().setBoolForKey("save104", true);
  war->addWarRecord(1, static_cast<std::int32_t>(kNow - 604799), 0, "AAA", 5, 1, 10, false, true);
  // Exactly seven days old, 7 * 86400 = 604800 seconds, is already too old; one second less is
  // kept.
  war->addWarRecord(2, static_cast<std::int32_t>(kNow - 604800), 0, "AAA", 5, 1, 10, false, true);
  war->addWarRecord(3, static_cast<std::int32_t>(kNow), 4, "ZZZ", 9, 3, 77, true, false);
  // Index 2 shows that the expired record is still in the list, as old records are dropped on
  // loading. The revenge mark is no argument of addWarRecord, so it is set afterwards and needs
  // the explicit save.
  war->getWarRecords()[2]->revenge = true;
  war->saveRecord();
  store.reopen();
  WarMgr& again = reload();
  ASSERT_EQ(again.getWarRecords().size(), 2u);
  EXPECT_EQ(again.getWarRecords()[0]->playerId, 1u);
  const WarRecord& r = *again.getWarRecords()[1];
  EXPECT_EQ(r.playerId, 3u);
  EXPECT_EQ(r.flag, 4);
  EXPECT_EQ(r.shortForm, "ZZZ");
  EXPECT_EQ(r.armySize, 9);
  EXPECT_EQ(r.resourceType, 3);
  EXPECT_EQ(r.resourceAmount, 77);
  EXPECT_TRUE(r.win);
  EXPECT_FALSE(r.finished);
  EXPECT_TRUE(r.revenge);
}

TEST_F(WarMgrTest, RecordAgeUsesTheDeviceClockForAnOldFormatSave) {
  // Without the current-format mark the device clock decides, not the game clock.
  war->addWarRecord(1, static_cast<std::int32_t>(kNow - 1000), 0, "AAA", 5, 1, 10, false, true);
  // The record dates from kNow - 1000, so this makes its age exactly 604800 seconds by the device
  // clock.
  deviceNow = kNow + 604799 - 1000 + 1;
  reload();
  EXPECT_TRUE(war->getWarRecords().empty());
  deviceNow = kNow;
  clock.setServerTime(kNow + 10 * 604800);
  // The record is back with an age of 1000 seconds, which also shows that dropping it at the
  // previous load did not erase it from the store.
  reload();
  EXPECT_EQ(war->getWarRecords().size(), 1u);
}

TEST_F(WarMgrTest, LoadingTwiceReplacesTargetsAndRebuildsRecords) {
  war->getNewWarTarget();
  war->createWarTarget(11, 40.0, 2, "ABC");
  war->createWarTarget(12, 20.0, 2, "ABC");
  war->completeWarTarget(11);
  war->completeWarTarget(12);
  war->addWarRecord(1, static_cast<std::int32_t>(kNow), 0, "AAA", 5, 1, 10, false, true);
  // Loads into a manager that already holds the same data. Appending instead of replacing would
  // give four targets and two records.
  war->load();
  EXPECT_EQ(war->getWarTargetList().size(), 2u);
  EXPECT_EQ(war->getWarRecords().size(), 1u);
}

// Loading must cope with each damaged value by itself: a negative army or an unreadable flag
// becomes 0, a weapon with a negative count is left out, and a target whose id does not fit 32
// bits is skipped. Huge counts must not produce entries that were never stored.
TEST_F(WarMgrTest, AbsurdStoredValuesLoadToASaneState) {
  zkextension::EncryptMgr& s = store.mgr();
  s.setIntegerForKey("wt_count", INT_MAX);  // far more than stored
  s.setLongForKey("wt_0_id", 21);
  s.setLongForKey("wt_0_soldier", -50);
  s.setStringForKey("wt_0_frag", "not a number");
  s.setIntegerForKey("wt_0_icount", 2000000000);
  s.setIntegerForKey("wt_0_0_id", 4);
  s.setLongForKey("wt_0_0_count", -3);
  s.setIntegerForKey("wt_0_1_id", 5);
  s.setLongForKey("wt_0_1_count", 1000000000000L);
  s.setLongForKey("wt_1_id", 1L << 40);  // not a player id
  s.setDoubleForKey("wt_time", std::nan(""));
  s.setLongForKey("wr_count", 1000000000000L);  // not an integer count: none
  s.setIntegerForKey("wr_0_id", 3);
  s.flush();
  reload();
  EXPECT_EQ(war->getWarTargetList(), std::vector<std::uint32_t>{21});
  WarTarget* t = war->getWarTarget(21);
  EXPECT_DOUBLE_EQ(t->armySize, 0);
  EXPECT_EQ(t->flag, 0);
  // Weapon 4 is gone because of its count of -3, while 1e12 is kept, as counts are doubles.
  EXPECT_EQ(t->weapons, (std::map<int, double>{{5, 1e12}}));
  EXPECT_EQ(war->getTargetListTime(), 0u);
  EXPECT_TRUE(war->getWarRecords().empty());

  // Three records are announced but one survives: record 1 has a time beyond 32 bits and record 2
  // has no keys at all.
  s.setIntegerForKey("wr_count", 3);
  s.setLongForKey("wr_0_id", 3);
  s.setLongForKey("wr_0_time", static_cast<long>(kNow));
  s.setIntegerForKey("wr_0_rt", 17);
  s.setLongForKey("wr_0_resource", -9);
  s.setLongForKey("wr_0_soldier", 1L << 40);
  s.setLongForKey("wr_1_id", 4);
  s.setLongForKey("wr_1_time", 1L << 40);  // not a time
  s.setBoolForKey("save104", true);
  reload();
  ASSERT_EQ(war->getWarRecords().size(), 1u);
  const WarRecord& r = *war->getWarRecords()[0];
  // Type 17 and amount -9 fall back to 0, whereas the oversized army is clamped to the largest
  // 32-bit value instead of being zeroed.
  EXPECT_EQ(r.resourceType, 0);
  EXPECT_EQ(r.resourceAmount, 0);
  EXPECT_EQ(r.armySize, INT32_MAX);
  // A battle against the damaged target still builds a sane army.
  ASSERT_TRUE(battle->newBattle(21));
  EXPECT_DOUBLE_EQ(battle->getTeam(1)->getSoldierCount(), 0);
}

TEST_F(WarMgrTest, HairsOfTargetsAreNotedForDownload) {
  struct HairRecorder : simulation::HairListener {
    std::vector<long> ids;
    void addHairID(long id) override { ids.push_back(id); }
  } hair;
  // The fixture sets no hair listener, so a reload after this line would lose it.
  war->setHair(&hair);
  war->getNewWarTarget();
  war->createWarTarget(11, 40.0, 2, "ABC");
  war->createResultWarTarget(12, 4.0, kNow, 0, "AAA");
  war->addWarTargetHair(11, 300);
  war->addWarTargetHair(99, 301);  // no such target
  war->addResultWarTargetHair(12, 302);
  EXPECT_EQ(war->getWarTarget(11)->hairIds, std::vector<std::uint32_t>{300});
  EXPECT_EQ(war->getResultWarTarget(12)->hairIds, std::vector<std::uint32_t>{302});
  // Only the hair of the listed target is announced. Hair 302 is stored on the pending attack
  // without a notice, and 301 is dropped with its unknown target.
  EXPECT_EQ(hair.ids, std::vector<long>{300});
}

TEST_F(WarMgrTest, TheSimulationSeesPendingAttacksAndTheBattleState) {
  // The same manager seen through the interface the simulation uses. A reload would leave this
  // reference dangling.
  simulation::WarListener& asSeen = *war;
  EXPECT_FALSE(asSeen.haveOnlineBattle());
  war->createResultWarTarget(12, 4.0, kNow, 0, "AAA");
  EXPECT_TRUE(asSeen.haveOnlineBattle());
  EXPECT_TRUE(asSeen.canBattle());
  EXPECT_TRUE(asSeen.isBattleReady());
  ASSERT_TRUE(battle->newResultBattle(12));
  EXPECT_FALSE(asSeen.isBattleReady());
  // The army is not rebuilt under a battle that has been set up.
  Team* before = battle->getTeam(0);
  asSeen.armyChanged();
  EXPECT_EQ(battle->getTeam(0), before);
}
