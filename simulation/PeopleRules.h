// The population rules over a PlayerState: villagers in training, the worker jobs' base rates
// (workers and their tools), the unemployed and the excess taken from the jobs when the
// population falls below the employed, faith and prayer, food and water eaten, soldiers lost.
// PlayerMgr applies them and tells the war layer when the army changed.
#pragma once

#include "simulation/PlayerState.h"

namespace simulation::people_rules {

bool validJob(int j);
double trainingCount(const PlayerState& state);  // villagers in queue entries of training
// Walking villager figures for the villagers in the worker and prayer jobs.
int villagerFigures(const PlayerState& state);
double deadCount(const PlayerState& state);  // the deaths of one starvation batch

// The base rate of the resource a worker job (food, water, production) yields.
void workerRate(PlayerState& state, int job);
// The unemployed from the whole population, after taking any excess of employed villagers from
// the jobs (and updating what those jobs yield and pray); the population's growth follows.
// Returns the mask of the jobs that lost villagers (bit j for job j).
unsigned arrangeUnemployed(PlayerState& state);
// Faith from the praying share and the prayer rate that follows.
void recalcPrayer(PlayerState& state);
// Food and water eaten by the population and the soldiers; prayer follows.
void foodWaterConsumption(PlayerState& state);
// Soldiers (and the villagers they were) lost in battle, at most the soldiers there are.
void killSoldiers(PlayerState& state, double n);

}  // namespace simulation::people_rules
