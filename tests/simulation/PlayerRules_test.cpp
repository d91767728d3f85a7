/*
 * Checks the numeric rules of the simulation one function at a time, with plain numbers in and
 * plain numbers out, so a failure points at a single formula. Rules with many bands take their
 * inputs from tables of CountCase or ExcessCase rows, and gtest runs one TEST_P body per row.
 * EXPECT_EQ on doubles demands the exact value, which matters where single precision is part of
 * the rule; EXPECT_DOUBLE_EQ allows a few units in the last place. The rules for excess workers,
 * queue entries and battle coins also change their argument, so those tests check both the result
 * and what is left behind.
 */
#include "simulation/PlayerRules.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace {

using namespace simulation::rules;

// Each literal is a float such as 0.01f widened to double. The comparison is exact, so redefining
// a constant as the double 0.01 would fail here, although the difference only shows from about the
// tenth decimal.
TEST(PlayerRulesConstants, AreTheWidenedSinglePrecisionValues) {
  EXPECT_EQ(kGrowthPerUnemployed, 0.009999999776482582);
  EXPECT_EQ(kOutputPerWorker, 0.10000000149011612);
  EXPECT_EQ(kEatPerHead, 0.02500000037252903);
  EXPECT_EQ(kPrayerPerFaith, 0.0010000000474974513);
  EXPECT_EQ(kUpkeepPerUnit, 0.05000000074505806);
}

TEST(PlayerRulesRate, MultipliesBaseByEveryFactorThenSubtractsConsumption) {
  EXPECT_DOUBLE_EQ(ratePerSecond(2.0, 1.5, 2.0, 1.1, 0.5), 2.0 * 1.5 * 2.0 * 1.1 - 0.5);
  // With a base of zero the factors have nothing to scale, yet consumption still counts, so a rate
  // may be negative: 0 − 0.5 = −0.5.
  EXPECT_DOUBLE_EQ(ratePerSecond(0.0, 1.5, 2.0, 1.1, 0.5), -0.5);
}

TEST(PlayerRulesNearestWhole, RoundsHalvesAwayFromZero) {
  EXPECT_EQ(nearestWhole(17.6), 18.0);
  EXPECT_EQ(nearestWhole(17.5), 18.0);
  EXPECT_EQ(nearestWhole(17.4), 17.0);
  // The negative half tells this rounding from floor(x + 0.5), which would turn −2.5 into −2.
  EXPECT_EQ(nearestWhole(-2.5), -3.0);
}

TEST(PlayerRulesWorkers, ToolsCountOnlyUpToTheWorkers) {
  // 10 workers, technology +20 %, 4 tools: 10 × 0.1 × 1.2 + 4 × 0.1.
  EXPECT_DOUBLE_EQ(workerBaseRate(10, 1.2, 4), 10 * kOutputPerWorker * 1.2 + 4 * kOutputPerTool);
  // More tools than workers: only as many tools as workers are used.
  EXPECT_DOUBLE_EQ(workerBaseRate(3, 1.0, 50), 3 * kOutputPerWorker + 3 * kOutputPerTool);
  // Tools alone yield nothing: the 50 are cut to the worker count, which is 0.
  EXPECT_EQ(workerBaseRate(0, 1.0, 50), 0.0);
}

TEST(PlayerRulesPopulation, UnemployedUseTheWholePopulation) {
  // Population 10.7 with 8 employed and 1 in training: 10 − 9 = 1 unemployed, base rate 0.01.
  const double idle = unemployed(10.7, 8 + 1);
  EXPECT_EQ(idle, 1.0);
  EXPECT_EQ(populationBaseRate(idle), 0.009999999776482582);
  // More people employed than alive gives 0, not −4, so growth can't turn negative through this
  // path.
  EXPECT_EQ(unemployed(5.0, 9.0), 0.0);
}

TEST(PlayerRulesConsumption, SoldiersEatTwiceAndUpkeepIsPerUnit) {
  // The second count is added on top of the first: 100 + 20 = 120 heads at 0.025 each, about 3 per
  // second.
  EXPECT_DOUBLE_EQ(foodWaterConsumption(100, 20), 120 * kEatPerHead);
  EXPECT_DOUBLE_EQ(upkeepConsumption(10), 10 * 0.05000000074505806);
}

// One row for the excess rule. Slots 0 to 4 are food, water, production, pray and soldiers, the
// jobs that count as employed; the sixth slot stays out of that sum.
struct ExcessCase {
  std::array<double, kJobCount> jobs;
  double population;
  std::array<double, kJobCount> expected;
};

