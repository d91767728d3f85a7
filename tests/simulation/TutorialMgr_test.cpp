// The tutorial: settings, start conditions, steps and automatic chaining, the store, the gates,
// and the hints PlayerMgr offers.
#include "simulation/support/SimulationFixture.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using namespace simulation::rules;
using simtest::SimulationTest;
using simulation::TutorialMgr;

// Every test starts with the tutorial rows loaded and no progress. Tests that need other
// conditions load rows of their own over them.
class TutorialMgrTest : public SimulationTest {
protected:
  void SetUp() override { loadTutorialRows(); }
  TutorialMgr& t() { return *tutorial; }
  // Plays the opening states 3, 4 and 7 to their ends; afterwards no state is current.
  void finishOpening() {
    ASSERT_TRUE(t().checkOneTutorial(3, true));
    // Four steps in all: state 3 has two, and 4 and 7 have one each. The later two start on their
    // own when the state before them ends, so only state 3 is started by hand.
    for (int i = 0; i < 4; ++i) t().nextStep();
    ASSERT_TRUE(t().isCompleteTutorialState(7));
    ASSERT_EQ(t().getCurrentState(), 0);
  }
};

TEST_F(TutorialMgrTest, SettingsSkipBadRowsAndALaterRowReplacesAnEarlierOne) {
  TutorialMgr fresh(nullptr);
  rapidjson::Document rows;
  // A row holds the id, the prerequisite, the automatic flag and the last step. The text, the row
  // that is too short and the one with a text in place of a number are skipped. The second row for
  // state 1 replaces the first but keeps its place, which leaves the states 1 and 4.
  rows.Parse(R"([[1,0,1,3],"not a row",[2,0],[3,"x",1,1],[1,0,0,5],[4,1,0,2]])");
  fresh.loadSettings(rows);
  ASSERT_EQ(fresh.getSettings().size(), 2u);
  EXPECT_EQ(fresh.getSettings()[0].id, 1);
  EXPECT_EQ(fresh.getSettings()[0].lastStep, 5);
  EXPECT_FALSE(fresh.getSettings()[0].automatic);
  EXPECT_EQ(fresh.getSettings()[1].prerequisite, 1);
  // The message is asked for by state and step, and a step without one gives an empty string.
  EXPECT_EQ(t().getTutorialMsg(3, 2), "More\nfood");
  EXPECT_EQ(t().getTutorialMsg(3, 9), "");
}

TEST_F(TutorialMgrTest, StateNineNeedsFiveUnitsOfItemTwentyThree) {
  // Four units are one short; the fifth, added below, meets the condition.
  player->addItem(23, 4, false);
  EXPECT_FALSE(t().checkOneTutorial(9, false));
  player->addItem(23, 1, false);
  EXPECT_TRUE(t().checkOneTutorial(9, false));
  EXPECT_EQ(t().getCurrentState(), 9);
  EXPECT_EQ(t().getStep(9), 1);
  EXPECT_FALSE(t().checkOneTutorial(9, false));  // a state starts once
}

TEST_F(TutorialMgrTest, HairLevelAndGodPowerLevelConditionsReadTheirSources) {
  rapidjson::Document rows;
  rows.Parse("[[12,0,0,1],[17,0,0,1]]");
  t().loadSettings(rows);
  EXPECT_FALSE(t().checkOneTutorial(12, false));
  rec.hairLevel = 2;
  EXPECT_TRUE(t().checkOneTutorial(12, false));
  // Level 3 is refused and level 2 accepted, so the condition asks for exactly that level and not
  // for at least that level.
  player->mutableState().godLevel = 3;
  EXPECT_FALSE(t().checkOneTutorial(17, false));
  player->mutableState().godLevel = 2;
  EXPECT_TRUE(t().checkOneTutorial(17, false));
}

