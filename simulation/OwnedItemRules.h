// What the player owns, as rules over a PlayerState: item counts, the store limits a building
// raises, the production upkeep of the owned units, and what the researched technologies unlock
// (items, the next technologies, the output and tap bonuses). PlayerMgr applies them and tells
// the village, the war screen and the panel.
#pragma once

#include "simulation/PlayerState.h"

namespace catalogue {
class GameSettingMgr;
class ItemSetting;
}  // namespace catalogue

namespace simulation::item_rules {

double owned(const PlayerState& state, int id);  // 0 when none
// Takes n away from an owned item, never below zero; nothing for an item not owned.
void takeAway(PlayerState& state, int id, double n);
// The store and population limits n more units of a building raise (n may be negative).
void raiseLimits(PlayerState& state, const catalogue::ItemSetting& building, double n);
// Production eaten per second by the upkeep units owned (items 16 to 25).
void upkeep(PlayerState& state);
bool haveTech(const PlayerState& state, int id);
// What the researched technologies unlock and add; without a catalogue only the defaults.
void unlockFromResearch(PlayerState& state, const catalogue::GameSettingMgr* catalogue);

}  // namespace simulation::item_rules
