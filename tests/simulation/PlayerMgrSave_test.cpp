// The player's save: the round trip over every key, the single offline catch-up, the new-player
// path, the reports to the server, and stores that are damaged or edited.
#include "simulation/support/SimulationFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

namespace {

using namespace simulation::rules;
using simtest::SimulationTest;
using zkextension::EncryptMgr;

// The tests save a game, change the store or the clocks, and then let a fresh manager load the
// result through resumeLastUpdate. Unless a test moves the clock, no time passes between save and
// load, so the loaded values can be compared exactly.
class PlayerMgrSave : public SimulationTest {
protected:
  // A game some way in: buildings, tools, troops, technologies, a queue, a research, god power,
  // coins, adverts, battles, a name.
  void playSomeGame() {
    // The account comes first because a player without one saves nothing, and this method has to
    // end with a saved game in the store.
    playerWithAccount();
    player->refillAdCount();
    player->setTech(1, true);
    player->setTech(2, true);
    auto& s = player->mutableState();
    // Several amounts carry fractions on purpose, so that a loss of precision in the store, or the
    // cut to whole numbers in the status report, becomes visible.
    s.amount[kPopulation] = 150;
    s.amount[kFood] = 120.5;
    s.amount[kWater] = 80.25;
    s.amount[kProduction] = 40;
    s.amount[kHappiness] = 55.5;
    s.amount[kMorale] = 12;
    s.amount[kPrayer] = 33.3;
    s.amount[kGold] = 77;
    player->refreshAllPPLArrange();
    player->addPPLArrange(kJobFood, 20, true);
    player->addPPLArrange(kJobWater, 15, true);
    player->addPPLArrange(kJobPray, 5, true);
    player->addPPLArrange(kJobSoldier, 12, true);
    // The items are added out of id order; the reports are later expected sorted by id, as 1, 4,
    // 16, 23 with counts 4, 9, 3, 6.
    player->addItem(23, 6, true);
    player->addItem(1, 4, true);
    player->addItem(4, 9, true);
    player->addItem(16, 3, true);
    player->addQueueObject(kQueueBuilding, 7, 3);
    player->addQueueObject(kQueueTraining, kJobProduction, 7);
    // Queueing a training is paired with taking the same number of villagers from the unemployed,
    // here 7 and further down 40; the two numbers have to be changed together.
    player->removePPLArrange(kJobUnemployed, 7, false);
    // This finishes one of the two entries queued so far. With the 40 trainees added later, two
    // entries are left at the save, the qcount expected below.
    player->updateQueueTime(12.5);
    player->researchTech(3);
    // A short step leaves the research under way, so the save holds a running one.
    player->updateQueueTime(0.25);
    player->addQueueObject(kQueueTraining, kJobFood, 40);  // 4 s: still training at the save
    player->removePPLArrange(kJobUnemployed, 40, false);
    s.godLevel = 3;
    // Runs after the level is set and before the experience is, so the 123.75 below is the value
    // that gets saved.
    player->calcGodPowerExp();
    s.godExp = 123.75;
    player->addBattleCoin(2);
    for (int i = 0; i < 6; ++i) player->addBattleCount();
    player->setHaveRate();
    player->startBattle();
    // Jobs and consumption are brought up to date after the last change and before the save.
    player->refreshAllPPLArrange();
    player->calcFoodWaterConsume();
    player->saveLastUpdate();
  }
};

// The order is checked by searching for each key from where the previous one was found, so a key
// written too early counts as missing. The quotes are part of the search text and keep a key from
// matching inside a longer one.
TEST_F(PlayerMgrSave, WritesEveryKeyInItsOrder) {
  playSomeGame();
  const std::string doc = store.document();
  std::size_t at = 0;
  for (const char* key :
       {"\"save\"",   "\"time\"",   "\"accname\"",   "\"isbattle\"", "\"save104\"",      "\"r_0\"",       "\"r_8\"",
        "\"p_pa_0\"", "\"p_pa_5\"", "\"itemcount\"", "\"i_0\"",      "\"ic_0\"",         "\"techcount\"", "\"tech_0\"",
        "\"qcount\"", "\"qt_0\"",   "\"qv_0\"",      "\"qc_0\"",     "\"qtt_0\"",        "\"qtl_0\"",     "\"qtad_0\"",
        "\"gpl\"",    "\"gde\"",    "\"rtid\"",      "\"rttime\"",   "\"battle_count\"", "\"have_rate\""}) {
    const std::size_t found = doc.find(key, at);
    ASSERT_NE(found, std::string::npos) << key << " missing or out of order";
    at = found;
  }
  EXPECT_EQ(store.mgr().getIntegerForKey("itemcount", 0), 12);  // 1, 4 and 16–25 (upkeep entries, 23 among them)
  EXPECT_EQ(store.mgr().getIntegerForKey("qcount", 0), 2);
  EXPECT_EQ(store.mgr().getIntegerForKey("tech_1", 0), 2);
  EXPECT_EQ(store.mgr().getLongForKey("time", 0), kStart);
  EXPECT_TRUE(store.mgr().getBoolForKey("save104", false));
}

// Equal documents show that loading loses nothing and saving adds nothing. This relies on the
// clock standing still: any time away would change the queue and the saved time.
TEST_F(PlayerMgrSave, LoadingIntoAFreshManagerAndSavingGivesTheSameDocument) {
  playSomeGame();
  const std::string first = store.document();
  newPlayer().resumeLastUpdate(true);
  player->saveLastUpdate();
  EXPECT_EQ(store.document(), first);
}

TEST_F(PlayerMgrSave, TheRoundTripHoldsAcrossAReopenedStore) {
  playSomeGame();
  const std::string first = store.document();
  // The old player goes before the store it was built on is reopened.
  player.reset();
  store.reopen();  // a new process: the files are read and decrypted again
  // The tutorial manager holds a pointer to the store's manager, so it is built anew after the
  // reopening and before the next player.
  tutorial = std::make_unique<simulation::TutorialMgr>(&store.mgr());
  newPlayer().resumeLastUpdate(true);
  EXPECT_EQ(player->getAccountName(), "Tester");
  EXPECT_EQ(player->getItem(23), 6.0);
  EXPECT_EQ(player->getResourceLimit(kFood), 260.0);  // limits are rebuilt from the buildings
  EXPECT_EQ(player->getCurrentResearch(), 3);
  player->saveLastUpdate();
  EXPECT_EQ(store.document(), first);
}

TEST_F(PlayerMgrSave, ASavedGameResumesWithTheServerSequence) {
  playSomeGame();
  // Playing the game has already recorded calls; without clearing them the counts below would mix
  // both players.
  rec.calls.clear();
  rec.sequences.clear();
  newPlayer().resumeLastUpdate(false);
  EXPECT_TRUE(player->hasAccount());
  EXPECT_EQ(rec.sequences, (std::vector<std::pair<int, int>>{{3, 0}}));
  EXPECT_EQ(rec.count("getBattleResultOffline"), 1);
  EXPECT_EQ(rec.count("loadSave"), 1);
  EXPECT_EQ(rec.count("updateAllItemValue"), 1);
  EXPECT_GE(rec.count("updateWaitingItem"), 1);
  EXPECT_EQ(rec.count("createLiteAccount"), 0);
  EXPECT_EQ(rec.count("addBuilding"), 0);  // buildings only with showBuildings
}

// Without a saved game the server sequence is 1, where a saved game starts 3. The save mark stays
// unset until the name has been taken over by updateName, after which the store holds both the
// mark and the name.
TEST_F(PlayerMgrSave, ANewPlayerAsksForAnAccountAndSavesNothing) {
  newPlayer().resumeLastUpdate(true);
  EXPECT_FALSE(player->hasAccount());
  EXPECT_EQ(player->getAdLeft(), 2);
  EXPECT_EQ(rec.sequences, (std::vector<std::pair<int, int>>{{1, 0}}));
  EXPECT_EQ(rec.count("createLiteAccount"), 1);
  EXPECT_EQ(player->getResource(kGold), 20.0);
  player->saveLastUpdate();
  // 100 s go well past the minute at which a player with an account is saved.
  player->update(100.0, false);
  EXPECT_FALSE(store.mgr().getBoolForKey("save", false));
  player->setAccountName("Newcomer");
  player->sendUpdateName();
  EXPECT_EQ(rec.count("updateCharname"), 1);
  player->updateName();
  EXPECT_TRUE(store.mgr().getBoolForKey("save", false));
  EXPECT_EQ(store.mgr().getStringForKey("accname", ""), "Newcomer");
}

// From 1000 to 4600 is an hour. Twenty villagers eat about 0.5 a second, some 1800 in that time,
// so the 100 food run out. The catch-up marks the village as starving but kills nobody and leaves
// the timer at 0, so no deaths are owed when play goes on.
TEST_F(PlayerMgrSave, AnHourAwayIsOneTickThatStarvesWithoutDeaths) {
  setNow(1000);
  playerWithAccount();
  auto& s = player->mutableState();
  s.amount[kPopulation] = 20;
  s.amount[kFood] = 100;
  s.amount[kWater] = 100;
  player->refreshAllPPLArrange();
  player->addPPLArrange(kJobWater, 20, true);  // nobody idle: no growth, water covered
  player->calcFoodWaterConsume();
  ASSERT_DOUBLE_EQ(player->state().consumption[kFood], 20 * kEatPerHead);
  player->saveLastUpdate();

  setNow(4600);
  newPlayer().resumeLastUpdate(false);
  EXPECT_EQ(player->getResource(kFood), 0.0);
  EXPECT_TRUE(player->state().starving);
  EXPECT_EQ(player->getResource(kPopulation), 20.0);
  EXPECT_EQ(player->getPPLArrange(kJobWater), 20.0);
  EXPECT_EQ(player->state().starveTimer, 0.0f);
}

TEST_F(PlayerMgrSave, ASaveWithoutTheServerMarkMeasuresTimeAwayOnTheDeviceClock) {
  playerWithAccount();
  player->addQueueObject(kQueueBuilding, 24, 10);  // 6000 s
  player->saveLastUpdate();
  // The store is edited after the save, since saving sets this mark and the time itself.
  store.mgr().setBoolForKey("save104", false);
  store.mgr().setLongForKey("time", 5000);
  deviceNow = 5000 + 3600;
  setNow(kStart + 100);  // the server clock would say something else entirely
  newPlayer().resumeLastUpdate(false);
  const auto queue = player->getQueueList();
  ASSERT_EQ(queue.size(), 1u);
  // The 3600 s away on the device clock are taken off the 6000 s of building, which leaves 2400.
  // The map key is the queue type and the item id joined by an underscore.
  EXPECT_FLOAT_EQ(queue.at("4_24").getTimeLeft(), 2400.0f);
}

// The saved time lies 5000 s ahead of the clock. A negative time away counts as none, so the queue
// keeps its 6000 s instead of growing to 11000.
TEST_F(PlayerMgrSave, AClockThatWentBackCatchesUpNothing) {
  playerWithAccount();
  player->addQueueObject(kQueueBuilding, 24, 10);
  player->saveLastUpdate();
  setNow(kStart - 5000);
  newPlayer().resumeLastUpdate(false);
  EXPECT_FLOAT_EQ(player->getQueueList().at("4_24").getTimeLeft(), 6000.0f);
}

TEST_F(PlayerMgrSave, BattleCoinsOlderThanADayAreDroppedAtLoading) {
  playerWithAccount();
  // Saving first gives the loader a valid game; the coin keys are then written by hand, because
  // their age has to be set.
  player->saveLastUpdate();
  auto& st = store.mgr();
  st.setIntegerForKey("bcoin_count", 2);
  st.setLongForKey("bcoin_t_0", kStart - 30 * 3600);
  st.setIntegerForKey("bcoin_c_0", 5);
  st.setLongForKey("bcoin_t_1", kStart - 3 * 3600);
  st.setIntegerForKey("bcoin_c_1", 2);
  newPlayer().resumeLastUpdate(false);
  const auto& coins = player->state().battleCoins;
  // The entry 30 hours old is past the 24 hour limit and goes, the one 3 hours old stays with its
  // count. The map is keyed by the time of the coins.
  ASSERT_EQ(coins.size(), 1u);
  EXPECT_EQ(coins.begin()->first, kStart - 3 * 3600);
  EXPECT_EQ(coins.begin()->second, 2);
}

// The multipliers are worked out again from the amounts: happiness 55.5 gives 1 + 0.555 for
// population, morale 12 gives 1 + 0.12 for food.
TEST_F(PlayerMgrSave, HappinessAndMoraleMultipliersFollowTheLoadedAmounts) {
  playSomeGame();
  newPlayer().resumeLastUpdate(false);
  EXPECT_DOUBLE_EQ(player->state().multiplier[kPopulation], 1.555);
  EXPECT_DOUBLE_EQ(player->state().multiplier[kFood], 1.12);
}

// Happiness and prayer are cut to whole numbers, 55.5 to 55 and 33.3 to 33, while population, food
// and water go out as floats. The entry count of 12 includes items with a count of zero; the id
// and count lists leave those out and run in parallel.
TEST_F(PlayerMgrSave, TheStatusReportCarriesResourcesJobsAndOwnedItems) {
  playSomeGame();
  rec.timeStamp = 4242;
  player->sendInfo();
  const auto& r = rec.lastStatus;
  EXPECT_EQ(r.population, 150.0f);
  EXPECT_EQ(r.water, 80.25f);
  EXPECT_EQ(r.food, 120.5f);
  EXPECT_EQ(r.happiness, 55);
  EXPECT_EQ(r.prayer, 33);
  EXPECT_EQ(r.gold, 77);
  EXPECT_EQ(r.jobs[kJobFood], 20.0f);
  EXPECT_EQ(r.jobs[kJobSoldier], 12.0f);
  EXPECT_EQ(r.itemEntries, 12);
  EXPECT_EQ(r.timeStamp, 4242u);
  EXPECT_EQ(rec.lastItemIds, (std::vector<int>{1, 4, 16, 23}));  // only items actually owned
  EXPECT_EQ(rec.lastItemCounts, (std::vector<float>{4, 9, 3, 6}));
  EXPECT_EQ(player->state().statusCountdown, 180.0f);
}

TEST_F(PlayerMgrSave, BattleResultsListEveryItemWithACount) {
  playSomeGame();
  player->sendBattleResult(77, 3, 10.0f, 2.0f);
  EXPECT_EQ(rec.count("sendBattleResult"), 1);
  EXPECT_EQ(rec.lastItemIds, (std::vector<int>{1, 4, 16, 23}));
}

// --- Damaged stores ---------------------------------------------------------------------------

struct Damage {
  const char* name;
  // Runs on the store between the save and the load, so it changes what the next player reads and
  // not the player that saved.
  std::function<void(EncryptMgr&)> apply;
};

void PrintTo(const Damage& d, std::ostream* os) {
  *os << d.name;
}

// Inherits the fixture above to start from the same played game, so each case damages a store that
// was complete.
class PlayerMgrDamagedStore : public PlayerMgrSave, public ::testing::WithParamInterface<Damage> {};

// A damaged store must still load as a playable village. The state is checked right after loading,
// and again after 5 s of online ticks and a day of catch-up, because a bad rate or limit may show
// only once time passes.
TEST_P(PlayerMgrDamagedStore, LoadsToASaneStateThatTicksAndSaves) {
  playSomeGame();
  GetParam().apply(store.mgr());
  newPlayer().resumeLastUpdate(true);

  // Reads the state afresh on each call, so the same checks serve before and after the ticks.
  const auto sane = [this] {
    const auto& s = player->state();
    for (int i = 0; i < kResourceCount; ++i) {
      // Both conditions are needed: infinity passes the comparison with zero, and a negative
      // amount passes isfinite.
      EXPECT_TRUE(std::isfinite(s.amount[i]) && s.amount[i] >= 0) << "resource " << i << " " << s.amount[i];
      EXPECT_TRUE(std::isfinite(s.limit[i])) << "limit " << i;
      EXPECT_TRUE(std::isfinite(player->getResourcePerSec(i))) << "rate " << i;
    }
    for (int j = 0; j < kJobCount; ++j) {
      EXPECT_TRUE(std::isfinite(s.jobs[j]) && s.jobs[j] >= 0) << "job " << j;
    }
    for (const auto& [id, count] : s.items) EXPECT_TRUE(std::isfinite(count) && count >= 0) << "item " << id;
    for (const auto& [key, entry] : s.queue) {
      EXPECT_TRUE(entry.getType() == kQueueTraining || entry.getType() == kQueueBuilding) << key;
      // An entry with nothing left to make has no place in the queue, so zero is refused here
      // although it is fine for items and jobs.
      EXPECT_GT(entry.getCount(), 0) << key;
      EXPECT_TRUE(std::isfinite(entry.getTimeLeft()) && entry.getTimeLeft() >= 0) << key;
    }
    EXPECT_GE(s.godLevel, 1);
    EXPECT_TRUE(std::isfinite(s.godExp) && s.godExp >= 0);
    EXPECT_TRUE(std::isfinite(s.researchTimeLeft) && s.researchTimeLeft >= 0);
    EXPECT_GE(s.adLeft, 0);
    EXPECT_LE(s.adLeft, 2);
    EXPECT_GE(s.battleCount, 0);
    // Gold has to equal its own rounding, the whole-number rule that adding and consuming keep as
    // well.
    EXPECT_EQ(s.amount[kGold], std::round(s.amount[kGold]));
  };
  sane();
  for (int i = 0; i < 50; ++i) player->update(0.1, false);
  // The flag makes this a catch-up tick, the kind a player gets after a day away.
  player->update(86400.0, true);
  sane();
  player->saveLastUpdate();
  EXPECT_TRUE(store.mgr().getBoolForKey("save", false));
}

// At namespace scope these can be used by the lambdas below without a capture.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerMgrDamagedStore,
    ::testing::Values(Damage{"OnlyTheSaveMark",
                             [](EncryptMgr& s) {
                               // The save mark is not in this list, so the loader still takes the
                               // store for a saved game. Some entries, such as r_2 and i_0, keep
                               // their values, which tests a save with gaps.
                               for (const char* key :
                                    {"time",   "accname",      "isbattle",  "save104", "r_0",     "r_1",        "r_8",
                                     "p_pa_0", "itemcount",    "techcount", "qcount",  "gpl",     "gde",        "rtid",
                                     "rttime", "battle_count", "have_rate", "ad_time", "ad_left", "bcoin_count"}) {
                                 s.setStringForKey(key, "");  // the wrong type reads as a missing key
                               }
                             }},
                      Damage{"WrongTypes",
                             [](EncryptMgr& s) {
                               s.setStringForKey("r_1", "plenty");
                               // A string of digits is still the wrong type, here and for qt_0
                               // below.
                               s.setStringForKey("itemcount", "13");
                               s.setDoubleForKey("gpl", 2.5);
                               s.setBoolForKey("i_0", true);
                               s.setStringForKey("qt_0", "4");
                               s.setIntegerForKey("accname", 5);
                             }},
                      Damage{"NegativeCounts",
                             [](EncryptMgr& s) {
                               s.setIntegerForKey("itemcount", -5);
                               s.setIntegerForKey("techcount", -1);
                               // INT_MIN has no positive counterpart in an int, so negating it
                               // would overflow.
                               s.setIntegerForKey("qcount", INT_MIN);
                               s.setIntegerForKey("bcoin_count", -9);
                               s.setDoubleForKey("r_0", -50);
                               s.setDoubleForKey("p_pa_0", -3);
                               s.setDoubleForKey("ic_0", -3);
                               s.setIntegerForKey("qc_0", -5);
                               s.setIntegerForKey("battle_count", -2);
                               s.setIntegerForKey("gpl", -7);
                               s.setIntegerForKey("ad_left", -1);
                             }},
                      Damage{"CountsOfTenToTheTwelve",
                             [](EncryptMgr& s) {
                               // This does not fit into 32 bits: cut to an int it would become
                               // -727379968, so the case covers both a huge count and one that
                               // changes sign on the way.
                               s.setLongForKey("itemcount", 1000000000000L);
                               s.setLongForKey("techcount", 1000000000000L);
                               s.setLongForKey("qcount", 1000000000000L);
                               s.setLongForKey("bcoin_count", 1000000000000L);
                             }},
                      Damage{"CountsFarBeyondTheEntries",
                             [](EncryptMgr& s) {
                               // A valid int, unlike the counts above, but a loader that looped up
                               // to it would make over two thousand million steps for a handful of
                               // entries.
                               s.setIntegerForKey("itemcount", INT_MAX);
                               s.setIntegerForKey("techcount", INT_MAX);
                               s.setIntegerForKey("qcount", INT_MAX);
                               s.setIntegerForKey("bcoin_count", INT_MAX);
                             }},
                      Damage{"NotANumber",
                             [](EncryptMgr& s) {
                               // Comparisons with NaN are false, so a plain test for values below
                               // zero would let it through.
                               for (int i = 0; i < 9; ++i) s.setDoubleForKey("r_" + std::to_string(i), kNaN);
                               s.setDoubleForKey("p_pa_1", kNaN);
                               s.setDoubleForKey("ic_0", kNaN);
                               s.setDoubleForKey("gde", kNaN);
                               s.setDoubleForKey("rttime", kNaN);
                               s.setFloatForKey("qtl_0", std::numeric_limits<float>::quiet_NaN());
                               s.setFloatForKey("qtt_0", std::numeric_limits<float>::infinity());
                             }},
                      Damage{"AbsurdValues",
                             [](EncryptMgr& s) {
                               s.setDoubleForKey("r_1", kInf);
                               s.setDoubleForKey("ic_0", 1e300);
                               // Entries are stored in id order, 1, 4, 16, 17 and so on: item 16
                               // has index 2, so item 23 has index 9.
                               s.setDoubleForKey("ic_9", 1e300);  // item 23, a building
                               s.setDoubleForKey("p_pa_0", 1e300);
                               s.setIntegerForKey("gpl", INT_MAX);
                               s.setIntegerForKey("rtid", 999);
                               s.setIntegerForKey("qt_0", 9);
                               s.setIntegerForKey("qv_1", 77);
                               s.setIntegerForKey("qc_0", INT_MAX);
                               s.setIntegerForKey("ad_left", 50);
                               // Taken as it stands, this would make the time away as long as the
                               // whole clock value.
                               s.setLongForKey("time", -1);
                               s.setLongForKey("ad_time", 99999999999L);
                             }},
                      Damage{"ATimeFarInTheFuture", [](EncryptMgr& s) { s.setLongForKey("time", 4000000000L); }}));

// The damaged-store cases above ask for sane values; this one asks for the exact content: the 12
// item entries and both technologies, with nothing made up for the missing rest.
TEST_F(PlayerMgrSave, ACountBeyondTheEntriesReadsOnlyTheEntriesThere) {
  playSomeGame();
  store.mgr().setIntegerForKey("itemcount", INT_MAX);
  store.mgr().setIntegerForKey("techcount", INT_MAX);
  newPlayer().resumeLastUpdate(false);
  EXPECT_EQ(player->getItemMap().size(), 12u);
  EXPECT_EQ(player->getTechList(), (std::vector<int>{1, 2}));
}

}  // namespace
