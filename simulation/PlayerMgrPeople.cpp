// PlayerMgr: population, the job arrangement, starvation deaths and battle losses.
#include "simulation/PlayerMgr.h"

#include "simulation/PeopleRules.h"
#include "zkextension/ZkMath.h"

#include <algorithm>
#include <cmath>

namespace simulation {

using namespace rules;

using people_rules::validJob;

double PlayerMgr::getPPLArrange(int j) const {
  return validJob(j) ? state_.jobs[j] : 0.0;
}

double PlayerMgr::getPPLArrangeLimit(int j) const {
  return validJob(j) ? state_.jobLimit[j] : 0.0;
}

double PlayerMgr::getTrainingCount() const {
  return people_rules::trainingCount(state_);
}

void PlayerMgr::calcPPLArrange(int j) {
  switch (j) {
    case kJobUnemployed:
      // The result is a set of bits indexed by job; the war listener is told only when the
      // soldiers' bit is set.
      if ((people_rules::arrangeUnemployed(state_) & (1u << kJobSoldier)) != 0) {
        war_->armyChanged();
      }
      break;
    case kJobFood:
    case kJobWater:
    case kJobProduction:
      people_rules::workerRate(state_, j);
      break;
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

void PlayerMgr::calcFoodWaterConsume() {
  people_rules::foodWaterConsumption(state_);
}

bool PlayerMgr::addPPLArrange(int j, double n, bool fromUnemployed) {
  // Written as a negated comparison so that NaN is refused along with zero and negative counts.
  if (!validJob(j) || !(n > 0.0)) {
    return false;
  }
  auto& jobs = state_.jobs;
  if (fromUnemployed) {
    if (!(jobs[kJobUnemployed] > 0.0)) {
      return false;
    }
    if (j != kJobUnemployed) {
      // At most the unemployed at hand are moved: asking for 8 with 5 unemployed moves 5, and the
      // same reduced n is added to the job below.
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
    // Soldiers skip this branch, but their consumption is still marked for recalculation by
    // calcPPLArrange below.
    state_.dirtyVillagers = true;
    state_.dirtyConsumption = true;
    if (j == kJobPray) {
      people_rules::recalcPrayer(state_);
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
  // Limited to those in the job, and the same n goes back to the unemployed below. Removing 10
  // from a job of 3 frees 3, so nobody is invented.
  n = std::min(n, jobs[j]);
  jobs[j] = nearestWhole(jobs[j] - n);
  if (j == kJobSoldier) {
    war_->armyChanged();
    village_->refreshBattleInfo();
  } else {
    state_.dirtyVillagers = true;
    state_.dirtyConsumption = true;
    if (j == kJobPray) {
      people_rules::recalcPrayer(state_);
    }
  }
  calcPPLArrange(j);
  // Moving the unemployed to the unemployed would undo the removal, so that case only removes.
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
  // The unemployed die first. If they cover all the deaths, no working job is touched and the
  // method ends here.
  if (jobs[kJobUnemployed] >= k) {
    jobs[kJobUnemployed] -= k;
    calcPPLArrange(kJobUnemployed);
    state_.dirtyConsumption = true;
    state_.dirtyRateDisplay = true;
    return;
  }
  // The rest fall on the working jobs one at a time: with 12 deaths and 5 unemployed, 7 rounds
  // follow. A fractional rest rounds up, so 2.5 takes 3 rounds.
  const double rest = k - jobs[kJobUnemployed];
  jobs[kJobUnemployed] = 0.0;
  for (int c = 0; c < rest; ++c) {
    int working[kJobSoldier + 1];
    int count = 0;
    // The list is rebuilt each round because the last death may have emptied a job. The draw is
    // between jobs, not people, so a job of 100 and a job of 1 are equally likely to lose someone.
    for (int j = kJobFood; j <= kJobSoldier; ++j) {
      if (jobs[j] > 0.0) {
        working[count++] = j;
      }
    }
    if (count == 0) {
      // Nobody is left in any working job, so the remaining rounds have no one to take.
      break;
    }
    const int j = working[zkextension::ZkMath::random(count)];
    // A job holding less than one person ends at 0 instead of going negative.
    jobs[j] = std::max(0.0, jobs[j] - 1.0);
    calcPPLArrange(j);
  }
  calcPPLArrange(kJobUnemployed);
  state_.dirtyArrangements = true;
  state_.dirtyConsumption = true;
  state_.dirtyRateDisplay = true;
}

double PlayerMgr::getDeadPPLCount() const {
  return people_rules::deadCount(state_);
}

void PlayerMgr::killSoldier(double n) {
  if (!(n > 0.0)) {
    return;
  }
  people_rules::killSoldiers(state_, n);
  war_->armyChanged();
}

int PlayerMgr::getVillagerCount() const {
  return people_rules::villagerFigures(state_);
}

}  // namespace simulation
