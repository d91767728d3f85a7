/*
 * Decides from an amount and its rate whether a shortage warning is due, and picks the warning and
 * death texts by resource id.
 */
#include "simulation/ShortageRules.h"

namespace simulation::shortage_rules {

bool warns(double amount, double rate) {
  // At a rate of -2, an amount of 60 warns and 61 does not.
  return rate < 0 && amount > 0 && amount <= -rate * kWarningSeconds;
}

std::string warningText(int resource) {
  switch (resource) {
    case 1:
      return "Food runs out in under 30 s!\nTap [1] or give [16] farmers work in the jobs tab [5].";
    case 3:
      return "Water runs out in under 30 s!\nTap [2] or give [17] water carriers work in the jobs tab [5].";
    default:
      return {};
  }
}

std::string dyingText(int resource) {
  switch (resource) {
    case 1:
      return "Your people are starving!\nVillagers die until there is [1] food again.";
    case 3:
      return "Your people die of thirst!\nVillagers die until there is [2] water again.";
    default:
      return {};
  }
}

}  // namespace simulation::shortage_rules
