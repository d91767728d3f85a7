// The simulation with nothing above it: no screen, no manager, no store registered. Every link
// is its no-op default, and a day of play still runs the whole rule set.
#include "simulation/support/SimulationFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace simulation::rules;

TEST(SimulationAlone, ADayOfPlayRunsWithoutAnyListenerOrStore) {
  const auto cat = simtest::makeCatalogue();
  simulation::PlayerMgr::Services services;
  services.catalogue = cat.get();
  services.deviceClock = [] { return 1700000000u; };
  simulation::PlayerMgr player(std::move(services));
  player.resumeLastUpdate(true);  // no store: a new player
  EXPECT_FALSE(player.hasAccount());
  player.updateName();
  ASSERT_TRUE(player.hasAccount());

  auto& s = player.mutableState();
  s.amount[kPopulation] = 60;
  s.amount[kFood] = 150;
  s.amount[kWater] = 150;
  player.refreshAllPPLArrange();
  player.addPPLArrange(kJobFood, 15, true);
  player.addPPLArrange(kJobWater, 15, true);
  player.addPPLArrange(kJobPray, 5, true);
  player.addQueueObject(kQueueBuilding, 23, 4);
  player.researchTech(1);
  for (int tick = 0; tick < 864000; ++tick) player.update(0.1, false);

  EXPECT_EQ(player.getItem(23), 4.0);
  EXPECT_TRUE(player.haveTech(1));
  // Growth and starvation balance the village out; it lives, within its limit.
  EXPECT_GT(player.getResource(kPopulation), 30.0);
  EXPECT_LE(player.getResource(kPopulation), player.getResourceLimit(kPopulation));
  // The prayer filled god power; with no main scene to play the display, the level-up waits.
  EXPECT_GE(player.getGodPowerExp(), player.getGodPowerNextExp());
  EXPECT_EQ(player.getGodPowerLv(), 1);
  player.godPowerLvUpCallback();
  EXPECT_EQ(player.getGodPowerLv(), 2);
  for (int i = 0; i < kResourceCount; ++i) {
    EXPECT_TRUE(std::isfinite(player.getResource(i)) && player.getResource(i) >= 0) << i;
  }
}

}  // namespace