// gtest finds this overload through the namespace of the type and uses it to describe the row in a
// failure; without it the row would be printed as raw bytes.
void PrintTo(const ExcessCase& c, std::ostream* os) {
  *os << "population " << c.population;
}

class PlayerRulesExcess : public ::testing::TestWithParam<ExcessCase> {};

TEST_P(PlayerRulesExcess, TakesSoldiersThenPrayThenProductionThenWaterThenFood) {
  // A copy, because GetParam() returns a const reference and the rule takes villagers out of the
  // array in place.
  auto c = GetParam();
  const double employed = c.jobs[0] + c.jobs[1] + c.jobs[2] + c.jobs[3] + c.jobs[4];
  // The excess is measured against whole villagers: with 5 employed and a population of 4.9 it is
  // 5 − 4 = 1, and one soldier goes.
  removeExcessWorkers(c.jobs, employed - std::floor(c.population));
  for (int j = 0; j < kJobCount; ++j) {
    EXPECT_EQ(c.jobs[j], c.expected[j]) << "job " << j;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerRulesExcess,
                         ::testing::Values(
                             // soldiers 3, pray 2, food 7 against population 9: soldiers give up all 3, nothing more.
                             ExcessCase{{7, 0, 0, 2, 3, 0}, 9, {7, 0, 0, 2, 0, 0}},
                             // the same against population 6: soldiers 0, pray 0, food 6.
                             ExcessCase{{7, 0, 0, 2, 3, 0}, 6, {6, 0, 0, 0, 0, 0}},
                             // production before water before food.
                             ExcessCase{{5, 5, 5, 0, 0, 0}, 7, {5, 2, 0, 0, 0, 0}},
                             // fractional population counts its whole part.
                             ExcessCase{{4, 0, 0, 0, 1, 0}, 4.9, {4, 0, 0, 0, 0, 0}}));

// Of the 3 to remove, pray gives 2 and production 1. Soldiers come first in the order but have
// none to give, so their bit stays clear, and food keeps its 7.
TEST(PlayerRulesExcess, ReportsWhichJobsLostVillagers) {
  std::array<double, kJobCount> jobs{7, 0, 1, 2, 0, 0};
  const unsigned touched = removeExcessWorkers(jobs, 3);
  EXPECT_EQ(touched, (1u << kJobPray) | (1u << kJobProduction));
  EXPECT_EQ(removeExcessWorkers(jobs, 0), 0u);
}

// The share of prayers in percent is divided by the level's factor and held at 100. 50 in 100
// would give 50 / 0.055, about 909, hence the cap; an empty village gets 100 instead of a division
// by zero.
TEST(PlayerRulesFaith, ShareOfPrayersOverTheFaithFactor) {
  EXPECT_EQ(faithFactor(1), static_cast<float>(0.055));
  EXPECT_EQ(faithFactor(30), 0.2f);  // capped
  // 1 prayer in 100 at level 1: 100 × 0.01 / 0.055 in single precision.
  EXPECT_EQ(faith(1, 100, 1), static_cast<double>(static_cast<float>(1.0 / static_cast<double>(0.055f))));
  EXPECT_EQ(faith(50, 100, 1), 100.0);  // capped at 100
  EXPECT_EQ(faith(0, 0, 1), 100.0);     // no population
}

// The three levels fit a factor of 50 / (50 + level): 1 at level 0, one half at level 50. The
// factor is rounded to single precision before it is multiplied, which the last check copies.
TEST(PlayerRulesPrayer, FallsWithTheGodPowerLevel) {
  EXPECT_DOUBLE_EQ(prayerBaseRate(100, 0), 100 * kPrayerPerFaith);
  EXPECT_DOUBLE_EQ(prayerBaseRate(100, 50), 100 * kPrayerPerFaith * 0.5);
  EXPECT_DOUBLE_EQ(prayerBaseRate(100, 1),
                   100 * kPrayerPerFaith * static_cast<double>(static_cast<float>(50.0 / 51.0)));
}

// An input and its exact result, shared by the table suites below.
struct CountCase {
  double in;
  double expected;
};

void PrintTo(const CountCase& c, std::ostream* os) {
  *os << c.in << " -> " << c.expected;
}

class PlayerRulesDeadCount : public ::testing::TestWithParam<CountCase> {};
TEST_P(PlayerRulesDeadCount, IsAShareOfThePopulationBetweenOneAndAHundred) {
  EXPECT_EQ(deadPeopleCount(GetParam().in), GetParam().expected);
}
// The rows fit population / 2000: 4000 gives 2 and 100000 gives 50. 400000 would give 200 and is
// held at 100, while an empty village still shows 1.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerRulesDeadCount,
                         ::testing::Values(CountCase{0, 1}, CountCase{1000, 1}, CountCase{100000, 50},
                                           CountCase{400000, 100}, CountCase{4000, 2}));

