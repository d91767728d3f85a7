// The tutorial's fixed rules as pure functions: which states need a condition of the player's
// state before they start, which tab a hint marks, which tutorial state unlocks each tab, and when
// the tap steps of states 3 to 6 advance. TutorialMgr applies them; table tests check them alone.
//
// Owns nothing; TutorialFacts is a snapshot of plain values taken from the player's state.
#pragma once

#include <string>

namespace simulation {

struct TutorialFacts {
  double food = 0, water = 0, production = 0, population = 0;
  double buildingItem23 = 0;  // owned units of item 23
  double soldiers = 0;
  double busiestWorkerJob = 0;  // the most villagers in one of jobs 0–3
  int godLevel = 1;
  int currentResearch = 0;
  int hairLevel = 1;
  double mostOfOneWeapon = 0;  // the most units owned of one troop item (group 3)
  int battlesFought = 0;
};

namespace tutorial_rules {

inline constexpr int kNoTab = -1;
inline constexpr double kJobsTabPopulation = 10;    // villagers that end the tap steps (state 6)
inline constexpr double kResearchTabHouses = 5;     // houses (item 23) before research (state 9)
inline constexpr double kTroopTabSoldiers = 20;     // soldiers before the troop tab (state 11)
inline constexpr double kTradeTabPopulation = 300;  // villagers before the trade tab (state 13)
inline constexpr double kWarTabWeapons = 10;        // units of one weapon before the war tab (15)

// Whether state `id`'s own condition holds (its prerequisite is checked elsewhere). States 1 and 2
// never start by a check; states without a special condition start at once. The states whose
// message names a moment of the game hold only once it has come, however they are checked (a
// hint, or the check of every state when the logo screen goes): 13 at 300 villagers, 14 after a
// battle, 15 with ten units of one weapon, so no tab unlocks before its message can be true.
bool conditionHolds(int id, const TutorialFacts& facts);

// The tab a hint marks: hints 8 to 16 their own tab, any other hint from 1 on tab 0; a hint below
// 1 does nothing (kNoTab).
int hintTab(int hint);

// The tutorial state that unlocks a tab once started or completed; −1 for a tab outside 0–8.
int tabUnlockState(int tab);

// What a player who taps a locked tab is told: what opens it, with the amounts the conditions
// above use. Empty for tab 0 (open from the start) and for a tab outside 0–8.
std::string lockedTabText(int tab);

// The tap steps: true when `state` (3 to 6) has reached its amount.
bool tapStepReached(int state, const TutorialFacts& facts);

}  // namespace tutorial_rules
}  // namespace simulation
