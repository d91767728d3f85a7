/*
 * Keeps item counts, store limits, unit upkeep and technology effects inside a PlayerState. Counts
 * live in the items map, where a missing entry reads as 0. The technology effects are rebuilt from
 * the researched set on each call, whereas the limits are changed in place, so raising them twice
 * for one building counts it twice.
 */
#include "simulation/OwnedItemRules.h"

#include "catalogue/GameSettingMgr.h"

#include <algorithm>

namespace simulation::item_rules {

using namespace rules;

double owned(const PlayerState& state, int id) {
  const auto it = state.items.find(id);
  return it == state.items.end() ? 0.0 : it->second;
}

void takeAway(PlayerState& state, int id, double n) {
  const auto it = state.items.find(id);
  if (it == state.items.end()) {
    return;
  }
  // Never below zero: a negative count would give negative armies and upkeep.
  it->second = std::max(0.0, it->second - n);
}

void raiseLimits(PlayerState& state, const catalogue::ItemSetting& building, double n) {
  state.limit[kFood] += n * building.getFoodLimit();
  state.limit[kWater] += n * building.getWaterLimit();
  state.limit[kProduction] += n * building.getProductionLimit();
  state.limit[kPrayer] += n * building.getPrayerLimit();
  state.limit[kPopulation] += n * building.getPopulationLimit();
}

void upkeep(PlayerState& state) {
  double units = 0.0;
  for (int id = 16; id <= 25; ++id) {
    units += state.items[id];  // creates an entry of 0 for an upkeep item not owned
  }
  state.consumption[kProduction] = upkeepConsumption(units);
}

bool haveTech(const PlayerState& state, int id) {
  return state.researched.count(id) != 0;
}

void unlockFromResearch(PlayerState& state, const catalogue::GameSettingMgr* catalogue) {
  // All results are reset first, so repeated calls do not stack bonuses, and a null catalogue
  // leaves the multipliers at 1 and the lists empty.
  state.availableItems.clear();
  state.nextTechs.clear();
  state.techWater = state.techFood = state.techProduction = 1.0;
  state.techFourth = state.techFifth = 1.0;
  state.tapBonus = 0.0;
  if (catalogue == nullptr) {
    return;
  }
  const auto all = catalogue->getAllResearch();
  for (const auto& tech : all) {
    if (haveTech(state, tech->getId())) {
      state.availableItems.insert(tech->getUnlockedItems().begin(), tech->getUnlockedItems().end());
      continue;
    }
    const auto& needs = tech->getPrerequisites();
    // all_of is true for an empty list, so a technology without prerequisites is offered at once.
    if (std::all_of(needs.begin(), needs.end(), [&state](int need) { return haveTech(state, need); })) {
      state.nextTechs.push_back(tech->getId());
    }
  }
  // Bonuses are summed, not multiplied: two technologies with 10 and 20 give 1 + 0.1 + 0.2 = 1.3.
  // A negative bonus counts as 0.
  const auto percent = [](int bonus) { return bonus > 0 ? bonus / 100.0 : 0.0; };
  for (const auto& tech : all) {
    if (!haveTech(state, tech->getId())) {
      continue;
    }
    state.techWater += percent(tech->getWaterBonus());
    state.techFood += percent(tech->getFoodBonus());
    state.techProduction += percent(tech->getProductionBonus());
    state.techFourth += percent(tech->getFourthBonus());
    state.techFifth += percent(tech->getFifthBonus());
    state.tapBonus += std::max(0, tech->getTapBonus());
  }
}

}  // namespace simulation::item_rules
