// What the player is told when a battle on the village view ends: who won, what was taken or
// lost, and how much of the loot the stores could hold. A pure function of the battle's outcome,
// so a table test covers it. Icons as the talk bubble draws them: [1] food, [2] water,
// [3] production, [15] soldier.
#pragma once

#include <string>

namespace screens {

struct BattleOutcome {
  bool attack = true;       // the player attacked (else it was a defence)
  bool won = false;         // the player's side won
  int lootResource = 0;     // 1 food, 2 production, 3 water; 0 none
  double lootAmount = 0;    // taken by the winner
  double lootKept = 0;      // of an attack's loot, what the store took (a full store keeps less)
  double soldiersLost = 0;  // the player's soldiers that fell
};

std::string battleOutcomeText(const BattleOutcome& outcome);

}  // namespace screens
