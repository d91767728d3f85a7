// The outcome bounds of a battle against an army of 10 units carrying 4 spears (item 4: costs
// 5 food, 0 water, 20 production): one row per reported outcome.
#include "war/BattleBounds.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace war::rules;

bool spearCosts(int id, std::array<double, 3>& costs) {
  if (id != 4) return false;
  costs = {5, 0, 20};
  return true;
}

TEST(BattleBounds, EachOutcomeIsJudgedAgainstTheArmyShown) {
  const std::map<int, double> weapons = {{4, 4}};
  // Ten fallen pay at most 36 each and the four spears a fifth of their costs, with draws of 1.2.
  const double most = 10 * 36 + 4 * (5 + 20) * 0.2 * 1.2;
  EXPECT_NEAR(maxLoot(10, weapons, spearCosts), most, 0.01);
  EXPECT_EQ(maxLoot(0, weapons, spearCosts), 0);
  EXPECT_NEAR(maxLoot(2, weapons, spearCosts), 2 * 36 + 2 * 25 * 0.2 * 1.2, 0.01) << "only the spears of the fallen";
  EXPECT_NEAR(maxLoot(10, {{4, 4}, {99, 50}}, spearCosts), most, 0.01) << "an item the catalogue lacks pays nothing";
  struct Row {
    const char* what;
    bool won;
    double kills, loot;
    ResultImplausible expected;
  };
  const std::vector<Row> rows = {
      {"a win with the whole army fallen", true, 10, 300, ResultImplausible::None},
      {"a loss with three fallen", false, 3, 100, ResultImplausible::None},
      {"a loss where less than one unit fell but loot was paid", false, 0, 30, ResultImplausible::None},
      {"a win with the army standing", true, 4, 100, ResultImplausible::WinWithArmyLeft},
      {"more kills than units", true, 15, 100, ResultImplausible::KillsBeyondArmy},
      {"loot beyond the rule", true, 10, most + 40, ResultImplausible::LootBeyondRule},
      {"loot for a loss beyond its fallen", false, 2, 300, ResultImplausible::LootBeyondRule},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(checkResult(10, weapons, row.won, row.kills, row.loot, spearCosts), row.expected)
        << row.what << ": "
        << resultImplausibleName(checkResult(10, weapons, row.won, row.kills, row.loot, spearCosts));
  }
}

}  // namespace
