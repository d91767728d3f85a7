// The battle's rules as functions of plain values: how an army of N soldiers and a weapon map is
// shared out into the four soldier types, the fortification it owns, how many units one figure
// on screen stands for, how many figures a weapon gets, and how many simulation steps a frame
// runs. No state; the random draws are passed in so tables can test every branch.
#pragma once

#include "war/SoldierType.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>

namespace war::rules {

// What the army is before its groups get hit points: units and handed-out weapons per type.
struct ArmySplit {
  std::array<double, kSoldierTypeCount> units{};                   // K0 .. K3
  std::array<double, kSoldierTypeCount> equipped{};                // units carrying a weapon
  std::array<std::map<int, double>, kSoldierTypeCount> weapons{};  // item id -> share
  double fortification = 0.0;
  std::set<int> fortificationIds;
};

// The attack value of a catalogue item, or none when the catalogue does not know it.
using ItemAttack = std::function<bool(int itemId, float& attack)>;

// Shares an army of `armySize` soldiers among the four types by the weapons it owns. Weapon
// counts that are 0 (or not finite) take no part; fortifications add attack × count.
ArmySplit splitArmy(double armySize, const std::map<int, double>& weapons, const ItemAttack& attackOf);

// The range of the random divisor r for the units per troop of an army of n: (0, 0) for n ≤ 10
// (one unit per troop), else (11, 20), (21, 30), (31, 40) or (41, 50).
struct DivisorRange {
  int low;
  int high;
};
DivisorRange troopDivisorRange(double armySize);
// Units per troop: 1 for n ≤ 10, else n / r.
double unitsPerTroop(double armySize, int divisor);

// Figures a weapon (or the unarmed rest) gets: the value truncated when above 1, else 1.
int shownFigures(double figures);

// Steps per frame at the start: 4 when one side outnumbers the other more than tenfold, else
// 4 × (decimal digits of the own army + 1).
int stepsPerFrame(double own, double enemy);
// Steps a frame runs after `elapsed` seconds: two more every two seconds.
int stepsThisFrame(float elapsed, int perFrame);

}  // namespace war::rules