class PlayerRulesVillagerFigures : public ::testing::TestWithParam<CountCase> {};
TEST_P(PlayerRulesVillagerFigures, FollowTheBands) {
  EXPECT_EQ(villagerFigures(GetParam().in), GetParam().expected);
}
// The rows fit one figure per villager up to 10, one more per ten up to 110, then one more per
// 200, rounded down: 59 gives 10 + 4 = 14 and 4109 gives 20 + 19 = 39. 5000 would give 44 and
// stops at 40.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerRulesVillagerFigures,
                         ::testing::Values(CountCase{0, 0}, CountCase{9, 9}, CountCase{10, 10}, CountCase{59, 14},
                                           CountCase{109, 19}, CountCase{110, 20}, CountCase{2110, 30},
                                           CountCase{4109, 39}, CountCase{5000, 40}));

class PlayerRulesBuildingFigures : public ::testing::TestWithParam<CountCase> {};
TEST_P(PlayerRulesBuildingFigures, FollowTheBands) {
  EXPECT_EQ(buildingFigures(GetParam().in), GetParam().expected);
}
// Here the middle band adds one figure per five: 109 gives 10 + 19 = 29. Past 110 it is again one
// per 200, so 310 gives 30 + 1. A negative count draws nothing.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerRulesBuildingFigures,
                         ::testing::Values(CountCase{0, 0}, CountCase{-3, 0}, CountCase{3, 3}, CountCase{60, 20},
                                           CountCase{109, 29}, CountCase{310, 31}, CountCase{4110, 50}));

class PlayerRulesHappiness : public ::testing::TestWithParam<CountCase> {};
TEST_P(PlayerRulesHappiness, RisesSlowerTheHappierTheVillage) {
  EXPECT_EQ(happinessGain(GetParam().in), GetParam().expected);
}
// The lower edge belongs to the happier band: 90 still gains 0.001 and 89.9 already 0.005. The
// largest gain is a widened float, the others are plain doubles.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerRulesHappiness,
                         ::testing::Values(CountCase{95, 0.001}, CountCase{90, 0.001}, CountCase{89.9, 0.005},
                                           CountCase{75, 0.01}, CountCase{60, 0.05}, CountCase{50, 0.08},
                                           CountCase{49.99, 0.10000000149011612}, CountCase{0, 0.10000000149011612}));

class PlayerRulesNextExperience : public ::testing::TestWithParam<CountCase> {};
TEST_P(PlayerRulesNextExperience, IsTwentyCubedPlusFiftyUpToTheCap) {
  EXPECT_EQ(nextExperience(static_cast<int>(GetParam().in)), GetParam().expected);
}
// Level 17 gives 20 × 4913 + 50 = 98310, the last value under the cap; level 18 would give 116690.
// A level of a million, whose cube times 20 exceeds even 64 bits, must still land on the cap.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerRulesNextExperience,
                         ::testing::Values(CountCase{1, 70}, CountCase{2, 210}, CountCase{10, 20050},
                                           CountCase{17, 98310}, CountCase{18, 100000}, CountCase{1000000, 100000}));

TEST(PlayerRulesTapExperience, HeldAtFourFifthsBeforeThePrayTutorial) {
  // Level 1, experience 69.5: a tap reaches 70.5 ≥ 70 and asks for the level-up.
  auto step = tapExperience(69.5, 70, true);
  EXPECT_EQ(step.experience, 70.5);
  EXPECT_TRUE(step.levelUp);
  // Before the pray tutorial the same tap stops at 0.8 × 70 = 56.
  step = tapExperience(69.5, 70, false);
  EXPECT_EQ(step.experience, 56.0);
  EXPECT_FALSE(step.levelUp);
  // A level-up already waiting: nothing more.
  step = tapExperience(70, 70, true);
  EXPECT_EQ(step.experience, 70.0);
  EXPECT_FALSE(step.levelUp);
}

// The gain isn't trimmed at the threshold: 60 + 15 stays 75 of 70. Once past it, further prayer is
// dropped and no second level-up is requested.
TEST(PlayerRulesPrayerExperience, OnlineAddsAllAndAsksForTheLevelUpOnce) {
  auto step = onlinePrayerExperience(60, 70, 15);
  EXPECT_EQ(step.experience, 75.0);
  EXPECT_TRUE(step.levelUp);
  step = onlinePrayerExperience(75, 70, 15);
  EXPECT_EQ(step.experience, 75.0);
  EXPECT_FALSE(step.levelUp);
}

