/*
 * Applies a level-up to the player's state and decides when a rating may be requested.
 */
#include "simulation/GodPowerRules.h"

#include "simulation/PeopleRules.h"

#include <algorithm>

namespace simulation::god_power_rules {

using namespace rules;

void resetExperience(PlayerState& state) {
  state.godNextExp = nextExperience(state.godLevel);
  state.tapBase = 1.0;
}

void levelUp(PlayerState& state) {
  state.godLevel = std::min(state.godLevel + 1, kMaxLevel);
  state.godExp = 0.0;
  // Must follow the new level, because this and recalcPrayer both read godLevel.
  resetExperience(state);
  people_rules::recalcPrayer(state);
  state.amount[kFood] = state.limit[kFood];
  state.amount[kProduction] = state.limit[kProduction];
  state.amount[kWater] = state.limit[kWater];
}

bool canRate(const PlayerState& state) {
  return state.battleCount >= 5 && !state.haveRated;
}

}  // namespace simulation::god_power_rules
