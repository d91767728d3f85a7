// BattleRun: an attack fought to its end without a display, with the rules the client's battle
// plays frame by frame (BattleSteps): the attacker's army against the defender's, frames of a
// fixed length, the draws from the source handed in. The game server re-runs a reported attack
// with draws of its own to decide what the attack could have given.
#pragma once

#include "war/BattleDraws.h"
#include "war/BattleSteps.h"

#include <cstdint>
#include <map>

namespace war::rules {

struct BattleArmy {
  double soldiers = 0.0;
  std::map<int, double> items;  // item id -> count; weapons and fortifications take part
};

struct BattleRunResult {
  bool ended = false;        // false when the battle had not ended within the frame limit
  bool attackerWon = false;  // the defender's army fell
  double attackerLosses = 0.0;
  double kills = 0.0;         // defender units that fell
  double defenderLeft = 0.0;  // defender units standing at the end
  std::int32_t loot = 0;      // what the fallen pay, in one resource
  float seconds = 0.0f;       // battle time until the end
};

// Fights `attacker` against `defender`; `happiness` is the attacker's, which the client's battle
// applies to both armies' hit points. At most `maxFrames` frames of `frameSeconds` each.
BattleRunResult runAttack(const BattleArmy& attacker, const BattleArmy& defender, double happiness,
                          const ItemLookup& items, BattleDraws& draws, float frameSeconds, int maxFrames = 100000);

}  // namespace war::rules