TEST(PlayerRulesPrayerExperience, OfflineAddsHalfUpToNineTenthsAndNeverLevelsUp) {
  // Experience 100 of 210 with 300 prayer: 100 + 150 capped at 189.
  EXPECT_DOUBLE_EQ(offlinePrayerExperience(100, 210, 300, 0.1), 189.0);
  // Half of 20 is 10, well below the cap of 189, so all of it is added.
  EXPECT_DOUBLE_EQ(offlinePrayerExperience(100, 210, 20, 0.1), 110.0);
  // Already between 0.9 and the level: unchanged.
  EXPECT_DOUBLE_EQ(offlinePrayerExperience(200, 210, 300, 0.1), 200.0);
  // A level-up that was waiting is taken back to 20 seconds of prayer below the level.
  EXPECT_DOUBLE_EQ(offlinePrayerExperience(215, 210, 300, 0.5), 200.0);
}

TEST(PlayerRulesQueue, TimesAreSinglePrecision) {
  EXPECT_EQ(trainingSeconds(30), 30.0f * 0.1f);
  EXPECT_EQ(buildingSeconds(5, 30), 150.0f);
}

// The time left is reduced through the reference: 150 − 100 leaves 50, and a step of exactly 50
// then completes the entry. An entry with no time left completes even on a step of zero.
TEST(PlayerRulesQueue, AnEntryCompletesWhenTheStepIsNotBelowItsTimeLeft) {
  float left = 150.0f;
  EXPECT_FALSE(advanceQueueEntry(left, 100.0));
  EXPECT_EQ(left, 50.0f);
  EXPECT_TRUE(advanceQueueEntry(left, 50.0));
  float none = 0.0f;
  EXPECT_TRUE(advanceQueueEntry(none, 0.0));
}

TEST(PlayerRulesBattleCoins, DropsEntriesOlderThanADayAndSumsTheRest) {
  const std::uint32_t now = 200000;
  // The first entry is 90000 s old and is erased from the map; the last is exactly 86400 s old and
  // still counts.
  std::map<std::uint32_t, int> coins{{now - 25 * 3600, 4}, {now - 3600, 2}, {now - 60, 1}, {now - 86400, 7}};
  EXPECT_EQ(dropOldBattleCoins(coins, now), 2 + 1 + 7);
  EXPECT_EQ(coins.size(), 3u);
  EXPECT_EQ(coins.count(now - 25 * 3600), 0u);
}

TEST(PlayerRulesBattleCoins, ChanceIsOneInSquarePlusFive) {
  EXPECT_EQ(battleCoinModulus(0), 5);
  EXPECT_EQ(battleCoinModulus(3), 14);
  // 2^40 squared doesn't fit in 64 bits, so the result has to be limited before it can overflow;
  // it must stay within the int range.
  EXPECT_LE(battleCoinModulus(1LL << 40), static_cast<long long>(std::numeric_limits<int>::max()));
}

TEST(PlayerRulesAds, RefillIsDueOnlyAfterAFullDay) {
  EXPECT_FALSE(adRefillDue(1000, 1000 + 86400));
  EXPECT_TRUE(adRefillDue(1000, 1000 + 86401));
  // In unsigned arithmetic 100 − 4000000000 wraps to 294967396, which would look like far more
  // than a day.
  EXPECT_FALSE(adRefillDue(4000000000u, 100));  // a clock that went back
  EXPECT_EQ(adOfferChance(45), 5);
  EXPECT_EQ(adOfferChance(60), 10);
}

// A clock set back counts as no time away. Plain 32-bit subtraction would turn −3600 into
// 4294963696 seconds, some 136 years of catch-up.
TEST(PlayerRulesCatchUp, TimeAwayNeverWrapsAround) {
  EXPECT_EQ(secondsAway(1000, 4600), 3600.0);
  EXPECT_EQ(secondsAway(4600, 1000), 0.0);
}

// NaN fails every ordered comparison, so a check for x < 0 alone would let it through. Infinity
// becomes 0 as well, not some large limit.
TEST(PlayerRulesStoreValues, NonFiniteAndNegativeBecomeZero) {
  EXPECT_EQ(finiteNonNegative(std::nan("")), 0.0);
  EXPECT_EQ(finiteNonNegative(-4.0), 0.0);
  EXPECT_EQ(finiteNonNegative(std::numeric_limits<double>::infinity()), 0.0);
  EXPECT_EQ(finiteNonNegative(2.5), 2.5);
}

}  // namespace
