// What a battle's outcome can be, from the enemy army alone, as pure functions of plain values:
// how many units can fall, that a won attack leaves none of them standing, and the most loot the
// loot rule pays for the fallen (ten of each of three resources per unit and a fifth of the
// build costs of the weapons they carried, each with a draw of at most 1.2). The game server
// checks reported battle results against them; the client's battle computes the same quantities
// step by step (BattleMgr).
//
// Owns nothing and keeps no state.
#pragma once

#include <array>
#include <functional>
#include <map>

namespace war::rules {

// Costs of a catalogue item in food, water and production, or false when it does not know it.
using ItemCosts = std::function<bool(int itemId, std::array<double, 3>& costs)>;

// The most loot a battle pays when `kills` units (not necessarily whole) of an army carrying
// `weapons` fell.
double maxLoot(double kills, const std::map<int, double>& weapons, const ItemCosts& costsOf);

enum class ResultImplausible {
  None,
  KillsBeyondArmy,  // more units fell than the army fields
  WinWithArmyLeft,  // a won attack with enemy units standing
  LootBeyondRule,   // more loot than the fallen can pay
};
const char* resultImplausibleName(ResultImplausible why);

// A reported attack on an army of `armySize` units carrying `weapons`: won (lost 0) or not, with
// its kills and loot.
ResultImplausible checkResult(double armySize, const std::map<int, double>& weapons, bool won, double kills,
                              double loot, const ItemCosts& costsOf);

}  // namespace war::rules
