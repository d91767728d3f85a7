// PlayerMgr: population, the job arrangement, starvation deaths and battle losses.
#include "simulation/PlayerMgr.h"

#include "zkextension/ZkMath.h"

#include <algorithm>
#include <cmath>

namespace simulation {

using namespace rules;

namespace {

bool validJob(int j) {
  return j >= 0 && j < kJobCount;
}

// The resource and the tool item of worker jobs 0, 1 and 2.
struct WorkerJob {
  int resource;
  int toolItem;
};
constexpr WorkerJob kWorkerJobs[3] = {{kFood, 1}, {kWater, 2}, {kProduction, 3}};

}  // namespace

double PlayerMgr::getPPLArrange(int j) const {
  return validJob(j) ? state_.jobs[j] : 0.0;
}

double PlayerMgr::getPPLArrangeLimit(int j) const {
  return validJob(j) ? state_.jobLimit[j] : 0.0;
}

double PlayerMgr::getTrainingCount() const {
  double training = 0.0;
  for (const auto& [key, entry] : state_.queue) {
    if (entry.getType() == kQueueTraining) {
      training += entry.getCount();
    }
  }
  return training;
}

void PlayerMgr::calcPPLArrange(int j) {
  auto& jobs = state_.jobs;
  switch (j) {
    case kJobUnemployed: {
      const double employed = jobs[kJobFood] + jobs[kJobWater] + jobs[kJobProduction] + jobs[kJobPray] +
                              jobs[kJobSoldier] + getTrainingCount();
      const double whole = std::floor(state_.amount[kPopulation]);
      if (employed > whole) {
        jobs[kJobUnemployed] = 0.0;
        const unsigned touched = removeExcessWorkers(jobs, employed - whole);
        // The jobs that lost villagers produce and eat less from now on, not from the next full
        // refresh.
        for (int w = kJobFood; w <= kJobProduction; ++w) {
          if ((touched & (1u << w)) != 0) {
            calcPPLArrange(w);
          }
        }
        if ((touched & (1u << kJobPray)) != 0) {
          recalcPrayer();
        }
        if ((touched & (1u << kJobSoldier)) != 0) {
          war_->armyChanged();
        }
        if (touched != 0) {
          state_.dirtyConsumption = true;
          state_.dirtyVillagers = true;
        }
      } else {
        jobs[kJobUnemployed] = whole - employed;
      }
      state_.baseRate[kPopulation] = populationBaseRate(jobs[kJobUnemployed]);
      break;
    }
    case kJobFood:
    case kJobWater:
    case kJobProduction: {
      const WorkerJob& job = kWorkerJobs[j];
      const double tech = job.resource == kFood    ? state_.techFood
                          : job.resource == kWater ? state_.techWater
                                                   : state_.techProduction;
      state_.baseRate[job.resource] = workerBaseRate(jobs[j], tech, getItem(job.toolItem));
      break;
    }
    case kJobSoldier:
      state_.dirtyConsumption = true;
      break;
    default:
      break;
  }
}

void PlayerMgr::refreshAllPPLArrange() {
  for (int j = 0; j < kJobCount; ++j) {
    calcPPLArrange(j);
  }
  state_.dirtyConsumption = true;
  state_.dirtyRateDisplay = true;
}

void PlayerMgr::recalcPrayer() {
  state_.amount[kFaith] = faith(state_.jobs[kJobPray], state_.amount[kPopulation], state_.godLevel);
  state_.baseRate[kPrayer] = prayerBaseRate(state_.amount[kFaith], state_.godLevel);
}

void PlayerMgr::calcFoodWaterConsume() {
  const double eaten = foodWaterConsumption(state_.amount[kPopulation], state_.jobs[kJobSoldier]);
  state_.consumption[kFood] = eaten;
  state_.consumption[kWater] = eaten;
  recalcPrayer();
}

bool PlayerMgr::addPPLArrange(int j, double n, bool fromUnemployed) {
  if (!validJob(j) || !(n > 0.0)) {
    return false;
  }
  auto& jobs = state_.jobs;
  if (fromUnemployed) {
    if (!(jobs[kJobUnemployed] > 0.0)) {
      return false;
    }
    if (j != kJobUnemployed) {
      n = std::min(n, jobs[kJobUnemployed]);
      jobs[kJobUnemployed] = nearestWhole(jobs[kJobUnemployed] - n);
    }
  }
  if (jobs[kJobFood] >= 300.0 || jobs[kJobWater] >= 300.0 || jobs[kJobProduction] >= 300.0 || jobs[kJobPray] >= 300.0) {
    showTutorialMsg(16);
  }
  jobs[j] = nearestWhole(jobs[j] + n);
  if (j == kJobSoldier) {
    war_->armyChanged();
    village_->refreshBattleInfo();
    if (jobs[kJobSoldier] >= 20.0) {
      showTutorialMsg(11);
    }
  } else {
    state_.dirtyVillagers = true;
    state_.dirtyConsumption = true;
    if (j == kJobPray) {
      recalcPrayer();
    }
  }
  calcPPLArrange(j);
  if (fromUnemployed) {
    calcPPLArrange(kJobUnemployed);
  }
  refreshRateDisplay();
  return true;
}

bool PlayerMgr::removePPLArrange(int j, double n, bool toUnemployed) {
  if (!validJob(j) || !(state_.jobs[j] > 0.0) || !(n > 0.0)) {
    return false;
  }
  auto& jobs = state_.jobs;
  n = std::min(n, jobs[j]);
  jobs[j] = nearestWhole(jobs[j] - n);
  if (j == kJobSoldier) {
    war_->armyChanged();
    village_->refreshBattleInfo();
  } else {
    state_.dirtyVillagers = true;
    state_.dirtyConsumption = true;
    if (j == kJobPray) {
      recalcPrayer();
    }
  }
  calcPPLArrange(j);
  if (toUnemployed && j != kJobUnemployed) {
    jobs[kJobUnemployed] = nearestWhole(jobs[kJobUnemployed] + n);
    calcPPLArrange(kJobUnemployed);
  }
  refreshRateDisplay();
  return true;
}

void PlayerMgr::deadPPL(double n) {
  if (!(n > 0.0)) {
    return;
  }
  auto& jobs = state_.jobs;
  double& population = state_.amount[kPopulation];
  const double k = std::min(n, population);
  population -= k;
  if (jobs[kJobUnemployed] >= k) {
    jobs[kJobUnemployed] -= k;
    calcPPLArrange(kJobUnemployed);
    state_.dirtyConsumption = true;
    state_.dirtyRateDisplay = true;
    return;
  }
  const double rest = k - jobs[kJobUnemployed];
  jobs[kJobUnemployed] = 0.0;
  for (int c = 0; c < rest; ++c) {
    int working[kJobSoldier + 1];
    int count = 0;
    for (int j = kJobFood; j <= kJobSoldier; ++j) {
      if (jobs[j] > 0.0) {
        working[count++] = j;
      }
    }
    if (count == 0) {
      break;
    }
    const int j = working[zkextension::ZkMath::random(count)];
    jobs[j] = std::max(0.0, jobs[j] - 1.0);
    calcPPLArrange(j);
  }
  calcPPLArrange(kJobUnemployed);
  state_.dirtyArrangements = true;
  state_.dirtyConsumption = true;
  state_.dirtyRateDisplay = true;
}

double PlayerMgr::getDeadPPLCount() const {
  return deadPeopleCount(state_.amount[kPopulation]);
}

void PlayerMgr::killSoldier(double n) {
  if (!(n > 0.0)) {
    return;
  }
  const double k = std::min(n, state_.jobs[kJobSoldier]);
  state_.amount[kPopulation] = std::max(0.0, state_.amount[kPopulation] - k);
  state_.jobs[kJobSoldier] -= k;
  calcPPLArrange(kJobSoldier);
  state_.dirtyConsumption = true;
  war_->armyChanged();
}

int PlayerMgr::getVillagerCount() const {
  const auto& jobs = state_.jobs;
  return villagerFigures(jobs[kJobFood] + jobs[kJobWater] + jobs[kJobProduction] + jobs[kJobPray]);
}

}  // namespace simulation
