/*
 * Builds the battle message by adding one clause after another, leaving out those whose amount is
 * too small to name.
 */
#include "screens/village/BattleOutcomeText.h"

#include "zkextension/UtilMgr.h"

#include <cmath>

namespace screens {

namespace {
// Loot in the player's notation, as every other amount on the village screen.
std::string whole(double v) {
  return zkextension::UtilMgr::convertDoubleToShortForm(std::floor(v + 0.5), 4, false, 2, "", true);
}

// The icons number water and production the other way round from the resource codes: 2 becomes [3]
// and 3 becomes [2].
std::string icon(int resource) {
  switch (resource) {
    case 1:
      return "[1]";
    case 3:
      return "[2]";
    case 2:
      return "[3]";
    default:
      return "";
  }
}
}  // namespace

std::string battleOutcomeText(const BattleOutcome& o) {
  std::string text;
  const bool loot = o.lootResource != 0 && o.lootAmount > 0;
  if (o.attack) {
    text = o.won ? "Victory!" : "Defeat.";
    if (o.won && loot) {
      text += " You took " + whole(o.lootAmount) + " " + icon(o.lootResource);
      // A shortfall of up to half a unit goes unsaid: 99.6 kept of 100 gives 100.1, which is not
      // below 100.
      if (o.lootKept + 0.5 < o.lootAmount) text += ",\nbut your store kept only " + whole(o.lootKept);
      text += ".";
    } else if (o.won) {
      text += " There was nothing to take.";
    }
  } else {
    text = o.won ? "Your village held off the raiders!" : "Raiders beat your defenders.";
    if (!o.won && loot) text += "\nThey took " + whole(o.lootAmount) + " " + icon(o.lootResource) + ".";
  }
  if (o.soldiersLost >= 0.5) text += "\n" + whole(o.soldiersLost) + " [15] fell.";
  return text;
}

}  // namespace screens
