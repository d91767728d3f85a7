// Resources, rates and the tick of PlayerMgr: limits, gold, starvation, boosts, happiness and the
// tick's clocks.
#include "simulation/ShortageRules.h"
#include "simulation/support/SimulationFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace simulation::rules;
namespace shortage_rules = simulation::shortage_rules;
using simtest::SimulationTest;

class PlayerMgrResources : public SimulationTest {};

// The stored amount and the returned gain are expected separately because they need not agree: 250
// of 200 plus 50 ends at 200, a drop of 50, yet addResource returns 1.
struct AddCase {
  double amount;
  double limit;
  double add;
  double expectedAmount;
  double expectedAdded;
};

// GoogleTest finds this overload through argument-dependent lookup and uses it in failure
// messages; without it the struct would be printed as raw bytes.
void PrintTo(const AddCase& c, std::ostream* os) {
  *os << c.amount << " of " << c.limit << " plus " << c.add;
}

class PlayerMgrAddResource : public SimulationTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(PlayerMgrAddResource, ClampsAtTheLimit) {
  const auto& c = GetParam();
  auto& s = player->mutableState();
  // Amount and limit are written straight into the state because one case has to start above its
  // limit.
  s.amount[kFood] = c.amount;
  s.limit[kFood] = c.limit;
  EXPECT_EQ(player->addResource(kFood, c.add), c.expectedAdded);
  EXPECT_EQ(player->getResource(kFood), c.expectedAmount);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerMgrAddResource,
                         ::testing::Values(AddCase{180, 200, 50, 200, 20},  // only up to the limit
                                           AddCase{250, 200, 50, 200, 1},   // stored above: pulled to the limit
                                           AddCase{0, 200, 5, 5, 5}, AddCase{200, 200, 5, 200, 0}));

// Gold starts at 20, so consuming 2.4 leaves 17.6, stored as 18. The returned gain is not rounded:
// adding 0.5 returns 0.5 although the stored gold rises by 1.
TEST_F(PlayerMgrResources, GoldIsAlwaysWholeAndAddingItSavesAtOnce) {
  playerWithAccount();
  player->consumeResource(kGold, 2.4);
  EXPECT_EQ(player->getResource(kGold), 18.0);  // 17.6 to the nearest whole number
  EXPECT_EQ(player->addResource(kGold, 0.5), 0.5);
  EXPECT_EQ(player->getResource(kGold), 19.0);  // 18.5 rounds away from zero
  // No save is called here, so finding 19 in the store shows that addResource wrote it; the
  // default of -1 cannot pass for a saved amount.
  EXPECT_EQ(store.mgr().getDoubleForKey("r_8", -1), 19.0);
  // Gold has no limit of its own.
  EXPECT_EQ(player->addResource(kGold, 500), 500.0);
  EXPECT_EQ(player->getResource(kGold), 519.0);
}

// A multiplier is 1 + amount / 100. Morale drives food, water and production (30 gives 1.3),
// happiness drives population (40 gives 1.4). Consuming 100 of the remaining 30 stops at 0, which
// brings the multiplier back to 1.0.
TEST_F(PlayerMgrResources, ConsumingNeverGoesBelowZeroAndKeepsMultipliersInStep) {
  auto& s = player->mutableState();
  s.amount[kMorale] = 50;
  player->consumeResource(kMorale, 20);
  EXPECT_EQ(player->getResource(kMorale), 30.0);
  EXPECT_DOUBLE_EQ(s.multiplier[kFood], 1.3);
  EXPECT_DOUBLE_EQ(s.multiplier[kWater], 1.3);
  EXPECT_DOUBLE_EQ(s.multiplier[kProduction], 1.3);
  player->consumeResource(kMorale, 100);
  EXPECT_EQ(player->getResource(kMorale), 0.0);
  EXPECT_DOUBLE_EQ(s.multiplier[kFood], 1.0);
  player->addResource(kHappiness, 40);
  EXPECT_DOUBLE_EQ(s.multiplier[kPopulation], 1.4);
}

