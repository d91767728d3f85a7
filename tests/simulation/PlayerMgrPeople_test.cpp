// Population and the job arrangement: unemployed, the excess rule, assigning and withdrawing,
// random starvation deaths, battle losses and the villager figures.
#include "simulation/support/SimulationFixture.h"

#include "zkextension/ZkMath.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace simulation::rules;
using simtest::SimulationTest;

// Fixture for the population tests. It starts from the manager that SimulationTest provides and
// lets a test state its workers and population directly.
class PlayerMgrPeople : public SimulationTest {
protected:
  // Writes straight into the state, so no rate is recomputed and the unemployed slot keeps its old
  // value. Tests that read the unemployed call calcPPLArrange(kJobUnemployed) afterwards.
  void setJobs(std::array<double, 5> working, double population) {
    auto& s = player->mutableState();
    for (int j = 0; j < 5; ++j) s.jobs[j] = working[j];
    s.amount[kPopulation] = population;
  }
  double job(int j) const { return player->getPPLArrange(j); }
};

TEST_F(PlayerMgrPeople, UnemployedAreTheWholePopulationLessWorkersAndTrainees) {
  // The whole part of 10.7 is 10. Less 8 workers and the 1 trainee, who is counted from the queue
  // and not from a job, 1 is left, and the growth rate is that of one villager.
  setJobs({8, 0, 0, 0, 0}, 10.7);
  player->addQueueObject(kQueueTraining, kJobWater, 1);
  player->calcPPLArrange(kJobUnemployed);
  EXPECT_EQ(job(kJobUnemployed), 1.0);
  EXPECT_EQ(player->state().baseRate[kPopulation], 0.009999999776482582);
}

struct ExcessCase {
  double population;
  std::array<double, 5> expected;
};

void PrintTo(const ExcessCase& c, std::ostream* os) {
  *os << "population " << c.population;
}

class PlayerMgrPeopleExcess : public PlayerMgrPeople, public ::testing::WithParamInterface<ExcessCase> {};

// The 7 + 2 + 3 = 12 workers are held against the population. At 9 the excess of 3 comes wholly
// from the soldiers; at 6 the excess of 6 takes 3 soldiers, 2 prayers and 1 food worker; at 12
// nothing changes.
TEST_P(PlayerMgrPeopleExcess, TakesSoldiersFirstAndRecomputesTheirOutputAtOnce) {
  setJobs({7, 0, 0, 2, 3}, GetParam().population);
  // setJobs does not touch the food rate, so it is computed here for 7 workers. Where the excess
  // rule then takes a food worker, the rate must follow without another call for that job.
  player->calcPPLArrange(kJobFood);
  player->calcPPLArrange(kJobUnemployed);
  for (int j = 0; j < 5; ++j) EXPECT_EQ(job(j), GetParam().expected[j]) << "job " << j;
  EXPECT_EQ(job(kJobUnemployed), 0.0);
  EXPECT_DOUBLE_EQ(player->state().baseRate[kFood], GetParam().expected[kJobFood] * kOutputPerWorker);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerMgrPeopleExcess,
                         ::testing::Values(ExcessCase{9, {7, 0, 0, 2, 0}}, ExcessCase{6, {6, 0, 0, 0, 0}},
                                           ExcessCase{12, {7, 0, 0, 2, 3}}));

TEST_F(PlayerMgrPeople, AssigningFromTheUnemployedTakesNoMoreThanThereAre) {
  setJobs({0, 0, 0, 0, 0}, 3);
  player->calcPPLArrange(kJobUnemployed);
  // Asks for 5 with only 3 idle: the call still succeeds, but moves 3.
  EXPECT_TRUE(player->addPPLArrange(kJobFood, 5, true));
  EXPECT_EQ(job(kJobFood), 3.0);
  EXPECT_EQ(job(kJobUnemployed), 0.0);
  EXPECT_FALSE(player->addPPLArrange(kJobFood, 1, true));  // nobody left
  EXPECT_FALSE(player->addPPLArrange(kJobFood, 0, false));
  EXPECT_DOUBLE_EQ(player->state().baseRate[kFood], 3 * kOutputPerWorker);
}

