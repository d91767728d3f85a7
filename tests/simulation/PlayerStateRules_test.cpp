// The population rules on a bare state: which jobs the excess rule took villagers from (PlayerMgr
// tells the war layer by that mask when soldiers went) and that what those jobs yield and pray
// follows at once. Also the god-power level-up on a bare state, at its cap.
#include "simulation/GodPowerRules.h"
#include "simulation/PeopleRules.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using namespace simulation::rules;
using simulation::PlayerState;

struct ExcessCase {
  std::array<double, 5> jobs;  // food, water, production, pray, soldier
  double population;
  unsigned touched;
  std::array<double, 5> left;
};

TEST(PeopleRules, TheExcessRuleNamesTheJobsItTookFromAndTheirOutputFollows) {
  const std::vector<ExcessCase> cases = {
      {{4, 0, 0, 2, 3}, 9.5, 0u, {4, 0, 0, 2, 3}},                                         // none over
      {{4, 0, 0, 2, 3}, 7, 1u << kJobSoldier, {4, 0, 0, 2, 1}},                            // soldiers first
      {{4, 0, 0, 2, 3}, 3, (1u << kJobSoldier) | (1u << kJobPray) | 1u, {3, 0, 0, 0, 0}},  // then pray, food
      {{0, 5, 4, 0, 0}, 6, (1u << kJobProduction), {0, 5, 1, 0, 0}},
  };
  for (const ExcessCase& c : cases) {
    PlayerState s;
    for (int j = 0; j < 5; ++j) s.jobs[j] = c.jobs[j];
    s.amount[kPopulation] = c.population;
    s.baseRate[kFood] = s.baseRate[kProduction] = 99;  // stale until recomputed
    s.baseRate[kPrayer] = 99;
    const unsigned touched = simulation::people_rules::arrangeUnemployed(s);
    EXPECT_EQ(touched, c.touched) << "population " << c.population;
    for (int j = 0; j < 5; ++j) EXPECT_EQ(s.jobs[j], c.left[j]) << "population " << c.population << ", job " << j;
    EXPECT_EQ(s.dirtyVillagers, c.touched != 0) << "population " << c.population;
    if ((c.touched & 1u) != 0) {
      EXPECT_DOUBLE_EQ(s.baseRate[kFood], c.left[kJobFood] * kOutputPerWorker);
    }
    if ((c.touched & (1u << kJobProduction)) != 0) {
      EXPECT_DOUBLE_EQ(s.baseRate[kProduction], c.left[kJobProduction] * kOutputPerWorker);
    }
    if ((c.touched & (1u << kJobPray)) != 0) {
      EXPECT_EQ(s.baseRate[kPrayer], prayerBaseRate(faith(c.left[kJobPray], c.population, 1), 1));
    } else {
      EXPECT_EQ(s.baseRate[kPrayer], 99) << "population " << c.population;
    }
    EXPECT_EQ(s.jobs[kJobUnemployed], c.touched != 0 ? 0.0 : std::floor(c.population) - 9);
  }
}

TEST(GodPowerRules, ALevelUpFillsTheStoresAndStopsAtTheCap) {
  PlayerState s;
  s.limit[kFood] = 500;
  s.godExp = 70;
  simulation::god_power_rules::levelUp(s);
  EXPECT_EQ(s.godLevel, 2);
  EXPECT_EQ(s.godExp, 0.0);
  EXPECT_EQ(s.godNextExp, nextExperience(2));
  EXPECT_EQ(s.amount[kFood], 500.0);
  EXPECT_EQ(s.amount[kWater], s.limit[kWater]);
  EXPECT_EQ(s.amount[kProduction], s.limit[kProduction]);
  EXPECT_EQ(s.amount[kPopulation], 0.0);  // only the three stores

  s.godLevel = simulation::god_power_rules::kMaxLevel;  // as a damaged save may give
  simulation::god_power_rules::levelUp(s);
  EXPECT_EQ(s.godLevel, simulation::god_power_rules::kMaxLevel);
  EXPECT_TRUE(std::isfinite(s.godNextExp));
}

}  // namespace
