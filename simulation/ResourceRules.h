// The resource rules over a PlayerState: amounts and limits by id, the multipliers that follow
// happiness and morale, consumption, boosts and the clan's factor, and the rate per second.
// PlayerMgr applies them and tells its listeners; tests run them on a bare state.
#pragma once

#include "simulation/PlayerState.h"

namespace simulation::resource_rules {

bool valid(int i);
double amount(const PlayerState& state, int i);  // 0 for an unknown id
double limit(const PlayerState& state, int i);
bool enough(const PlayerState& state, int i, double x);

// Happiness drives the population's multiplier, morale those of food, production and water.
void syncMultipliers(PlayerState& state, int i);
// Takes up to x (gold stays whole); nothing when x is not positive or the store is empty.
void consume(PlayerState& state, int i, double x);
// A × M × S × G − K of resource i (a known id).
double rate(const PlayerState& state, int i);
// The rate shown: while the village starves, the population falls by the deaths of a batch.
double perSecond(const PlayerState& state, int i);
void boost(PlayerState& state, int i, double seconds, double speed);
// The clan's factor on food, production and water.
void setGuildFactor(PlayerState& state, double factor);

}  // namespace simulation::resource_rules
