/*
 * Divides the population among the jobs and derives production, prayer, growth and consumption
 * from that division. When more villagers are employed than exist, the excess is taken from the
 * jobs and the rates of those jobs are recomputed at once; otherwise the remainder becomes the
 * unemployed. Food, water and village figures that must follow are marked with dirty flags in the
 * state, for the caller to act on.
 */
#include "simulation/PeopleRules.h"

#include <algorithm>
#include <cmath>

namespace simulation::people_rules {

using namespace rules;

namespace {

// The resource and the tool item of worker jobs 0, 1 and 2.
struct WorkerJob {
  int resource;
  int toolItem;
};
// Indexed directly by job number, so the rows must stay in job order.
constexpr WorkerJob kWorkerJobs[3] = {{kFood, 1}, {kWater, 2}, {kProduction, 3}};

double owned(const PlayerState& state, int item) {
  const auto it = state.items.find(item);
  return it == state.items.end() ? 0.0 : it->second;
}

}  // namespace

bool validJob(int j) {
  return j >= 0 && j < kJobCount;
}

double trainingCount(const PlayerState& state) {
  double training = 0.0;
  for (const auto& [key, entry] : state.queue) {
    if (entry.getType() == kQueueTraining) {
      training += entry.getCount();
    }
  }
  return training;
}

int villagerFigures(const PlayerState& state) {
  const auto& jobs = state.jobs;
  return rules::villagerFigures(jobs[kJobFood] + jobs[kJobWater] + jobs[kJobProduction] + jobs[kJobPray]);
}

double deadCount(const PlayerState& state) {
  return deadPeopleCount(state.amount[kPopulation]);
}

// The job is not checked here: it must be 0, 1 or 2, or the table is read out of bounds.
void workerRate(PlayerState& state, int job) {
  const WorkerJob& worker = kWorkerJobs[job];
  const double tech = worker.resource == kFood    ? state.techFood
                      : worker.resource == kWater ? state.techWater
                                                  : state.techProduction;
  state.baseRate[worker.resource] = workerBaseRate(state.jobs[job], tech, owned(state, worker.toolItem));
}

unsigned arrangeUnemployed(PlayerState& state) {
  auto& jobs = state.jobs;
  const double employed = jobs[kJobFood] + jobs[kJobWater] + jobs[kJobProduction] + jobs[kJobPray] + jobs[kJobSoldier] +
                          trainingCount(state);
  // Only whole villagers count: with a population of 10.7, 8 employed leave 2 unemployed, while 12
  // employed are an excess of 2.
  const double whole = std::floor(state.amount[kPopulation]);
  unsigned touched = 0;
  if (employed > whole) {
    jobs[kJobUnemployed] = 0.0;
    touched = removeExcessWorkers(jobs, employed - whole);
    // The jobs that lost villagers produce and eat less from now on, not from the next full
    // refresh.
    for (int w = kJobFood; w <= kJobProduction; ++w) {
      if ((touched & (1u << w)) != 0) {
        workerRate(state, w);
      }
    }
    if ((touched & (1u << kJobPray)) != 0) {
      recalcPrayer(state);
    }
    if (touched != 0) {
      state.dirtyConsumption = true;
      state.dirtyVillagers = true;
    }
  } else {
    jobs[kJobUnemployed] = whole - employed;
  }
  state.baseRate[kPopulation] = populationBaseRate(jobs[kJobUnemployed]);
  return touched;
}

void recalcPrayer(PlayerState& state) {
  state.amount[kFaith] = faith(state.jobs[kJobPray], state.amount[kPopulation], state.godLevel);
  state.baseRate[kPrayer] = prayerBaseRate(state.amount[kFaith], state.godLevel);
}

void foodWaterConsumption(PlayerState& state) {
  const double eaten = rules::foodWaterConsumption(state.amount[kPopulation], state.jobs[kJobSoldier]);
  state.consumption[kFood] = eaten;
  state.consumption[kWater] = eaten;
  // Faith depends on the population as well, so it is refreshed along with what is eaten.
  recalcPrayer(state);
}

void killSoldiers(PlayerState& state, double n) {
  // The negated test also turns away NaN, which would otherwise spread into the population and the
  // soldiers.
  if (!(n > 0.0)) {
    return;
  }
  // Soldiers are part of the population, so both fall by the same k: losing 50 with only 30
  // soldiers takes 30 from each.
  const double k = std::min(n, state.jobs[kJobSoldier]);
  state.amount[kPopulation] = std::max(0.0, state.amount[kPopulation] - k);
  state.jobs[kJobSoldier] -= k;
  state.dirtyConsumption = true;
}

}  // namespace simulation::people_rules