TEST_F(TutorialMgrTest, APrerequisiteInProgressBlocksAndItsEndStartsTheNextAutomaticState) {
  ASSERT_TRUE(t().checkOneTutorial(3, true));
  t().nextStep();
  EXPECT_EQ(t().getStep(3), 2);
  EXPECT_FALSE(t().checkOneTutorial(4, false));  // state 3 is not complete
  t().nextStep();                                // the last step: 3 completes, 4 starts on its own
  EXPECT_TRUE(t().isCompleteTutorialState(3));
  EXPECT_EQ(t().getCurrentState(), 4);
  t().nextStep();  // 4 has one step: it completes and 7 follows
  EXPECT_TRUE(t().isCompleteTutorialState(4));
  EXPECT_EQ(t().getCurrentState(), 7);
}

TEST_F(TutorialMgrTest, OnlyAutomaticStatesStartOnTheirOwn) {
  // The second argument marks a start that the game makes on its own. State 8 is not automatic, so
  // it is refused here but can be started directly on the next line.
  EXPECT_FALSE(t().checkOneTutorial(8, true));
  EXPECT_TRUE(t().checkOneTutorial(8, false));
}

TEST_F(TutorialMgrTest, CheckAllStartsTheFirstStateThatCanAndOnlyWithoutACurrentOne) {
  t().checkAllTutorial(true);
  EXPECT_EQ(t().getCurrentState(), 3);
  // Passing false would allow states that are not automatic too, yet none starts because state 3
  // is current. The progress keeps its one entry.
  t().checkAllTutorial(false);
  EXPECT_EQ(t().getProgress().size(), 1u);
}

TEST_F(TutorialMgrTest, CompletingAStateNeverStartedChangesNothing) {
  // Without an entry there is nothing to complete, and none may be created, or the state could
  // never start later.
  t().completeTutorial(8);
  EXPECT_TRUE(t().getProgress().empty());
  EXPECT_EQ(t().getCurrentState(), 0);
}

TEST_F(TutorialMgrTest, CompletingTheCurrentStateFromOutsideEndsItAtItsNextStep) {
  // Ends the opening first, so that none of its automatic states is left to start when state 8 is
  // over.
  finishOpening();
  ASSERT_TRUE(t().checkOneTutorial(8, false));
  t().completeTutorial(8);  // the tab switch
  EXPECT_TRUE(t().isCompleteTutorialState(8));
  // Completing from outside marks the state but leaves it current. The next step is what clears it
  // and lets a follower start.
  EXPECT_EQ(t().getCurrentState(), 8);
  t().nextStep();
  EXPECT_TRUE(t().isCompleteTutorialState(8));  // still complete, not turned into step 0
  EXPECT_EQ(t().getCurrentState(), 20);         // and the automatic follower started
}

TEST_F(TutorialMgrTest, ProgressIsSavedOnEveryChangeAndReadBack) {
  t().checkOneTutorial(3, false);
  t().nextStep();
  // Starting state 8 while 3 is at its second step makes 8 the current one and keeps the entry of
  // 3. No test line asks for a save; the checks below read what each change wrote by itself.
  t().checkOneTutorial(8, false);
  auto& st = store.mgr();
  EXPECT_EQ(st.getIntegerForKey("tut_state", 0), 8);
  EXPECT_EQ(st.getIntegerForKey("tut_size", 0), 2);
  EXPECT_EQ(st.getIntegerForKey("tut_id_0", 0), 3);
  EXPECT_EQ(st.getIntegerForKey("tut_step_0", 0), 2);
  EXPECT_EQ(st.getIntegerForKey("tut_id_1", 0), 8);
  EXPECT_EQ(st.getIntegerForKey("tut_step_1", 0), 1);

  // A second manager over the same store has only the saved keys to go by.
  TutorialMgr reread(&st);
  reread.loadTutorial();
  EXPECT_EQ(reread.getCurrentState(), 8);
  EXPECT_EQ(reread.getStep(3), 2);
}

TEST_F(TutorialMgrTest, AnEntryOfZeroIsNeitherStartedNorComplete) {
  auto& st = store.mgr();
  // The size tells how many numbered pairs of id and step to read. The pair is written by hand to
  // get a step of 0.
  st.setIntegerForKey("tut_size", 1);
  st.setIntegerForKey("tut_id_0", 7);
  st.setIntegerForKey("tut_step_0", 0);
  t().loadTutorial();
  EXPECT_FALSE(t().isStartOrCompleteTutorialState(7));
  EXPECT_FALSE(t().isCompleteTutorialState(7));
  EXPECT_FALSE(t().checkOneTutorial(7, false));  // it has an entry, so it does not start again
}

