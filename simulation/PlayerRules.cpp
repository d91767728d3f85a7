/*
 * Turns plain numbers into the rates, figures, experience and timers the game runs on. The
 * base-rate and consumption functions give the terms that ratePerSecond combines. Most results are
 * returned, but removeExcessWorkers, advanceQueueEntry and dropOldBattleCoins also change the
 * argument they take by reference. Limits are applied here, so callers receive values already
 * capped.
 */
#include "simulation/PlayerRules.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace simulation::rules {

double nearestWhole(double x) {
  return std::round(x);
}

double ratePerSecond(double base, double multiplier, double boostSpeed, double guildFactor, double consumption) {
  return base * multiplier * boostSpeed * guildFactor - consumption;
}

double populationBaseRate(double unemployedCount) {
  return unemployedCount * kGrowthPerUnemployed;
}

// The technology multiplier acts on the workers' share only. With 100 workers, multiplier 1.5 and
// 40 tools the result is about 15 + 4 = 19; with 300 tools only 100 would count.
double workerBaseRate(double workers, double techMultiplier, double tools) {
  return workers * kOutputPerWorker * techMultiplier + std::min(tools, workers) * kOutputPerTool;
}

double foodWaterConsumption(double population, double soldiers) {
  return (population + soldiers) * kEatPerHead;
}

double upkeepConsumption(double upkeepUnits) {
  return upkeepUnits * kUpkeepPerUnit;
}

// The cap of 0.2 is reached at level 30.
float faithFactor(int godLevel) {
  return static_cast<float>(std::min(0.005 * static_cast<double>(godLevel) + 0.05, 0.2));
}

// The factor is the share of the population that must pray for full faith. With 1000 people, 50
// praying and level 10 (factor 0.1), faith is 100 × 50 / 1000 / 0.1 = 50. The zero check keeps the
// division defined.
double faith(double prayers, double population, int godLevel) {
  if (population == 0.0) {
    return 100.0;
  }
  const float share = static_cast<float>(100.0 * prayers / population / static_cast<double>(faithFactor(godLevel)));
  return std::min(100.0, static_cast<double>(share));
}

double prayerBaseRate(double faithValue, int godLevel) {
  const double level = static_cast<double>(godLevel);
  // The falloff is 1 at level 0 and one half at level 50.
  const float falloff = static_cast<float>(1.0 - level / (level + 50.0));
  return faithValue * kPrayerPerFaith * static_cast<double>(falloff);
}

double unemployed(double population, double employedAndTraining) {
  // A villager still growing cannot be idle: population 10.9 with 8 employed leaves 2.
  return std::max(0.0, std::floor(population) - employedAndTraining);
}

// An excess of 30 with 10 soldiers, 5 praying and 40 in production takes 10, 5 and 15, and returns
// bits 4, 3 and 2, which is 28. A zero, negative or NaN excess changes nothing.
unsigned removeExcessWorkers(std::array<double, kJobCount>& jobs, double excess) {
  static constexpr int kOrder[] = {kJobSoldier, kJobPray, kJobProduction, kJobWater, kJobFood};
  unsigned touched = 0;
  for (int job : kOrder) {
    if (!(excess > 0.0)) {
      break;
    }
    const double taken = std::min(excess, jobs[job]);
    if (taken > 0.0) {
      jobs[job] -= taken;
      excess -= taken;
      touched |= 1u << job;
    }
  }
  return touched;
}

// The lower bound holds up to a population of 2000 and the upper from 200000. It is 1 even for an
// empty village, so the caller must keep the population from going below 0.
double deadPeopleCount(double population) {
  return std::clamp(population * 0.0005, 1.0, 100.0);
}

// The pieces meet at 10, 20 and 40 figures, so the count never jumps at a threshold; 60 villagers
// give 10 + 50 / 10 = 15.
int villagerFigures(double t) {
  double figures;
  if (t < 10.0) {
    figures = t;
  } else if (t < 110.0) {
    figures = 10.0 + (t - 10.0) / 10.0;
  } else if (t < 4110.0) {
    figures = 20.0 + (t - 110.0) / 200.0;
  } else {
    figures = 40.0;
  }
  return figures > 0.0 ? static_cast<int>(figures) : 0;
}

