/*
 * Applies the rules to a PlayerState passed in by the caller and marks what the display must
 * redraw through its dirty flags. Changing happiness or morale must be followed by
 * syncMultipliers, because rate reads the stored multipliers and not the amounts behind them.
 */
#include "simulation/ResourceRules.h"

namespace simulation::resource_rules {

using namespace rules;

bool valid(int i) {
  return i >= 0 && i < kResourceCount;
}

double amount(const PlayerState& state, int i) {
  return valid(i) ? state.amount[i] : 0.0;
}

double limit(const PlayerState& state, int i) {
  return valid(i) ? state.limit[i] : 0.0;
}

bool enough(const PlayerState& state, int i, double x) {
  return valid(i) && state.amount[i] >= x;
}

// Happiness 50 makes the population multiplier 1.5. Other ids are ignored, so consume can call it
// for whichever resource it changed.
void syncMultipliers(PlayerState& state, int i) {
  if (i == kHappiness) {
    state.multiplier[kPopulation] = 1.0 + state.amount[kHappiness] / 100.0;
    state.dirtyRateDisplay = true;
  } else if (i == kMorale) {
    const double m = 1.0 + state.amount[kMorale] / 100.0;
    state.multiplier[kFood] = m;
    state.multiplier[kProduction] = m;
    state.multiplier[kWater] = m;
    state.dirtyRateDisplay = true;
  }
}

void consume(PlayerState& state, int i, double x) {
  if (!valid(i)) {
    return;
  }
  double& r = state.amount[i];
  if (!(x > 0.0) || r == 0.0) {
    return;
  }
  // Asking for more than there is empties the store instead of going negative; callers that need
  // the full amount check enough first.
  r = x >= r ? 0.0 : r - x;
  state.dirtyResourceDisplay = true;
  syncMultipliers(state, i);
  if (i == kGold) {
    r = nearestWhole(r);
  }
}

// Indexes without a check; perSecond validates the id before calling it.
double rate(const PlayerState& state, int i) {
  return ratePerSecond(state.baseRate[i], state.multiplier[i], state.boostSpeed[i], state.guildFactor[i],
                       state.consumption[i]);
}

double perSecond(const PlayerState& state, int i) {
  if (!valid(i)) {
    return 0.0;
  }
  if (i == kPopulation && state.starving) {
    return -deadPeopleCount(state.amount[kPopulation]);
  }
  return rate(state, i);
}

void boost(PlayerState& state, int i, double seconds, double speed) {
  if (!valid(i)) {
    return;
  }
  state.boostTime[i] = seconds;
  state.boostSpeed[i] = speed;
  state.dirtyRateDisplay = true;
}

void setGuildFactor(PlayerState& state, double factor) {
  state.guildFactor[kFood] = factor;
  state.guildFactor[kProduction] = factor;
  state.guildFactor[kWater] = factor;
  state.dirtyRateDisplay = true;
}

}  // namespace simulation::resource_rules
