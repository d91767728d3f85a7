// One army of a battle: four soldier groups (one per SoldierType), the weapons handed to each
// type, the fortification the army owns and how many units a figure on screen stands for.
//
// Owns its groups (retained). Built by BattleMgr::createTeamSoldier; a plain holder otherwise.
// Main thread only.
#pragma once

#include "engine/Ref.h"
#include "engine/RefPtr.h"
#include "war/Soldier.h"
#include "war/SoldierType.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>

namespace war {

class Team : public engine::Ref {
public:
  static engine::RefPtr<Team> create(int side, std::uint32_t playerId);

  // Ceil of the sum of the counts of the groups that still have units.
  double getSoldierCount() const;
  Soldier* group(int type) const { return groups[static_cast<std::size_t>(type)].get(); }

  int side = 0;
  std::uint32_t playerId = 0;
  std::array<engine::RefPtr<Soldier>, kSoldierTypeCount> groups;
  std::array<double, kSoldierTypeCount> equipped{};
  std::array<std::map<int, double>, kSoldierTypeCount> weapons;
  double fortification = 0.0;
  std::set<int> fortificationIds;
  double unitsPerTroop = 1.0;

private:
  Team() = default;
};

}  // namespace war
