/*
 * Answers the tutorial's questions from switches and a small table, keeping no state between
 * calls. Tabs 0 to 8 and tutorial states are numbered separately, and the functions must agree
 * across both: state 9 unlocks tab 6, its condition needs the houses that lockedTabText(6) names,
 * and hint 9 marks tab 6. Renumbering a tab therefore touches several functions.
 */
#include "simulation/TutorialRules.h"

namespace simulation::tutorial_rules {

namespace {
std::string whole(double v) {
  // The cast drops the fraction, so 300.0 reads "300" where std::to_string on the double would
  // give "300.000000".
  return std::to_string(static_cast<long>(v));
}
}  // namespace

std::string lockedTabText(int tab) {
  switch (tab) {
    case 1:
      return "The jobs tab opens when " + whole(kJobsTabPopulation) + " villagers live here.";
    case 2:
      return "The village tab opens once you have opened the jobs tab.";
    case 3:
      return "The troop tab opens when " + whole(kTroopTabSoldiers) + " soldiers stand ready.";
    case 4:
      return "The war tab opens when your soldiers have " + whole(kWarTabWeapons) + " of one weapon.";
    case 5:
      return "The clan tab opens after your first battle.";
    case 6:
      return "The research tab opens when " + whole(kResearchTabHouses) + " houses stand in the village.";
    case 7:
      return "The trade tab opens when " + whole(kTradeTabPopulation) + " people live in the village.";
    case 8:
      return "The hair tab opens at god power level 2.";
    default:
      return {};
  }
}

bool conditionHolds(int id, const TutorialFacts& f) {
  switch (id) {
    case 1:
    case 2:
      return false;
    case 9:
      return f.buildingItem23 >= kResearchTabHouses;
    case 11:
      return f.soldiers >= kTroopTabSoldiers;
    case 12:
      return f.hairLevel > 1;
    case 13:
      return f.population >= kTradeTabPopulation;
    case 14:
      return f.battlesFought >= 1;
    case 15:
      return f.mostOfOneWeapon >= kWarTabWeapons;
    case 16:
      return f.busiestWorkerJob >= 300.0;
    case 17:
      // An exact match, not a minimum: the condition no longer holds at godLevel 3.
      return f.godLevel == 2;
    case 18:
      return f.currentResearch == 1;
    default:
      return true;
  }
}

int hintTab(int hint) {
  // Without this guard 0 and negative hints would reach the default and mark tab 0.
  if (hint < 1) return kNoTab;
  switch (hint) {
    case 8:
      return 2;
    case 9:
      return 6;
    case 10:
      return 1;
    case 11:
      return 3;
    case 12:
      return 8;
    case 13:
      return 7;
    case 14:
      return 5;
    case 15:
      return 4;
    case 16:
      return 2;
    default:
      return 0;
  }
}

int tabUnlockState(int tab) {
  // Indexed by tab, so the order matters: tab 4 gives 15. The range test runs before the lookup
  // and keeps tab 9 from reading past the nine entries.
  static constexpr int kStates[] = {3, 7, 8, 11, 15, 14, 9, 13, 12};
  return tab >= 0 && tab < 9 ? kStates[tab] : -1;
}

bool tapStepReached(int state, const TutorialFacts& f) {
  switch (state) {
    case 3:
      return f.food >= 20.0;
    case 4:
      return f.water >= 20.0;
    case 5:
      return f.production >= 20.0;
    case 6:
      return f.population >= kJobsTabPopulation;
    default:
      return false;
  }
}

}  // namespace simulation::tutorial_rules