// Same shape with a steeper second piece: 60 units give 20 figures, 1110 give 35.
int buildingFigures(double c) {
  double figures;
  if (c < 10.0) {
    figures = c;
  } else if (c < 110.0) {
    figures = 10.0 + (c - 10.0) / 5.0;
  } else if (c < 4110.0) {
    figures = 30.0 + (c - 110.0) / 200.0;
  } else {
    figures = 50.0;
  }
  return figures > 0.0 ? static_cast<int>(figures) : 0;
}

double happinessGain(double h) {
  if (h >= 90.0) return 0.001;
  if (h >= 80.0) return 0.005;
  if (h >= 70.0) return 0.01;
  if (h >= 60.0) return 0.05;
  if (h >= 50.0) return 0.08;
  return static_cast<double>(0.1f);
}

// Level 1 needs 70, the default godNextExp. Level 17 needs 98310, and from level 18 the cap
// applies.
double nextExperience(int godLevel) {
  const double level = static_cast<double>(godLevel);
  const double needed = 20.0 * level * level * level + 50.0;
  return needed < kMaxExperience ? needed : kMaxExperience;
}

// Experience already at next returns levelUp false, so a level-up is reported only by the step
// that reaches it.
ExperienceStep tapExperience(double experience, double next, bool prayTutorialStarted) {
  if (!(experience < next)) {
    return {experience, false};
  }
  experience += 1.0;
  if (!prayTutorialStarted) {
    experience = std::min(experience, 0.8 * next);
  }
  return {experience, experience >= next};
}

ExperienceStep onlinePrayerExperience(double experience, double next, double prayer) {
  if (!(experience < next)) {
    return {experience, false};
  }
  experience += prayer;
  return {experience, experience >= next};
}

// With next at 70 the cap is 63: experience 60 plus 10 prayer would be 65 and stops at 63. Values
// between the cap and next are left alone.
double offlinePrayerExperience(double experience, double next, double prayer, double prayerRate) {
  if (experience >= next) {
    return next - 20.0 * prayerRate;
  }
  const double cap = 0.9 * next;
  if (experience < cap) {
    experience = std::min(experience + prayer / 2.0, cap);
  }
  return experience;
}

float trainingSeconds(double villagers) {
  return static_cast<float>(villagers) * kTrainingSecondsPerVillager;
}

float buildingSeconds(double units, int buildSecondsPerUnit) {
  return static_cast<float>(units * static_cast<double>(buildSecondsPerUnit));
}

// On completion timeLeft keeps its value, so dt 5 against 3 left returns true with the 2 spare
// seconds still computable.
bool advanceQueueEntry(float& timeLeft, double dt) {
  if (dt < static_cast<double>(timeLeft)) {
    timeLeft = static_cast<float>(static_cast<double>(timeLeft) - dt);
    return false;
  }
  return true;
}

long long dropOldBattleCoins(std::map<std::uint32_t, int>& coins, std::uint32_t now) {
  long long sum = 0;
  for (auto it = coins.begin(); it != coins.end();) {
    // Subtracting as doubles avoids unsigned wrap, so a receipt time later than now gives a
    // negative age and is kept. An entry exactly one day old is kept too.
    if (static_cast<double>(now) - static_cast<double>(it->first) > kDaySeconds) {
      it = coins.erase(it);
    } else {
      sum += it->second;
      ++it;
    }
  }
  return sum;
}

long long battleCoinModulus(long long coinsToday) {
  // lrand48 draws lie in [0, 2^31); a larger modulus would never pay, so cap it there.
  constexpr long long kCap = static_cast<long long>(INT_MAX);
  // 46340 is the largest whole number whose square fits in an int, so s × s cannot overflow. No
  // coins give modulus 5, 10 coins give 105.
  const long long s = std::min(std::llabs(coinsToday), 46340LL);
  return std::min(s * s + 5, kCap);
}

bool adRefillDue(std::uint32_t lastRefill, std::uint32_t now) {
  // Widened before adding, so a late 32-bit time cannot wrap around.
  return static_cast<long long>(lastRefill) + 86400LL < static_cast<long long>(now);
}

int adOfferChance(double seconds) {
  return seconds >= 60.0 ? 10 : 5;
}

double secondsAway(std::uint32_t savedAt, std::uint32_t now) {
  return now > savedAt ? static_cast<double>(now - savedAt) : 0.0;
}

double finiteNonNegative(double x) {
  return std::isfinite(x) && x > 0.0 ? x : 0.0;
}

}  // namespace simulation::rules