TEST_F(PlayerMgrPeople, WithdrawingReturnsVillagersToTheUnemployed) {
  setJobs({5, 0, 0, 0, 0}, 5);
  player->calcPPLArrange(kJobUnemployed);
  EXPECT_TRUE(player->removePPLArrange(kJobFood, 2));
  EXPECT_EQ(job(kJobFood), 3.0);
  EXPECT_EQ(job(kJobUnemployed), 2.0);
  EXPECT_TRUE(player->removePPLArrange(kJobFood, 10));  // at most what the job has
  EXPECT_EQ(job(kJobFood), 0.0);
  EXPECT_EQ(job(kJobUnemployed), 5.0);
  EXPECT_FALSE(player->removePPLArrange(kJobFood, 1));
}

TEST_F(PlayerMgrPeople, TrainingTakesFromTheUnemployedAndArrivesWhenItsTimeIsUp) {
  playerWithAccount();
  setJobs({0, 0, 0, 0, 0}, 50);
  player->calcPPLArrange(kJobUnemployed);
  // Queueing the trainees and taking them from the unemployed are two separate calls. The entry
  // holds the 30 villagers until the training ends, and 50 - 30 = 20 stay idle.
  player->addQueueObject(kQueueTraining, kJobSoldier, 30);
  player->removePPLArrange(kJobUnemployed, 30, false);
  EXPECT_EQ(job(kJobUnemployed), 20.0);
  // The training lasts 3 s, so 1 s remains and nobody has arrived yet.
  player->updateQueueTime(2.0);
  EXPECT_EQ(job(kJobSoldier), 0.0);
  player->updateQueueTime(1.0);  // 30 × 0.1 s
  EXPECT_EQ(job(kJobSoldier), 30.0);
  // The finished entry has left the queue and its 30 villagers are now soldiers, so a fresh count
  // gives 50 - 30 = 20 again.
  player->calcPPLArrange(kJobUnemployed);
  EXPECT_EQ(job(kJobUnemployed), 20.0);  // not counted twice
  EXPECT_GE(rec.count("armyChanged"), 1);
  EXPECT_GE(rec.count("refreshBattleInfo"), 1);
}

TEST_F(PlayerMgrPeople, PrayersChangeFaithAndPrayerAtOnce) {
  setJobs({0, 0, 0, 0, 0}, 100);
  player->calcPPLArrange(kJobUnemployed);
  player->addPPLArrange(kJobPray, 1, true);
  // One prayer among 100 villagers at level 1 gives 100 × 0.01 / 0.055, about 18.18 faith. The
  // prayer rate is derived from that faith, so both have to change within the one addPPLArrange
  // call.
  const double expectedFaith = faith(1, 100, 1);
  EXPECT_EQ(player->getResource(kFaith), expectedFaith);
  EXPECT_EQ(player->state().baseRate[kPrayer], prayerBaseRate(expectedFaith, 1));
}

TEST_F(PlayerMgrPeople, StarvationKillsTheUnemployedFirst) {
  setJobs({4, 0, 0, 0, 0}, 10);
  player->calcPPLArrange(kJobUnemployed);
  // 10 - 4 = 6 villagers are idle, enough for all 3 deaths, so no worker is touched.
  player->deadPPL(3);
  EXPECT_EQ(player->getResource(kPopulation), 7.0);
  EXPECT_EQ(job(kJobUnemployed), 3.0);
  EXPECT_EQ(job(kJobFood), 4.0);
}

