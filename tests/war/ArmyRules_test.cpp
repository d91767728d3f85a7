/*
 * Checks the arithmetic that turns an army size and a stock of items into soldiers by type, and
 * the figures that set how a battle is shown and paced. Items first map to a soldier type or to a
 * fortification; splitArmy then uses that mapping, with attack values supplied by a callback, to
 * share out the army. The remaining tests cover troop grouping and step counts, mostly through
 * rows placed on either side of a boundary.
 */
#include "war/ArmyRules.h"
#include "war/SoldierType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace war;
using namespace war::rules;

namespace {

// Stands in for the catalogue lookup: the return value says whether the item is known, and the
// attack is written only when it is. Both attacks are exact in binary, so the fortification sum
// can be compared without rounding error.
ItemAttack attacks() {
  return [](int id, float& attack) {
    if (id == 16) {
      attack = 50.0f;
      return true;
    }
    if (id == 17) {
      attack = 7.5f;
      return true;
    }
    return false;
  };
}

}  // namespace

TEST(SoldierTypeTest, WeaponItemsArmTheirType) {
  // A type of -1 means the item arms nobody. That covers fortifications such as 16 and 21, other
  // items, and zero or negative ids.
  const std::vector<std::pair<int, int>> cases = {{4, 0},   {5, 0},   {8, 0},   {14, 0}, {6, 1},  {7, 1},  {9, 1},
                                                  {10, 1},  {11, 1},  {12, 2},  {13, 2}, {15, 3}, {1, -1}, {3, -1},
                                                  {16, -1}, {21, -1}, {22, -1}, {0, -1}, {-4, -1}};
  for (const auto& [item, type] : cases) {
    EXPECT_EQ(weaponSoldierType(item), type) << "item " << item;
  }
  for (int id = 0; id < 30; ++id) {
    EXPECT_EQ(isFortification(id), id >= 16 && id <= 21) << "item " << id;
  }
}

TEST(SoldierTypeTest, TypeTable) {
  struct Row {
    SoldierType type;
    float speed, reach, cooldown;
  };
  const Row rows[] = {{kSoldierType0, 0.1f, 0.05f, 1.0f},
                      {kSoldierType1, 0.08f, 0.25f, 2.0f},
                      {kSoldierType2, 0.2f, 0.05f, 1.0f},
                      {kSoldierType3, 0.05f, 0.35f, 3.0f}};
  for (const Row& r : rows) {
    const SoldierTypeInfo info = soldierTypeInfo(r.type);
    EXPECT_FLOAT_EQ(info.speed, r.speed);
    EXPECT_FLOAT_EQ(info.reach, r.reach);
    EXPECT_FLOAT_EQ(info.cooldown, r.cooldown);
  }
}

TEST(ArmySplitTest, FewerWeaponsThanSoldiersLeavesTheRestUnarmedInTypeZero) {
  // There are 15 weapons for 30 soldiers, so 15 stay unarmed and join the 10 armed ones in type 0,
  // giving 25. The equipped count leaves the unarmed out and stays at 10.
  const ArmySplit s = splitArmy(30, {{4, 10}, {6, 5}}, attacks());
  EXPECT_DOUBLE_EQ(s.units[0], 25);
  EXPECT_DOUBLE_EQ(s.units[1], 5);
  EXPECT_DOUBLE_EQ(s.units[2], 0);
  EXPECT_DOUBLE_EQ(s.units[3], 0);
  EXPECT_DOUBLE_EQ(s.weapons[0].at(4), 10);
  EXPECT_DOUBLE_EQ(s.weapons[1].at(6), 5);
  EXPECT_DOUBLE_EQ(s.equipped[0], 10);
  EXPECT_DOUBLE_EQ(s.equipped[1], 5);
}

TEST(ArmySplitTest, MoreWeaponsThanSoldiersSharesTheArmyInProportion) {
  // With 40 weapons for 10 soldiers, each count is scaled by 10/40, so 20 of an item become 5.
  // Weapons in use then add up to the army size.
  const ArmySplit s = splitArmy(10, {{4, 20}, {6, 20}}, attacks());
  EXPECT_DOUBLE_EQ(s.units[0], 5);
  EXPECT_DOUBLE_EQ(s.units[1], 5);
  EXPECT_DOUBLE_EQ(s.weapons[0].at(4), 5);
  EXPECT_DOUBLE_EQ(s.weapons[1].at(6), 5);
  EXPECT_DOUBLE_EQ(s.equipped[0] + s.equipped[1], 10);
}

