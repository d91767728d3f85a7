/*
 * Creates armies and adds up their units, skipping empty slots and fallen groups; groups of 2.3
 * and 1.5 units count as 4.
 */
#include "war/Team.h"

#include <cmath>

namespace war {

engine::RefPtr<Team> Team::create(int side, std::uint32_t playerId) {
  auto team = engine::RefPtr<Team>::adopt(new Team());
  team->side = side;
  team->playerId = playerId;
  return team;
}

double Team::getSoldierCount() const {
  double sum = 0.0;
  for (const auto& g : groups) {
    if (g && g->count > 0.0) {
      sum += g->count;
    }
  }
  return std::ceil(sum);
}

}  // namespace war
