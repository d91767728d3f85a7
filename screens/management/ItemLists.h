// Which objects the management panel lists on each tab: the jobs (food, water, production, then
// prayer and soldiers once the tutorial has opened them), the village items (buildings, then the
// tools once the tutorial has opened them), the available troops and structures, and the
// technologies (those that can be researched next, then the researched ones).
//
// Reads the player and the catalogue; owns nothing.
#pragma once

#include "catalogue/ObjectType.h"
#include "engine/RefPtr.h"

#include <vector>

namespace catalogue {
class GameSettingMgr;
}
namespace simulation {
class PlayerMgr;
class TutorialMgr;
}  // namespace simulation

namespace screens::item_lists {

using Objects = std::vector<engine::RefPtr<catalogue::ObjectType>>;

// What the tutorial has opened so far.
struct Gates {
  bool prayJob = false;     // state 18 started or completed
  bool soldierJob = false;  // state 10 started or completed
  bool toolGroups = false;  // state 16 started or completed
};
// From the tutorial (nothing opened without one).
Gates gatesOf(simulation::TutorialMgr* tutorial);

// The rows of a panel mode; empty for the modes that show the village (0, 4, 5, 7) and for any
// other.
Objects objectsForMode(int mode, const simulation::PlayerMgr& player, const catalogue::GameSettingMgr& catalogue,
                       const Gates& gates);

}  // namespace screens::item_lists