TEST_F(TutorialMgrTest, ADamagedProgressLoadsOnlyTheEntriesThere) {
  auto& st = store.mgr();
  // Only the pair numbered 0 exists, so loading has to stop where the entries end instead of
  // trusting the size and counting up to it.
  st.setIntegerForKey("tut_size", INT_MAX);
  st.setIntegerForKey("tut_id_0", 3);
  st.setIntegerForKey("tut_step_0", TutorialMgr::kComplete);
  st.setIntegerForKey("tut_state", 3);  // a completed state cannot be current
  t().loadTutorial();
  EXPECT_EQ(t().getProgress().size(), 1u);
  EXPECT_EQ(t().getCurrentState(), 0);
}

TEST_F(TutorialMgrTest, AStartBeforeTheProgressWasReadKeepsTheSavedProgress) {
  t().checkOneTutorial(3, false);
  t().nextStep();
  t().nextStep();  // 3 complete, 4 current
  // A new process: the catch-up offers a hint before the game loads the tutorial.
  TutorialMgr next(&store.mgr());
  rapidjson::Document rows;
  rows.Parse(simtest::kTutorialRowsJson);
  next.loadSettings(rows);
  // Starts state 8 before `loadTutorial` has been called on this manager, which is the order that
  // could overwrite the saved progress.
  EXPECT_TRUE(next.checkOneTutorial(8, false));
  // The result has to hold both sides: 3 complete and 4 at its first step from the store, and 8
  // from the hint. The state just started stays current in place of the saved 4.
  next.loadTutorial();
  EXPECT_TRUE(next.isCompleteTutorialState(3));
  EXPECT_EQ(next.getStep(4), 1);
  EXPECT_EQ(next.getStep(8), 1);
  EXPECT_EQ(next.getCurrentState(), 8);
}

TEST_F(TutorialMgrTest, TapStepsAdvanceAtTheirAmounts) {
  t().checkOneTutorial(3, false);
  EXPECT_FALSE(t().checkCompleteTutorial());
  // Reaching the amount is enough: at exactly 20 food the step is done, and the call itself moves
  // state 3 to its second step.
  player->mutableState().amount[kFood] = 20;
  EXPECT_TRUE(t().checkCompleteTutorial());
  EXPECT_EQ(t().getStep(3), 2);
  EXPECT_EQ(t().getMsg(), "More\nfood");
}

TEST_F(TutorialMgrTest, GatesFollowTheStates) {
  // Before any state has started the first tab is locked, but the population can already be
  // tapped. Starting state 3 opens that tab and limits the taps: food works and water does not.
  EXPECT_FALSE(t().isTabUnlocked(0));
  EXPECT_TRUE(t().isTapTargetEnabled(kPopulation));
  t().checkOneTutorial(3, false);
  EXPECT_TRUE(t().isTabUnlocked(0));
  EXPECT_FALSE(t().isTabUnlocked(1));
  EXPECT_TRUE(t().isTapTargetEnabled(kFood));
  EXPECT_FALSE(t().isTapTargetEnabled(kWater));
  EXPECT_FALSE(t().showsPrayJob());
  // Sets a research as running before state 18 is started, the state that brings in the prayer
  // job.
  player->mutableState().currentResearch = 1;
  t().checkOneTutorial(18, false);
  EXPECT_TRUE(t().showsPrayJob());
  EXPECT_TRUE(t().tapsReachLevelUp());
  EXPECT_FALSE(t().showsSoldierJob());
  EXPECT_FALSE(t().showsToolGroups());
  EXPECT_FALSE(t().isTabUnlocked(9));
}