TEST(ArmySplitTest, TableOfArmies) {
  struct Row {
    double army;
    std::map<int, double> weapons;
    double k0, k1, k2, k3;
  };
  // The row with 30 and 10 weapons for 20 soldiers halves both counts, to 15 and 5. NaN needs its
  // own row because it fails every ordinary comparison; like a negative army, it must yield no
  // units.
  const Row rows[] = {
      {0, {}, 0, 0, 0, 0},
      {12, {}, 12, 0, 0, 0},
      {0, {{12, 8}}, 0, 0, 0, 0},  // weapons without soldiers field nobody
      {40, {{12, 10}, {15, 10}}, 20, 0, 10, 10},
      {20, {{12, 30}, {15, 10}}, 0, 0, 15, 5},
      {20, {{4, 0}, {6, 10}}, 10, 10, 0, 0},  // a zero count takes no part
      {20, {{23, 50}, {1, 9}}, 20, 0, 0, 0},  // items that are not weapons
      {std::numeric_limits<double>::quiet_NaN(), {{4, 3}}, 0, 0, 0, 0},
      {-5, {{4, 3}}, 0, 0, 0, 0},
  };
  for (const Row& r : rows) {
    const ArmySplit s = splitArmy(r.army, r.weapons, attacks());
    EXPECT_DOUBLE_EQ(s.units[0], r.k0) << "army " << r.army;
    EXPECT_DOUBLE_EQ(s.units[1], r.k1) << "army " << r.army;
    EXPECT_DOUBLE_EQ(s.units[2], r.k2) << "army " << r.army;
    EXPECT_DOUBLE_EQ(s.units[3], r.k3) << "army " << r.army;
  }
}

TEST(ArmySplitTest, FortificationsAddAttackTimesCountAndTheirIds) {
  // The seven fortifications must not count as weapons: the 3 soldiers with item 4 and the 7
  // unarmed ones all fall in type 0, which makes 10.
  const ArmySplit s = splitArmy(10, {{16, 2}, {17, 4}, {18, 1}, {4, 3}}, attacks());
  // 18 is unknown to the catalogue here: its id counts, its attack does not.
  EXPECT_DOUBLE_EQ(s.fortification, 50.0 * 2 + 7.5 * 4);
  EXPECT_EQ(s.fortificationIds, (std::set<int>{16, 17, 18}));
  EXPECT_DOUBLE_EQ(s.units[0], 10);  // fortifications arm nobody
}

TEST(ArmyRulesTest, UnitsPerTroopDivisorRanges) {
  struct Row {
    double army;
    int low, high;
  };
  // Upper limits belong to the lower band: 100 still gives 11 to 20, and 101 moves to 21 to 30.
  // Sizes are not whole numbers, so 10.5 already leaves the 0 to 0 band.
  const Row rows[] = {{0, 0, 0},     {8, 0, 0},      {10, 0, 0},     {10.5, 11, 20}, {50, 11, 20},   {100, 11, 20},
                      {101, 21, 30}, {1000, 21, 30}, {1001, 31, 40}, {5000, 31, 40}, {5001, 41, 50}, {1e9, 41, 50}};
  for (const Row& r : rows) {
    const DivisorRange range = troopDivisorRange(r.army);
    EXPECT_EQ(range.low, r.low) << r.army;
    EXPECT_EQ(range.high, r.high) << r.army;
  }
  // A divisor of 0, as small armies get, means one unit per troop instead of a division by zero.
  EXPECT_DOUBLE_EQ(unitsPerTroop(8, 0), 1.0);
  EXPECT_DOUBLE_EQ(unitsPerTroop(50, 15), 50.0 / 15);
}

TEST(ArmyRulesTest, ShownFigures) {
  // Fractions are cut off, not rounded (2.9 shows 2), and the result never drops below 1 in these
  // rows, even for negative or NaN input.
  const std::vector<std::pair<double, int>> rows = {{0, 1},   {0.3, 1},   {1, 1},  {1.7, 1},
                                                    {2.9, 2}, {40.2, 40}, {-3, 1}, {std::nan(""), 1}};
  for (const auto& [figures, shown] : rows) {
    EXPECT_EQ(shownFigures(figures), shown) << figures;
  }
}

TEST(ArmyRulesTest, StepsPerFrame) {
  struct Row {
    double own, enemy;
    int steps;
  };
  // When neither side is over ten times the other, the smaller army sets the pace: 9 gives 8
  // steps, 50 gives 12, 100 gives 16 and 1000 gives 20. A wider gap or an empty side gives 4, so
  // 100 against 1000 gets 16 but against 1001 only 4.
  const Row rows[] = {{5, 60, 4}, {50, 60, 12},   {60, 5, 4},       {0, 10, 4},      {10, 0, 4},
                      {9, 9, 8},  {999, 500, 16}, {1000, 1000, 20}, {100, 1000, 16}, {100, 1001, 4}};
  for (const Row& r : rows) {
    EXPECT_EQ(stepsPerFrame(r.own, r.enemy), r.steps) << r.own << " vs " << r.enemy;
  }
}

TEST(ArmyRulesTest, TwoMoreStepsEveryTwoSeconds) {
  struct Row {
    float elapsed;
    int perFrame, steps;
  };
  // Only completed two-second spans count: 5.0 seconds holds two of them, so 12 becomes 16, while
  // 1.99 seconds adds nothing.
  const Row rows[] = {{0.0f, 4, 4}, {1.99f, 4, 4}, {2.0f, 4, 6}, {3.9f, 12, 14}, {5.0f, 12, 16}, {10.0f, 8, 18}};
  for (const Row& r : rows) {
    EXPECT_EQ(stepsThisFrame(r.elapsed, r.perFrame), r.steps) << r.elapsed;
  }
}
