// The message a battle's end leaves: the outcome, the loot and what the store kept, the fallen.
#include "screens/village/BattleOutcomeText.h"

#include <gtest/gtest.h>

namespace {

using screens::BattleOutcome;
using screens::battleOutcomeText;

TEST(BattleOutcomeText, SaysWhoWonWhatWasTakenAndWhoFell) {
  struct Case {
    BattleOutcome outcome;
    std::string text;
  };
  const Case cases[] = {
      {{true, true, 1, 120, 120, 0}, "Victory! You took 120 [1]."},
      {{true, true, 3, 120, 45, 2}, "Victory! You took 120 [2],\nbut your store kept only 45.\n2 [15] fell."},
      {{true, true, 0, 0, 0, 0}, "Victory! There was nothing to take."},
      {{true, false, 2, 80, 0, 7}, "Defeat.\n7 [15] fell."},
      {{false, true, 1, 50, 0, 0}, "Your village held off the raiders!"},
      {{false, false, 2, 50, 0, 0}, "Raiders beat your defenders.\nThey took 50 [3]."},
  };
  for (const Case& c : cases) EXPECT_EQ(battleOutcomeText(c.outcome), c.text);
}

}  // namespace
