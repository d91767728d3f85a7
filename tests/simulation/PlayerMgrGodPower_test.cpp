// God power and the counters with their own clocks: experience from taps and prayer, the
// level-up, battle coins, advertisement offers, rating and the battle marks.
#include "simulation/support/SimulationFixture.h"

#include "zkextension/ZkMath.h"

#include <gtest/gtest.h>

namespace {

using namespace simulation::rules;
using simtest::SimulationTest;

// The fixture's rec counts the calls made to the screens by name, and mutableState() lets a test
// place a counter just short of its threshold.
class PlayerMgrGodPower : public SimulationTest {};

TEST_F(PlayerMgrGodPower, TapsAreHeldBelowTheLevelUntilThePrayTutorialStarted) {
  playerWithAccount();
  // A tap adds 1 point, so 69.5 would become 70.5 and pass the 70 needed. Before the tutorial has
  // started, the value is pulled back instead.
  player->mutableState().godExp = 69.5;
  player->addTapResource(kFood);
  EXPECT_EQ(player->getGodPowerExp(), 56.0);  // 0.8 × 70
  EXPECT_EQ(rec.count("showGodPower"), 0);

  loadTutorialRows();
  player->mutableState().currentResearch = 1;
  ASSERT_TRUE(tutorial->checkOneTutorial(18, false));
  player->mutableState().godExp = 69.5;
  player->addTapResource(kFood);
  EXPECT_EQ(player->getGodPowerExp(), 70.5);
  EXPECT_EQ(rec.count("showGodPower"), 1);
  player->addTapResource(kFood);  // the level-up is pending: no more experience, no second request
  EXPECT_EQ(player->getGodPowerExp(), 70.5);
  EXPECT_EQ(rec.count("showGodPower"), 1);
}

TEST_F(PlayerMgrGodPower, PrayerOnlineFillsExperienceAndAsksForTheLevelUpOnce) {
  playerWithAccount();
  auto& s = player->mutableState();
  // At 10 prayer a second, six seconds give 60 and the seventh reaches the threshold of 70. The
  // eighth adds nothing, because a level-up is already pending.
  s.baseRate[kPrayer] = 10;
  player->update(6.0, false);
  EXPECT_EQ(player->getGodPowerExp(), 60.0);
  EXPECT_EQ(rec.count("showGodPower"), 0);
  player->update(1.0, false);
  EXPECT_EQ(player->getGodPowerExp(), 70.0);
  EXPECT_EQ(rec.count("showGodPower"), 1);
  player->update(1.0, false);
  EXPECT_EQ(player->getGodPowerExp(), 70.0);
  EXPECT_EQ(rec.count("showGodPower"), 1);
}

TEST_F(PlayerMgrGodPower, TheLevelUpFillsStoresAndFinishesAllBuilding) {
  playerWithAccount();
  player->addQueueObject(kQueueBuilding, 7, 4);
  player->researchTech(4);
  auto& s = player->mutableState();
  s.godExp = 75;
  s.amount[kPopulation] = 50;
  player->refreshAllPPLArrange();
  player->godPowerLvUpCallback();
  EXPECT_EQ(player->getGodPowerLv(), 2);
  EXPECT_EQ(player->getGodPowerExp(), 0.0);
  EXPECT_EQ(player->getGodPowerNextExp(), 210.0);
  EXPECT_EQ(player->getResource(kFood), player->getResourceLimit(kFood));
  EXPECT_EQ(player->getResource(kWater), player->getResourceLimit(kWater));
  EXPECT_EQ(player->getResource(kProduction), player->getResourceLimit(kProduction));
  EXPECT_EQ(player->getItem(7), 4.0);
  EXPECT_TRUE(player->haveTech(4));
  EXPECT_EQ(rec.count("godPowerLevelUp"), 1);
  EXPECT_EQ(rec.lastCoins, 2);
  EXPECT_EQ(player->state().baseRate[kPrayer], prayerBaseRate(player->getResource(kFaith), 2));
  EXPECT_EQ(rec.godLevelsFollowed, std::vector<int>{2});  // the hair level follows
}

TEST_F(PlayerMgrGodPower, CoinsBurstAtMostTwenty) {
  player->mutableState().godLevel = 30;
  player->godPowerLvUpCallback();
  EXPECT_EQ(rec.lastCoins, 20);
}

TEST_F(PlayerMgrGodPower, OfflinePrayerGivesHalfUpToNineTenthsWithoutALevelUp) {
  playerWithAccount();
  auto& s = player->mutableState();
  s.godLevel = 2;
  // Recomputes the experience needed for the level set by hand, which is 210 at level 2. Without
  // it the cap below would use a stale threshold.
  player->calcGodPowerExp();
  s.godExp = 100;
  s.limit[kPrayer] = 100000;
  s.baseRate[kPrayer] = 3;
  player->update(100.0, true);  // 300 prayer
  // Half of 300 added to 100 would be 250, but offline gains stop at 0.9 × 210 = 189. Staying
  // below the threshold is also why no level-up is requested.
  EXPECT_DOUBLE_EQ(player->getGodPowerExp(), 189.0);
  EXPECT_EQ(rec.count("showGodPower"), 0);
}

TEST_F(PlayerMgrGodPower, BattleCoinsOfTheLastDayLowerTheChance) {
  playerWithAccount();
  setNow(kStart - 25 * 3600);
  player->addBattleCoin(50);  // 25 hours ago: will be dropped
  setNow(kStart - 3600);
  player->addBattleCoin(2);
  setNow(kStart);
  player->addBattleCoin(1);
  // Each call reports its own amount, while bcoin_count holds the number of entries, still
  // counting the old one.
  EXPECT_EQ(rec.boughtCounts, (std::vector<double>{50, 2, 1}));
  EXPECT_EQ(store.mgr().getIntegerForKey("bcoin_count", 0), 3);

  // The fixed seed makes the draws repeatable. The standard deviation is about 30 payouts, so the
  // bounds lie nearly five of them from the mean.
  zkextension::ZkMath::seed(99);
  int paid = 0;
  // The check itself drops entries older than a day. Were the 50 still counted, the chance would
  // be one in 53² + 5 = 2814, or about 5 payouts instead of 1000.
  for (int i = 0; i < 14000; ++i) paid += player->canAddBattleCoin() ? 1 : 0;
  EXPECT_EQ(player->state().battleCoins.size(), 2u);  // the old entry is gone
  // s = 3: one in 3² + 5 = 14, so about 1000 of 14000.
  EXPECT_GT(paid, 850);
  EXPECT_LT(paid, 1150);
}

TEST_F(PlayerMgrGodPower, AdvertOffersRefillAfterADayAndNeverGoBelowZero) {
  playerWithAccount();
  // No offers are left yet, and a click must not take the count to -1.
  player->clickAd();
  EXPECT_EQ(player->getAdLeft(), 0);
  player->refillAdCount();
  EXPECT_EQ(player->getAdLeft(), 2);
  EXPECT_EQ(store.mgr().getLongForKey("ad_time", 0), kStart);
  player->clickAd();
  player->clickAd();
  player->clickAd();
  EXPECT_EQ(player->getAdLeft(), 0);
  EXPECT_EQ(store.mgr().getIntegerForKey("ad_left", -1), 0);

  // Exactly 86400 s after the refill is still too early. The refill needs more than a day, so one
  // second later it happens.
  setNow(kStart + 86400);
  player->update(0.1, true);
  EXPECT_EQ(player->getAdLeft(), 0);  // not a full day yet
  setNow(kStart + 86401);
  player->update(0.1, true);
  EXPECT_EQ(player->getAdLeft(), 2);
}

TEST_F(PlayerMgrGodPower, RatingIsOfferedAfterFiveBattlesUntilRated) {
  playerWithAccount();
  for (int i = 0; i < 4; ++i) player->addBattleCount();
  EXPECT_FALSE(player->canRate());
  player->addBattleCount();
  EXPECT_TRUE(player->canRate());
  player->setHaveRate();
  EXPECT_FALSE(player->canRate());
  EXPECT_TRUE(store.mgr().getBoolForKey("have_rate", false));
}

TEST_F(PlayerMgrGodPower, TheFirstBattleEndedWhenRatingIsAllowedAsksOnce) {
  playerWithAccount();
  for (int i = 0; i < 4; ++i) {
    player->addBattleCount();
    player->startBattle();
    player->finishBattle();
  }
  EXPECT_EQ(rec.count("askRateApp"), 0);  // four battles: not yet
  player->addBattleCount();
  player->startBattle();
  player->finishBattle();
  EXPECT_EQ(rec.count("askRateApp"), 1);
  player->addBattleCount();
  player->startBattle();
  player->finishBattle();
  EXPECT_EQ(rec.count("askRateApp"), 1);  // once while the game runs
}

TEST_F(PlayerMgrGodPower, APlayerWhoRatedIsNeverAsked) {
  playerWithAccount();
  for (int i = 0; i < 6; ++i) player->addBattleCount();
  player->setHaveRate();
  player->finishBattle();
  EXPECT_EQ(rec.count("askRateApp"), 0);
}

TEST_F(PlayerMgrGodPower, BattleMarksAreSavedAndTheVisibleWarScreenRefreshed) {
  playerWithAccount();
  player->startBattle();
  EXPECT_TRUE(player->isInBattle());
  EXPECT_TRUE(store.mgr().getBoolForKey("isbattle", false));
  player->finishBattle();
  // The fallback is the opposite of the expected value, so false proves that the mark was written
  // and not merely absent.
  EXPECT_FALSE(store.mgr().getBoolForKey("isbattle", true));
  EXPECT_EQ(rec.count("updateTroopDetail"), 0);
  rec.warScreenVisible = true;
  player->finishBattle();
  EXPECT_EQ(rec.count("updateTroopDetail"), 1);
}

// The first three fields are the answers the war listener gives; runs is the expected outcome.
struct OnlineBattleCase {
  bool waiting, ready, allowed, runs;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the case when a check
// fails, so it must stay in the namespace of the struct.
void PrintTo(const OnlineBattleCase& c, std::ostream* os) {
  *os << "waiting " << c.waiting << " ready " << c.ready << " allowed " << c.allowed;
}

class PlayerMgrOnlineBattle : public SimulationTest, public ::testing::WithParamInterface<OnlineBattleCase> {};

TEST_P(PlayerMgrOnlineBattle, RunsOnlyWhenWaitingReadyAndAllowed) {
  struct War : simulation::WarListener {
    OnlineBattleCase c;
    bool haveOnlineBattle() override { return c.waiting; }
    bool isBattleReady() override { return c.ready; }
    bool canBattle() override { return c.allowed; }
  } war;
  war.c = GetParam();
  player->setWar(&war);
  player->runOnlineBattle();
  EXPECT_EQ(rec.count("runOnlineBattle"), GetParam().runs ? 1 : 0);
  EXPECT_EQ(!rec.tabAttention.empty(), GetParam().runs);
  // The listener is a local object and player belongs to the fixture, so the pointer is cleared
  // before it can dangle.
  player->setWar(nullptr);
}

// One case meets all three conditions, and each of the others turns off exactly one, so a dropped
// check fails its own case.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerMgrOnlineBattle,
                         ::testing::Values(OnlineBattleCase{true, true, true, true},
                                           OnlineBattleCase{false, true, true, false},
                                           OnlineBattleCase{true, false, true, false},
                                           OnlineBattleCase{true, true, false, false}));

}  // namespace
