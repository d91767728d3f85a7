// The civilisation's rules as pure functions of plain values: rates, the job arithmetic,
// starvation, god power, the queue clock, the daily counters and the catch-up clock. PlayerMgr
// applies them to its state; table tests check them without a scene, a store or a catalogue.
//
// Owns nothing and keeps no state. Random draws are passed in by the caller (PlayerMgr takes them
// from the process-wide generator), so every function here is deterministic.
#pragma once

#include <array>
#include <cstdint>
#include <map>

namespace simulation::rules {

// Resource ids.
inline constexpr int kPopulation = 0;
inline constexpr int kFood = 1;
inline constexpr int kProduction = 2;
inline constexpr int kWater = 3;
inline constexpr int kFaith = 4;
inline constexpr int kHappiness = 5;
inline constexpr int kMorale = 6;
inline constexpr int kPrayer = 7;
inline constexpr int kGold = 8;
inline constexpr int kResourceCount = 9;

// Job arrangement ids.
inline constexpr int kJobFood = 0;
inline constexpr int kJobWater = 1;
inline constexpr int kJobProduction = 2;
inline constexpr int kJobPray = 3;
inline constexpr int kJobSoldier = 4;
inline constexpr int kJobUnemployed = 5;
inline constexpr int kJobCount = 6;

// Queue entry types.
inline constexpr int kQueueTraining = 3;
inline constexpr int kQueueBuilding = 4;

// Item groups.
inline constexpr int kGroupBuilding = 2;
inline constexpr int kGroupTroop = 3;
inline constexpr int kGroupFoodTool = 4;
inline constexpr int kGroupWaterTool = 5;
inline constexpr int kGroupProductionTool = 6;
inline constexpr int kGroupStructure = 8;

// Rate constants. They were chosen as single-precision values; the rules compute in double with
// the widened float, so 0.1 enters as 0.10000000149011612.
inline constexpr double kGrowthPerUnemployed = static_cast<double>(0.01f);
inline constexpr double kOutputPerWorker = static_cast<double>(0.1f);
inline constexpr double kOutputPerTool = static_cast<double>(0.1f);
inline constexpr double kEatPerHead = static_cast<double>(0.025f);
inline constexpr double kPrayerPerFaith = static_cast<double>(0.001f);
inline constexpr double kUpkeepPerUnit = static_cast<double>(0.05f);
inline constexpr float kTrainingSecondsPerVillager = 0.1f;

inline constexpr double kDaySeconds = 86400.0;
inline constexpr double kMaxExperience = 100000.0;

// The whole number nearest to x, halves away from zero (gold, job counts).
double nearestWhole(double x);

// Rate per second: A × M × S × G − K.
double ratePerSecond(double base, double multiplier, double boostSpeed, double guildFactor, double consumption);

// Base rate of population growth from the unemployed.
double populationBaseRate(double unemployed);

// Base rate of the resource a worker job produces: every worker yields 0.1 × the technology
// multiplier, and every tool in use (no more tools than workers) another 0.1.
double workerBaseRate(double workers, double techMultiplier, double tools);

// Food and water eaten per second by the population and the soldiers (soldiers count twice).
double foodWaterConsumption(double population, double soldiers);

// Production upkeep per second for a number of owned upkeep units.
double upkeepConsumption(double upkeepUnits);

// Faith factor of a god-power level: min(0.005 L + 0.05, 0.2), in single precision.
float faithFactor(int godLevel);

// Faith (0–100) from the share of villagers who pray; 100 with no population.
double faith(double prayers, double population, int godLevel);

// Prayer base rate from faith, falling with the god-power level.
double prayerBaseRate(double faith, int godLevel);

// Unemployed villagers: whole population minus everyone employed or in training, never below 0.
double unemployed(double population, double employedAndTraining);

// Takes an excess of employed villagers away from the jobs in the order soldier, pray,
// production, water, food; each job gives up all it has before the next is touched. Returns a
// mask of the jobs that lost villagers (bit j for job j).
unsigned removeExcessWorkers(std::array<double, kJobCount>& jobs, double excess);

// Villagers who die in one starvation batch: 0.05 % of the population, between 1 and 100.
double deadPeopleCount(double population);

// Walking villager figures for t villagers in jobs 0–3.
int villagerFigures(double workers);

// Building figures drawn for c owned units.
int buildingFigures(double count);

// Happiness gained by one second of contentment at happiness h.
double happinessGain(double happiness);

// Experience needed for the next god-power level.
double nextExperience(int godLevel);

// God-power experience after a tap. Returns the new experience; levelUp tells whether it reached
// the next level. Before the pray tutorial has started, taps stop at 0.8 of the next level.
struct ExperienceStep {
  double experience;
  bool levelUp;
};
ExperienceStep tapExperience(double experience, double next, bool prayTutorialStarted);

// Experience from prayer produced while online.
ExperienceStep onlinePrayerExperience(double experience, double next, double prayer);

// Experience from prayer produced during the offline catch-up: half the prayer, at most 0.9 of the
// next level; a level-up that was waiting is taken back to 20 seconds of prayer below the level.
double offlinePrayerExperience(double experience, double next, double prayer, double prayerBaseRate);

// Training time of villagers in the queue, and building time of n units.
float trainingSeconds(double villagers);
float buildingSeconds(double units, int buildSecondsPerUnit);

// One queue entry's clock: true when the step completes it (dt not below the time left);
// otherwise timeLeft is reduced by dt.
bool advanceQueueEntry(float& timeLeft, double dt);

// Battle coins: drops the entries received more than a day before now and returns the coins of
// those left.
long long dropOldBattleCoins(std::map<std::uint32_t, int>& coins, std::uint32_t now);

// Modulus of the battle-coin draw for s coins received in the last day: s² + 5 (capped so that it
// fits the generator's range). A draw whose remainder is 0 pays.
long long battleCoinModulus(long long coinsToday);

// Whether a day has passed since the last advertisement refill.
bool adRefillDue(std::uint32_t lastRefill, std::uint32_t now);

// Percent chance (out of 100) that a new queue entry of t seconds may be finished by an advert.
int adOfferChance(double seconds);

// Seconds away measured on two unsigned clocks; a clock that reads earlier than the save gives 0.
double secondsAway(std::uint32_t savedAt, std::uint32_t now);

// Clamp helpers for values read from the store.
double finiteNonNegative(double x);

}  // namespace simulation::rules
