/*
 * Answers each question from a switch or table on the id, with the player's facts compared against
 * fixed amounts.
 */
#include "simulation/TutorialRules.h"

namespace simulation::tutorial_rules {

// The limits of states 9, 11 and 16 are inclusive: 20 soldiers satisfy state 11, 19 do not. States
// 17 and 18 need an exact value.
bool conditionHolds(int id, const TutorialFacts& f) {
  switch (id) {
    case 1:
    case 2:
      return false;
    case 9:
      return f.buildingItem23 >= 5.0;
    case 11:
      return f.soldiers >= 20.0;
    case 12:
      return f.hairLevel > 1;
    case 16:
      return f.busiestWorkerJob >= 300.0;
    case 17:
      return f.godLevel == 2;
    case 18:
      return f.currentResearch == 1;
    default:
      return true;
  }
}

int hintTab(int hint) {
  if (hint < 1) return kNoTab;
  switch (hint) {
    case 8: return 2;
    case 9: return 6;
    case 10: return 1;
    case 11: return 3;
    case 12: return 0;
    case 13: return 7;
    case 14: return 5;
    case 15: return 4;
    case 16: return 2;
    default: return 0;
  }
}

int tabUnlockState(int tab) {
  // Indexed by tab, so tab 6 gives state 9; the bound in the return must match the table's length.
  static constexpr int kStates[] = {3, 7, 8, 11, 15, 14, 9, 13, 12};
  return tab >= 0 && tab < 9 ? kStates[tab] : -1;
}

bool tapStepReached(int state, const TutorialFacts& f) {
  switch (state) {
    case 3: return f.food >= 20.0;
    case 4: return f.water >= 20.0;
    case 5: return f.production >= 20.0;
    case 6: return f.population >= 10.0;
    default: return false;
  }
}

}  // namespace simulation::tutorial_rules