// With an account, ten seconds at a rate of 1 would have produced food; without one the tick
// leaves the amount at 0.
TEST_F(PlayerMgrResources, NothingTicksWithoutAnAccount) {
  auto& s = player->mutableState();
  s.baseRate[kFood] = 1.0;
  player->update(10.0, false);
  EXPECT_EQ(player->getResource(kFood), 0.0);
}

// 100 villagers, none working, nothing to eat or drink.
class PlayerMgrStarvation : public SimulationTest {
protected:
  // The amounts are set directly, so the jobs have to be refreshed for the new population first
  // and the food and water consumption worked out after that.
  void SetUp() override {
    playerWithAccount();
    auto& s = player->mutableState();
    s.amount[kPopulation] = 100;
    s.amount[kFood] = 0;
    s.amount[kWater] = 0;
    player->refreshAllPPLArrange();
    player->calcFoodWaterConsume();
  }
};

// The shortage time is carried from tick to tick: 0.6 s is too short for a death, 1.2 s pays for
// one batch and leaves 0.2 s on the timer.
TEST_F(PlayerMgrStarvation, DeathsComeOncePerSecondOfShortageAcrossTicks) {
  player->update(0.6, false);
  EXPECT_EQ(player->getResource(kPopulation), 100.0);
  EXPECT_FLOAT_EQ(player->state().starveTimer, 0.6f);
  EXPECT_TRUE(player->state().starving);

  player->update(0.6, false);
  EXPECT_EQ(player->getResource(kPopulation), 99.0);  // one batch: 100 × 0.0005 raised to 1
  EXPECT_NEAR(player->state().starveTimer, 0.2f, 1e-6);
}

// The first deaths of a shortage are told once, with what is missing; a new shortage tells again.
TEST_F(PlayerMgrStarvation, TheFirstDeathsOfAShortageAreToldOnce) {
  auto& s = player->mutableState();
  s.amount[kWater] = 100000;  // only food is short (and water lasts)
  // Fifteen seconds of shortage bring many batches of deaths, yet one alert is expected.
  for (int i = 0; i < 30; ++i) player->update(0.5, false);
  EXPECT_LT(player->getResource(kPopulation), 100.0);
  EXPECT_EQ(rec.alerts, std::vector<std::string>{shortage_rules::dyingText(kFood)});
  s.amount[kFood] = 500;
  // This tick has to see the food: it is what ends the first shortage, so that the next one counts
  // as new and is told again.
  player->update(0.1, false);
  s.amount[kFood] = 0;
  for (int i = 0; i < 4; ++i) player->update(0.5, false);
  EXPECT_EQ(rec.alerts.size(), 2u);
}

// Food about to run out is warned of once, 30 s ahead, and again only after it recovered.
TEST_F(PlayerMgrStarvation, FoodAboutToRunOutIsWarnedOfOnce) {
  auto& s = player->mutableState();
  s.amount[kWater] = 10000;
  s.amount[kFood] = 200;  // 100 villagers eat 2.5 a second: 80 s of food
  player->update(0.1, false);
  EXPECT_TRUE(rec.alerts.empty());
  s.amount[kFood] = 70;  // 28 s left
  // One second eats about 2.5 of the 70, so all ten ticks stay inside the 30 s warning range and a
  // repeated warning would show up here.
  for (int i = 0; i < 10; ++i) player->update(0.1, false);
  EXPECT_EQ(rec.alerts, std::vector<std::string>{shortage_rules::warningText(kFood)});
  EXPECT_TRUE(rec.withdrawn.empty()) << "not while the danger lasts";
  s.amount[kFood] = 1000;
  player->update(0.1, false);
  // Recovered: the warning, no longer true, is taken back (the bubble or the queue drop it).
  EXPECT_EQ(rec.withdrawn, std::vector<std::string>{shortage_rules::warningText(kFood)});
  player->update(0.1, false);
  EXPECT_EQ(rec.withdrawn.size(), 1u) << "taken back once";
  s.amount[kFood] = 50;
  player->update(0.1, false);
  EXPECT_EQ(rec.alerts.size(), 2u);
  // The catch-up of the time away warns of nothing.
  s.amount[kFood] = 1000;
  // Recovering first makes a new warning possible again; the silence after the next tick is then
  // due to the catch-up flag alone.
  player->update(0.1, false);
  s.amount[kFood] = 50;
  player->update(0.1, true);
  EXPECT_EQ(rec.alerts.size(), 2u);
}

