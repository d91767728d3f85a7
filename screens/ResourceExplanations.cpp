#include "screens/ResourceExplanations.h"

namespace screens {

std::string resourceExplanation(int id) {
  switch (id) {
    case 0: return "Population: the [14] unemployed have children\nwhile there is food and water.\nHouses on the village tab [6] make room.";
    case 1: return "Food: everyone eats it.\n[16] Farmers grow it; granaries hold more.";
    case 2: return "Production builds houses, tools and weapons.\n[18] Crafters make it; buildings and\ndefences use a little every second.";
    case 3: return "Water: everyone drinks it.\n[17] Water carriers fetch it.";
    case 4: return "Faith grows with the share of priests\nin the jobs tab [5]; it makes prayer.";
    case 5: return "Happiness: happy people have more children.\nIt falls while they starve.";
    case 6: return "Morale raises the work of farmers,\nwater carriers and crafters.\nBattles won raise it, battles lost lower it.";
    case 7: return "Prayer pays for research [10].\nPriests make it; it also fills your\ngod power, the bar of this row.";
    case 8: return "Gold speeds up building and buys trades.\nCoins fall at a god power level-up\nand after battles won.";
    default: return {};
  }
}

}  // namespace screens
