#include "war/BattleBounds.h"

#include "war/SoldierType.h"

#include <algorithm>
#include <cmath>

namespace war::rules {

namespace {

// Each loot draw is at most 1.2 (a single-precision draw, so a hair above), the weapon share 0.2
// in single precision; amounts are truncated, never rounded up.
constexpr double kMaxDraw = static_cast<double>(1.2f) * (1.0 + 1e-6);
constexpr double kUnitLoot = 3.0 * 10.0 * kMaxDraw;
constexpr double kCostShare = static_cast<double>(0.2f) * kMaxDraw;
constexpr double kCountSlack = 1.0;  // counts travel as floats and kills are whole

}  // namespace

double maxLoot(double kills, const std::map<int, double>& weapons, const ItemCosts& costsOf) {
  if (!(kills > 0)) return 0.0;
  double loot = kUnitLoot * kills;
  for (const auto& [id, count] : weapons) {
    if (weaponSoldierType(id) < 0 || !(count > 0)) continue;
    std::array<double, 3> costs{};
    if (!costsOf(id, costs)) continue;
    const double carried = std::min(kills, count);
    for (double cost : costs) loot += std::max(0.0, cost) * carried * kCostShare;
  }
  return loot;
}

const char* resultImplausibleName(ResultImplausible why) {
  switch (why) {
    case ResultImplausible::None:
      return "plausible";
    case ResultImplausible::KillsBeyondArmy:
      return "kills beyond the target's army";
    case ResultImplausible::WinWithArmyLeft:
      return "a win with the target's army standing";
    case ResultImplausible::LootBeyondRule:
      return "loot beyond what the fallen pay";
  }
  return "implausible";
}

ResultImplausible checkResult(double armySize, const std::map<int, double>& weapons, bool won, double kills,
                              double loot, const ItemCosts& costsOf) {
  const double army = std::max(0.0, armySize);
  if (kills > army + kCountSlack) return ResultImplausible::KillsBeyondArmy;
  if (won && kills < std::floor(army) - kCountSlack) return ResultImplausible::WinWithArmyLeft;
  // Kills are the fallen rounded down; the loot is paid for the fallen as they are.
  if (loot > maxLoot(std::min(std::floor(kills) + 1.0, army + kCountSlack), weapons, costsOf) + kCountSlack)
    return ResultImplausible::LootBeyondRule;
  return ResultImplausible::None;
}

}  // namespace war::rules