// One batch is the most a single tick takes, however long it is: 5 s of shortage cost one villager
// and 1 s of the timer, and the other 4 s stay on it.
TEST_F(PlayerMgrStarvation, ALongTickKillsOneBatchOnly) {
  player->update(5.0, false);
  EXPECT_EQ(player->getResource(kPopulation), 99.0);
  EXPECT_FLOAT_EQ(player->state().starveTimer, 4.0f);
}

TEST_F(PlayerMgrStarvation, EndsWhenFoodAndWaterCoverTheTick) {
  player->update(0.6, false);
  auto& s = player->mutableState();
  s.amount[kFood] = 100;
  s.amount[kWater] = 100;
  // A tick of 0.1 s needs about 0.25 food, far less than the 100 in store. The 0.6 s already
  // counted are dropped, not kept for the next shortage.
  player->update(0.1, false);
  EXPECT_FALSE(player->state().starving);
  EXPECT_EQ(player->state().starveTimer, 0.0f);
}

// At 0.1 s no batch is due yet, but the rate already shows the coming deaths: 100 × 0.0005 = 0.05,
// raised to 1, reads as -1 a second.
TEST_F(PlayerMgrStarvation, WaterShortageStopsGrowthAndShowsDeathsAsTheRate) {
  auto& s = player->mutableState();
  s.amount[kFood] = 100;  // food is there, water is not
  player->update(0.1, false);
  EXPECT_EQ(player->getResource(kPopulation), 100.0);  // no growth without water
  EXPECT_TRUE(player->state().starving);
  EXPECT_LT(player->getResourcePerSec(kPopulation), 0.0);
  EXPECT_EQ(player->getResourcePerSec(kPopulation), -1.0);
  EXPECT_GE(rec.count("refreshSpeed"), 1);
}

TEST_F(PlayerMgrStarvation, HappinessFallsHalfAPointASecondWhileStarving) {
  auto& s = player->mutableState();
  s.amount[kHappiness] = 10;
  for (int i = 0; i < 10; ++i) player->update(0.1, false);
  EXPECT_NEAR(player->getResource(kHappiness), 9.5, 1e-9);
}

// The boost doubles the rate for 10 s, but the tick lasts 12 s and is not split: 12 × 1 × 2 = 24,
// where an exact split would give 22. The next second yields the plain 1.
TEST_F(PlayerMgrResources, ABoostEndingInsideATickBoostsTheWholeTick) {
  playerWithAccount();
  auto& s = player->mutableState();
  s.baseRate[kFood] = 1.0;
  s.limit[kFood] = 1000;
  player->boostSpeed(kFood, 10, 2);
  player->update(12.0, false);
  EXPECT_DOUBLE_EQ(player->getResource(kFood), 24.0);
  EXPECT_EQ(player->getBoostSpeed(kFood), 1.0);
  EXPECT_EQ(player->getBoostTimeLeft(kFood), 0.0);
  player->update(1.0, false);
  EXPECT_DOUBLE_EQ(player->getResource(kFood), 25.0);
}

TEST_F(PlayerMgrResources, TheClanFactorScalesTheThreeProducedResources) {
  auto& s = player->mutableState();
  s.baseRate[kFood] = 2.0;
  s.baseRate[kWater] = 2.0;
  s.baseRate[kPrayer] = 2.0;
  player->setGuildEffect(1.5);
  EXPECT_DOUBLE_EQ(player->getResourcePerSec(kFood), 3.0);
  EXPECT_DOUBLE_EQ(player->getResourcePerSec(kWater), 3.0);
  EXPECT_DOUBLE_EQ(player->getResourcePerSec(kPrayer), 2.0);
}

