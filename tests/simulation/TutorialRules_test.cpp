/*
 * Pins the thresholds and lookup tables that decide when a tutorial state may start, when a
 * tapping step is done, and which tab a hint or state belongs to. The threshold tests fill a
 * TutorialFacts by hand and pass it straight to a rule, so no manager, store or clock is involved.
 * The tables lean on one another: a tab maps to a state, the state has a condition, and the locked
 * tab's text repeats the amount, so changing one threshold can touch several tests.
 */
#include "simulation/TutorialRules.h"

#include <gtest/gtest.h>

namespace {

using simulation::TutorialFacts;
namespace tr = simulation::tutorial_rules;

struct ConditionCase {
  int state;
  TutorialFacts below;  // the condition does not hold
  TutorialFacts at;     // it holds
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ConditionCase; without it a failing case would be printed as raw bytes.
void PrintTo(const ConditionCase& c, std::ostream* os) {
  *os << "state " << c.state;
}

// Begins from default facts, so a case differs from them only in what its lambda sets. The
// parameter is a plain function pointer, which accepts only lambdas that capture nothing.
TutorialFacts with(void (*change)(TutorialFacts&)) {
  TutorialFacts f;
  change(f);
  return f;
}

class TutorialMgrConditions : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(TutorialMgrConditions, StartOnlyWhenThePlayerStateHasReachedThem) {
  const auto& c = GetParam();
  EXPECT_FALSE(tr::conditionHolds(c.state, c.below));
  EXPECT_TRUE(tr::conditionHolds(c.state, c.at));
}

// Each pair sits right at the flip. For states 9 to 16 the higher value passes: state 11 refuses
// 19 soldiers and accepts 20. States 17 and 18 run the other way: godLevel 3 and currentResearch 2
// fail, while 2 and 1 pass.
INSTANTIATE_TEST_SUITE_P(States, TutorialMgrConditions,
                         ::testing::Values(ConditionCase{9, with([](TutorialFacts& f) { f.buildingItem23 = 4; }),
                                                         with([](TutorialFacts& f) { f.buildingItem23 = 5; })},
                                           ConditionCase{11, with([](TutorialFacts& f) { f.soldiers = 19; }),
                                                         with([](TutorialFacts& f) { f.soldiers = 20; })},
                                           ConditionCase{12, with([](TutorialFacts& f) { f.hairLevel = 1; }),
                                                         with([](TutorialFacts& f) { f.hairLevel = 2; })},
                                           ConditionCase{13, with([](TutorialFacts& f) { f.population = 299; }),
                                                         with([](TutorialFacts& f) { f.population = 300; })},
                                           ConditionCase{14, with([](TutorialFacts& f) { f.battlesFought = 0; }),
                                                         with([](TutorialFacts& f) { f.battlesFought = 1; })},
                                           ConditionCase{15, with([](TutorialFacts& f) { f.mostOfOneWeapon = 9; }),
                                                         with([](TutorialFacts& f) { f.mostOfOneWeapon = 10; })},
                                           ConditionCase{16, with([](TutorialFacts& f) { f.busiestWorkerJob = 299; }),
                                                         with([](TutorialFacts& f) { f.busiestWorkerJob = 300; })},
                                           ConditionCase{17, with([](TutorialFacts& f) { f.godLevel = 3; }),
                                                         with([](TutorialFacts& f) { f.godLevel = 2; })},
                                           ConditionCase{18, with([](TutorialFacts& f) { f.currentResearch = 2; }),
                                                         with([](TutorialFacts& f) { f.currentResearch = 1; })}));

TEST(TutorialMgrConditions, StatesOneAndTwoNeverStartAndOthersStartAtOnce) {
  TutorialFacts anything;
  anything.buildingItem23 = 100;
  anything.soldiers = 100;
  EXPECT_FALSE(tr::conditionHolds(1, anything));
  EXPECT_FALSE(tr::conditionHolds(2, anything));
  // Default facts are enough for these states. The list leaves out 9 and 11 to 18, which have
  // thresholds in the table above.
  for (int state : {3, 4, 5, 6, 7, 8, 10, 19, 40}) {
    EXPECT_TRUE(tr::conditionHolds(state, TutorialFacts{})) << state;
  }
}

TEST(TutorialMgrHints, MarkTheirTab) {
  // Indexed by hint - 8, so hint 10 expects tab 1. Tab 2 appears twice, for hints 8 and 16, so the
  // mapping can't be inverted.
  const int expected[] = {2, 6, 1, 3, 8, 7, 5, 4, 2};
  for (int hint = 8; hint <= 16; ++hint) {
    EXPECT_EQ(tr::hintTab(hint), expected[hint - 8]) << hint;
  }
  EXPECT_EQ(tr::hintTab(17), 0);
  EXPECT_EQ(tr::hintTab(1), 0);
  EXPECT_EQ(tr::hintTab(0), tr::kNoTab);
  EXPECT_EQ(tr::hintTab(-4), tr::kNoTab);
}

// A locked tab says what opens it, with the amount its state's condition uses.
TEST(TutorialMgrTabs, ALockedTabSaysWhatOpensIt) {
  // The amounts must agree with the conditions: tab 3 unlocks at state 11, which passes at 20
  // soldiers, hence "20 soldiers".
  const std::pair<int, std::string> cases[] = {{1, "10 villagers"},      {3, "20 soldiers"}, {4, "10 of one weapon"},
                                               {5, "first battle"},      {6, "5 houses"},    {7, "300 people"},
                                               {8, "god power level 2"}, {2, "jobs tab"}};
  for (const auto& [tab, words] : cases)
    EXPECT_NE(tr::lockedTabText(tab).find(words), std::string::npos) << tab << ": " << tr::lockedTabText(tab);
  EXPECT_EQ(tr::lockedTabText(0), "");
  EXPECT_EQ(tr::lockedTabText(9), "");
}

TEST(TutorialMgrTabs, EachTabHasItsUnlockingState) {
  const int expected[] = {3, 7, 8, 11, 15, 14, 9, 13, 12};
  for (int tab = 0; tab < 9; ++tab) {
    EXPECT_EQ(tr::tabUnlockState(tab), expected[tab]) << tab;
  }
  EXPECT_EQ(tr::tabUnlockState(9), -1);
  EXPECT_EQ(tr::tabUnlockState(-1), -1);
}

TEST(TutorialMgrTapSteps, AdvanceAtTheirAmounts) {
  TutorialFacts f;
  // Just under 20, to show that a fractional amount is not rounded up to reach the step.
  f.food = 19.9;
  f.water = 20;
  f.production = 20;
  f.population = 9;
  EXPECT_FALSE(tr::tapStepReached(3, f));
  EXPECT_TRUE(tr::tapStepReached(4, f));
  EXPECT_TRUE(tr::tapStepReached(5, f));
  EXPECT_FALSE(tr::tapStepReached(6, f));
  f.population = 10;
  EXPECT_TRUE(tr::tapStepReached(6, f));
  EXPECT_FALSE(tr::tapStepReached(7, f));
}

}  // namespace
