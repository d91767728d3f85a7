/*
 * Picks a fixed text by resource id; UILayer::onTouchBegan passes the index of the tapped row, so
 * the cases must keep the order of the bar's rows.
 */
#include "screens/ResourceExplanations.h"

namespace screens {

std::string resourceExplanation(int id) {
  switch (id) {
    case 0:
      return "Population: the [14] unemployed have children while there is food and water. Houses on the village tab "
             "[6] make room.";
    case 1:
      return "Food: everyone eats it. [16] Farmers grow it; granaries hold more.";
    case 2:
      return "Production builds houses, tools and weapons. [18] Crafters make it; buildings and defences use a little "
             "every second.";
    case 3:
      return "Water: everyone drinks it. [17] Water carriers fetch it.";
    case 4:
      return "Faith grows with the share of priests in the jobs tab [5]; it makes prayer.";
    case 5:
      return "Happiness: happy people have more children. It falls while they starve.";
    case 6:
      return "Morale raises the work of farmers, water carriers and crafters. Battles won raise it, battles lost lower "
             "it.";
    case 7:
      return "Prayer pays for research [10]. Priests make it; it also fills your god power, the bar of this row.";
    case 8:
      return "Gold speeds up building and buys trades. Coins fall at a god power level-up and after battles won.";
    // UILayer asks for ids 0 to kRows - 1, which is 8, so its taps don't reach this branch;
    // raising kRows without adding a case would hand an empty text to answerMsg.
    default:
      return {};
  }
}

}  // namespace screens