// The odd constant is 0.1f widened to double, hence the exact comparison. The rise does not scale
// with the tick: 2.5 s give 0.1, not 0.25.
TEST_F(PlayerMgrResources, HappinessRisesOncePerTickWhileThereIsRoom) {
  playerWithAccount();
  auto& s = player->mutableState();
  s.amount[kFood] = 100;
  s.amount[kWater] = 100;
  player->update(2.5, false);  // two and a half seconds: one rise per tick
  EXPECT_EQ(player->getResource(kHappiness), 0.10000000149011612);
  EXPECT_DOUBLE_EQ(s.multiplier[kPopulation], 1.0 + 0.10000000149011612 / 100.0);
  s.amount[kPopulation] = s.limit[kPopulation];
  const double before = player->getResource(kHappiness);
  player->update(1.0, false);
  EXPECT_EQ(player->getResource(kHappiness), before);  // a full village does not get happier
}

TEST_F(PlayerMgrResources, DirtyFlagsAreHandledByTheNextTick) {
  playerWithAccount();
  rec.calls.clear();
  player->addResource(kFood, 5);
  EXPECT_EQ(rec.count("updateResource"), 0);
  player->update(0.1, false);
  EXPECT_EQ(rec.count("updateResource"), 1);
}

TEST_F(PlayerMgrResources, TheMinuteSavesSavesNamesAndStartsAWaitingBattle) {
  playerWithAccount();
  rec.onlineBattleWaiting = true;
  // The mark is cleared so that finding it set again at the end proves a new save.
  store.mgr().setBoolForKey("save", false);
  player->update(30.0, false);
  EXPECT_EQ(rec.count("saveAllName"), 0);
  player->update(30.0, false);
  EXPECT_EQ(rec.count("saveAllName"), 1);
  EXPECT_EQ(rec.count("runOnlineBattle"), 1);
  EXPECT_EQ(rec.tabAttention.back(), 4);
  player->update(0.1, false);  // the save runs at the next tick's flag handling
  EXPECT_TRUE(store.mgr().getBoolForKey("save", false));
  // The save resets the timer before this tick's 0.1 s is added, otherwise the timer would read 0.
  EXPECT_FLOAT_EQ(player->state().minuteTimer, 0.1f);  // restarted by the save
}

// The logo holds back the battle alone; the names are still saved at the same minute.
TEST_F(PlayerMgrResources, NoOnlineBattleWhileTheLogoShows) {
  playerWithAccount();
  rec.onlineBattleWaiting = true;
  rec.logoShowing = true;
  player->update(60.0, false);
  EXPECT_EQ(rec.count("runOnlineBattle"), 0);
  EXPECT_EQ(rec.count("saveAllName"), 1);
}

// The ticks add up to 179, 180 and 600 s, so each report is seen to come on its boundary, and its
// countdown restarts from the full interval.
TEST_F(PlayerMgrResources, StatusEveryThreeMinutesRankingEveryTen) {
  playerWithAccount();
  player->update(179.0, false);
  EXPECT_EQ(rec.count("sendPlayerStatus"), 0);
  player->update(1.0, false);
  EXPECT_EQ(rec.count("sendPlayerStatus"), 1);
  EXPECT_EQ(player->state().statusCountdown, 180.0f);
  player->update(420.0, false);
  EXPECT_EQ(rec.count("requestRanking"), 1);
  EXPECT_EQ(player->state().rankingCountdown, 600.0f);
}

TEST_F(PlayerMgrResources, ATapYieldsTheBaseAndTheTechnologyBonus) {
  playerWithAccount();
  EXPECT_EQ(player->addTapResource(kFood), 1.0);
  player->setTech(1, false);
  player->setTech(2, true);  // tap +2
  EXPECT_EQ(player->addTapResource(kFood), 3.0);
  EXPECT_EQ(player->getResource(kFood), 4.0);
}

}  // namespace