TEST_F(PlayerMgrPeople, ThenTakesRandomWorkersOneByOneForEveryWholeOrPartDeath) {
  setJobs({3, 0, 3, 0, 3}, 10);
  player->calcPPLArrange(kJobUnemployed);
  ASSERT_EQ(job(kJobUnemployed), 1.0);
  player->deadPPL(2.5);  // 1 unemployed, then c = 0 and c = 1 are below 1.5: two more
  // The population falls by the exact 2.5 while jobs lose whole villagers: one idle and two
  // workers. The 7 workers left equal the whole part of 7.5.
  EXPECT_EQ(player->getResource(kPopulation), 7.5);
  EXPECT_EQ(job(kJobUnemployed), 0.0);
  EXPECT_EQ(job(kJobFood) + job(kJobProduction) + job(kJobSoldier), 7.0);
  EXPECT_EQ(job(kJobWater), 0.0);
  EXPECT_EQ(job(kJobPray), 0.0);
}

TEST_F(PlayerMgrPeople, RandomDeathsFollowTheProcessGenerator) {
  // The same draws give the same victims; over many draws every working job is hit.
  std::array<int, 5> hits{};
  for (int round = 0; round < 50; ++round) {
    // 20 workers in a population of 20 leave nobody idle, so the single death must hit a worker.
    setJobs({5, 5, 5, 0, 5}, 20);
    player->calcPPLArrange(kJobUnemployed);
    // Seeded after the setup and right before the death, so the round number alone decides the
    // draw.
    zkextension::ZkMath::seed(round);
    player->deadPPL(1);
    // The comparison binds before the outer choice: a job scores 1 when it fell below its starting
    // count. Prayers start at 0 and would score only by going negative.
    for (int j = 0; j < 5; ++j) hits[j] += job(j) < (j == kJobPray ? 0 : 5) ? 1 : 0;
  }
  EXPECT_EQ(hits[kJobPray], 0);
  for (int j : {kJobFood, kJobWater, kJobProduction, kJobSoldier}) EXPECT_GT(hits[j], 0) << j;
  // One victim per round, so the hits of the four staffed jobs add up to the 50 rounds.
  EXPECT_EQ(hits[0] + hits[1] + hits[2] + hits[4], 50);

  setJobs({5, 5, 5, 0, 5}, 20);
  zkextension::ZkMath::seed(7);
  player->deadPPL(1);
  const auto first = player->state().jobs;
  setJobs({5, 5, 5, 0, 5}, 20);
  // Same starting state and same seed as before, so the second death must pick the same job.
  zkextension::ZkMath::seed(7);
  player->deadPPL(1);
  EXPECT_EQ(player->state().jobs, first);
}

TEST_F(PlayerMgrPeople, SoldiersLostInBattleLeaveThePopulation) {
  setJobs({0, 0, 0, 0, 3}, 10);
  // Only 3 soldiers exist, so 3 die and the population falls by 3, not by the 5 asked for.
  player->killSoldier(5);
  EXPECT_EQ(job(kJobSoldier), 0.0);
  EXPECT_EQ(player->getResource(kPopulation), 7.0);
  // Soldiers count double in food and water consumption, so their loss makes the stored figure
  // stale.
  EXPECT_TRUE(player->state().dirtyConsumption);
}

TEST_F(PlayerMgrPeople, ToolsAddOutputForAsManyWorkersAsThereAreTools) {
  setJobs({10, 0, 0, 0, 0}, 10);
  player->addItem(1, 4, false);  // food tools
  EXPECT_DOUBLE_EQ(player->state().baseRate[kFood], 10 * kOutputPerWorker + 4 * kOutputPerTool);
  // There are now 24 tools for 10 workers, and only 10 of them count: 1.0 from the workers plus
  // 1.0 from tools.
  player->addItem(1, 20, false);
  EXPECT_DOUBLE_EQ(player->state().baseRate[kFood], 10 * kOutputPerWorker + 10 * kOutputPerTool);
}

TEST_F(PlayerMgrPeople, VillagerFiguresCountWorkersOfTheFirstFourJobs) {
  // 20 + 20 + 10 + 9 = 59 workers. The 500 soldiers are left out; counting them would put the
  // result in a higher band.
  setJobs({20, 20, 10, 9, 500}, 600);
  EXPECT_EQ(player->getVillagerCount(), 14);  // 59 workers
}

}  // namespace
