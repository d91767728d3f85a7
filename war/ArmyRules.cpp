/*
 * Turns army sizes, weapon counts and elapsed time into the numbers a battle runs on. splitArmy()
 * goes over the weapons twice, because a weapon's share is capped by its type's units, which are
 * known only after all counts are summed. The other functions are independent of it and keep no
 * state.
 */
#include "war/ArmyRules.h"

#include "core/DecimalDigits.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace war::rules {

ArmySplit splitArmy(double armySize, const std::map<int, double>& weapons, const ItemAttack& attackOf) {
  ArmySplit split;
  // A stored or received army that is not a finite positive number fields nobody.
  const double n = std::isfinite(armySize) && armySize > 0.0 ? armySize : 0.0;

  std::array<double, kSoldierTypeCount> sums{};
  for (const auto& [id, count] : weapons) {
    if (count == 0.0 || !std::isfinite(count)) {
      continue;
    }
    const int type = weaponSoldierType(id);
    if (type >= 0) {
      sums[static_cast<std::size_t>(type)] += count;
    } else if (isFortification(id)) {
      float attack = 0.0f;
      if (attackOf && attackOf(id, attack)) {
        split.fortification += static_cast<double>(attack) * count;
      }
      // The id is recorded even when no attack value is found.
      split.fortificationIds.insert(id);
    }
  }

  double s = sums[0] + sums[1] + sums[2] + sums[3];
  // Dividing by the larger of soldiers and weapons leaves spare soldiers to type 0: 100 soldiers
  // with 30 type 1 weapons give 30 and 70.
  if (n > s) {
    s = n;
  }
  if (s > 0.0) {
    split.units[1] = n * sums[1] / s;
    split.units[2] = n * sums[2] / s;
    split.units[3] = n * sums[3] / s;
    // Taking the remainder makes the four types add up to n.
    split.units[0] = n - split.units[1] - split.units[2] - split.units[3];
  }

  // std::map iterates in ascending item id.
  for (const auto& [id, count] : weapons) {
    if (count == 0.0 || !std::isfinite(count)) {
      continue;
    }
    const int type = weaponSoldierType(id);
    if (type < 0) {
      continue;
    }
    const auto t = static_cast<std::size_t>(type);
    const double share = std::min(count, split.units[t]);
    split.weapons[t][id] = share;
    split.equipped[t] += share;
  }
  return split;
}

DivisorRange troopDivisorRange(double n) {
  // Written as a negation so that NaN also lands here.
  if (!(n > 10.0)) return {0, 0};
  if (n <= 100.0) return {11, 20};
  if (n <= 1000.0) return {21, 30};
  if (n <= 5000.0) return {31, 40};
  return {41, 50};
}

double unitsPerTroop(double armySize, int divisor) {
  if (!(armySize > 10.0) || divisor <= 0) {
    return 1.0;
  }
  return armySize / divisor;
}

int shownFigures(double figures) {
  if (!(figures > 1.0)) {
    return 1;
  }
  // Far more figures than any screen shows would not fit an int; the view draws a bounded number.
  return static_cast<int>(std::min(figures, static_cast<double>(std::numeric_limits<int>::max())));
}

int stepsPerFrame(double own, double enemy) {
  if (own / enemy > 10.0 || enemy / own > 10.0) {
    return 4;
  }
  return 4 * (core::decimalDigits(own) + 1);
}

int stepsThisFrame(float elapsed, int perFrame) {
  // Truncation makes the increase stepwise: 5 seconds give 2 * 2 = 4 extra steps.
  return 2 * static_cast<int>(std::trunc(elapsed * 0.5f)) + perFrame;
}

}  // namespace war::rules
