// The whole state of one player's civilisation as plain data: resources and their rates, the job
// arrangement, technologies, owned items, the build queue, god power, the daily counters, the
// tick's clocks and dirty flags. A default-constructed PlayerState is a new game.
//
// PlayerMgr is the only writer while the game runs; tests and benchmarks build one directly.
// Holds no links to screens, managers or the catalogue.
#pragma once

#include "simulation/PlayerRules.h"
#include "simulation/QueueObject.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace simulation {

struct PlayerState {
  using ResourceArray = std::array<double, rules::kResourceCount>;
  using JobArray = std::array<double, rules::kJobCount>;

  // Resources (ids in PlayerRules.h).
  ResourceArray amount{0, 0, 0, 0, 0, 0, 0, 0, 20};
  ResourceArray limit{200, 200, 200, 200, 100, 100, 100, 200, 200};
  ResourceArray baseRate{};
  ResourceArray consumption{};
  ResourceArray multiplier{1, 1, 1, 1, 1, 1, 1, 1, 1};
  ResourceArray boostSpeed{1, 1, 1, 1, 1, 1, 1, 1, 1};
  ResourceArray boostTime{};
  ResourceArray guildFactor{1, 1, 1, 1, 1, 1, 1, 1, 1};

  // Job arrangement.
  JobArray jobs{};
  JobArray jobLimit{200, 200, 200, 200, 200, 200};

  // Tick clocks.
  bool starving = false;
  float starveTimer = 0.0f;
  float secondTimer = 0.0f;
  float minuteTimer = 0.0f;
  float statusCountdown = 180.0f;
  float rankingCountdown = 600.0f;

  // Dirty flags, handled by the next tick in this order.
  bool dirtyArrangements = false;
  bool dirtyResourceDisplay = false;
  bool dirtyConsumption = false;
  bool dirtyRateDisplay = false;
  bool dirtyVillagers = false;
  bool dirtySave = false;

  // Technologies.
  std::map<int, int> researched;   // id -> 1
  std::vector<int> researchOrder;  // ids in the order they were recorded
  std::vector<int> nextTechs;      // researchable now, catalogue order
  std::set<int> availableItems;    // unlocked by researched technologies
  int currentResearch = 0;
  double researchTimeLeft = 0.0;
  double techWater = 1.0;
  double techFood = 1.0;
  double techProduction = 1.0;
  double techFourth = 1.0;
  double techFifth = 1.0;
  double tapBonus = 0.0;

  // Owned items, by id.
  std::map<int, double> items;

  // Build queue, by QueueObject::key().
  std::map<std::string, QueueObject> queue;

  // God power.
  int godLevel = 1;
  double godExp = 0.0;
  double godNextExp = 70.0;
  double tapBase = 1.0;

  // Daily counters.
  std::map<std::uint32_t, int> battleCoins;  // receipt time -> coins
  int adLeft = 0;
  std::uint32_t adTime = 0;
  int battleCount = 0;
  bool haveRated = false;
  bool inBattle = false;
  bool readyForMilestone = false;
  std::set<int> paidMilestones;  // ids of the milestones whose reward was given

  // Save.
  bool saved = false;
  std::uint32_t lastSaveTime = 0;
  std::string accountName;
  bool noAccount = true;
};

}  // namespace simulation