TEST_F(TutorialMgrTest, AHintShowsItsMessageMarksItsTabAndAdvances) {
  finishOpening();
  player->showTutorialMsg(8);
  // The hint's message, then the goal of the automatic state its end started.
  EXPECT_EQ(rec.tutorialTexts, (std::vector<std::string>{"A store is full", "After eight"}));
  EXPECT_EQ(rec.count("updateTabButtons"), 2);
  EXPECT_EQ(rec.tabAttention, (std::vector<int>{2}));
  EXPECT_TRUE(t().isCompleteTutorialState(8));  // one step: the hint's advance completed it
  EXPECT_EQ(t().getCurrentState(), 20);         // its automatic follower
  // A hint is shown once. Neither asking again for state 8 nor asking for state 0 adds a text.
  player->showTutorialMsg(8);
  EXPECT_EQ(rec.tutorialTexts.size(), 2u);
  player->showTutorialMsg(0);
  EXPECT_EQ(rec.tutorialTexts.size(), 2u);
}

// One way of playing that should bring up a hint, with the state it belongs to. The trigger is a
// plain function pointer, so the lambdas in the table must not capture anything.
struct HintCase {
  const char* name;
  int state;
  void (*trigger)(simulation::PlayerMgr&);
};

// GoogleTest finds this through the argument's namespace and prints the case's name instead of its
// raw bytes.
void PrintTo(const HintCase& c, std::ostream* os) {
  *os << c.name;
}

class TutorialMgrHintsFromPlay : public TutorialMgrTest, public ::testing::WithParamInterface<HintCase> {};

TEST_P(TutorialMgrHintsFromPlay, StartTheirState) {
  playerWithAccount();
  // Checked before the trigger as well, so that a state started by the setup cannot pass for one
  // started by play.
  EXPECT_FALSE(t().isStartOrCompleteTutorialState(GetParam().state));
  GetParam().trigger(*player);
  // Accepts a completed state too, because a hint with a single step completes as soon as it is
  // shown.
  EXPECT_TRUE(t().isStartOrCompleteTutorialState(GetParam().state));
}

// Each number is the state the play is expected to start. The cases run as separate tests on a
// fixture of their own, so none sees another's progress.
INSTANTIATE_TEST_SUITE_P(
    Hints, TutorialMgrHintsFromPlay,
    ::testing::Values(HintCase{"FullStore", 8, [](simulation::PlayerMgr& p) { p.addResource(kFood, 500); }},
                      HintCase{"BuildingTwentyThree", 9, [](simulation::PlayerMgr& p) { p.addItem(23, 5, false); }},
                      HintCase{"Technology", 10, [](simulation::PlayerMgr& p) { p.setTech(4, true); }},
                      HintCase{"TwentySoldiers", 11,
                               [](simulation::PlayerMgr& p) {
                                 // Twenty soldiers need at least twenty villagers, so the
                                 // population is set and the arrangement refreshed before the job
                                 // is filled.
                                 p.mutableState().amount[kPopulation] = 30;
                                 p.refreshAllPPLArrange();
                                 p.addPPLArrange(kJobSoldier, 20, true);
                               }},
                      HintCase{"ThreeHundredVillagers", 13,
                               [](simulation::PlayerMgr& p) {
                                 // The limit is raised first so that it does not hold the
                                 // population back. Adding 1 to 299.5 gives 300.5, which crosses
                                 // 300 within one call.
                                 p.mutableState().limit[kPopulation] = 1000;
                                 p.mutableState().amount[kPopulation] = 299.5;
                                 p.addResource(kPopulation, 1);
                               }},
                      HintCase{"TenTroops", 15, [](simulation::PlayerMgr& p) { p.addItem(4, 10, false); }},
                      HintCase{"ThreeHundredInAJob", 16,
                               [](simulation::PlayerMgr& p) {
                                 p.mutableState().limit[kPopulation] = 1000;
                                 p.mutableState().amount[kPopulation] = 400;
                                 p.refreshAllPPLArrange();
                                 // Fills the job to 300 and then goes one past it, to 301. The 400
                                 // villagers leave room for both calls.
                                 p.addPPLArrange(kJobFood, 300, true);
                                 p.addPPLArrange(kJobFood, 1, true);
                               }},
                      HintCase{"FinishingAllBuilding", 17, [](simulation::PlayerMgr& p) {
                                 // The callback raises the level from 1 to 2, and 2 is the level
                                 // at which state 17 can start.
                                 p.mutableState().godLevel = 1;
                                 p.godPowerLvUpCallback();
                               }}));

}  // namespace
