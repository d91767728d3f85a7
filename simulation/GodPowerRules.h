// The god-power rules over a PlayerState: the experience the next level needs, the level-up
// itself (a new level, fresh experience, prayer at the new level, full stores of food, production
// and water) and whether the rating may be asked for. PlayerMgr plays the level-up's effects
// (the queue finished, the hair level, the displays).
#pragma once

#include "simulation/PlayerState.h"

namespace simulation::god_power_rules {

// Levels are whole numbers far below this; the cap keeps a damaged save from overflowing.
inline constexpr int kMaxLevel = 1000000;

// The experience the next level needs, and the base of a tap.
void resetExperience(PlayerState& state);
void levelUp(PlayerState& state);
bool canRate(const PlayerState& state);

}  // namespace simulation::god_power_rules
