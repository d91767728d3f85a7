// The battle's rules over its two teams, as the client's battle (BattleMgr) and the game server's
// re-run of an attack (BattleRun) both play them: building a team's groups from an army and its
// weapons, one simulation step of both teams and the defender's fortification, and the loot the
// fallen of a team pay. Draws come from the BattleDraws handed in; what the display is told goes
// through the BattleField. No state of its own.
#pragma once

#include "war/BattleDraws.h"
#include "war/BattleField.h"
#include "war/Team.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>

namespace catalogue {
class ItemSetting;
}

namespace war::rules {

// A defender's fortification strikes every this many seconds at an enemy this near its end.
constexpr float kFortificationInterval = 2.0f;
constexpr float kFortificationReach = 0.4f;

// A catalogue item by id, or nullptr when the catalogue does not know it.
using ItemLookup = std::function<const catalogue::ItemSetting*(int itemId)>;

// The hit-point factor of a team: 1 + happiness / 100 for the own side (0); the enemy's (side 1)
// with a drawn jitter of -0.05 to 0.2 points added to the happiness.
double hitPointFactor(int side, double happiness, BattleDraws& draws);

// Fills `team` from an army of `armySize` soldiers and a weapon map (item id -> count): its split
// into the four groups, their hit points (times `factor`) and attack, and the units per figure
// from a drawn divisor. The groups tell `field` what happens to them.
void buildTeam(Team& team, double armySize, const std::map<int, double>& weapons, double factor,
               const ItemLookup& items, BattleField* field, BattleDraws& draws);

// One step of `dt` seconds: every group of `first`, then of `second`, moves or attacks (each
// attack reported to `attacked`), then the defending side's fortification strikes the nearest
// enemy within its reach when its timer has run out. True when a group attacked.
bool stepTeams(Team& first, Team& second, int defendingSide, float& fortificationTimer, float dt, BattleField& field,
               const std::function<void(int side, int type)>& attacked);

// What the fallen of `source` pay: the units that fell and the loot (ten of each of three
// resources per unit and a fifth of the costs of the weapons they carried, each drawn times 0.8 to
// 1.2), which goes into one of three drawn slots.
struct FallenLoot {
  double kills = 0.0;
  std::array<std::int32_t, 3> slots{};  // resource 1, resource 3, resource 2; at most one non-zero
};
FallenLoot settleLoot(const Team& source, const ItemLookup& items, BattleDraws& draws);

}  // namespace war::rules
