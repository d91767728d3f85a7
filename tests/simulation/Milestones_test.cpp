// Milestones: the rule alone, and the player paid once per milestone when the technology is
// researched and the amount held, told to the main scene, remembered over a save.
#include "simulation/MilestoneRules.h"
#include "simulation/support/SimulationFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace simulation::rules;
using simtest::SimulationTest;
using simulation::milestones::due;
using simulation::milestones::Milestone;

std::vector<int> ids(const std::vector<Milestone>& ms) {
  std::vector<int> out;
  for (const auto& m : ms) out.push_back(m.id);
  return out;
}

TEST(MilestoneRules, DueWhenResearchedHeldUnpaidAndRewarding) {
  const std::vector<Milestone> all{
      {1, 1, kPopulation, 30, kGold, 5},  // tech 1, 30 villagers
      {2, 2, kFood, 300, kGold, 5},       // tech 2 not researched
      {3, 0, kWater, 100, kGold, 3},      // no technology needed
      {4, 1, kFood, 1000, kGold, 5},      // not held
      {5, 1, kFood, 10, kGold, 0},        // no reward
  };
  const auto researched = [](int t) { return t == 1; };
  const auto held = [](int r) { return r == kPopulation ? 30.0 : r == kFood ? 500.0 : r == kWater ? 99.9 : 0.0; };
  EXPECT_EQ(ids(due(all, {}, researched, held)), std::vector<int>{1});
  EXPECT_EQ(ids(due(all, {1}, researched, held)), std::vector<int>{});
  const auto moreWater = [](int r) { return r == kWater ? 100.0 : 0.0; };
  EXPECT_EQ(ids(due(all, {}, researched, moreWater)), std::vector<int>{3});
}

// The fixture's technologies with two milestones: tech 4 and 30 villagers pay 5 gold; 50 water
// with no technology pays 3 gold.
constexpr const char* kCatalogue = R"({"d":[[],[],[],[],
  [[4,"t_t4","t_t4d","t4.png",[],[],0,0,0,0,0,0,10,10,10,10,0,0]],
  [[1,4,0,30,8,5],[2,0,3,50,8,3]]]})";

class MilestonesPaid : public SimulationTest {
protected:
  MilestonesPaid() {
    catalogue = catalogue::GameSettingMgr::createFromJsonText(kCatalogue);
    newPlayer();
  }
};

TEST_F(MilestonesPaid, EachIsPaidOnceAndTheMainSceneIsTold) {
  playerWithAccount();
  auto& s = player->mutableState();
  s.amount[kPopulation] = 40;
  const double gold = player->getResource(kGold);
  player->checkMilestones();
  EXPECT_EQ(rec.count("showMilestone"), 0);  // technology 4 not researched, 0 water
  ASSERT_TRUE(player->researchTech(4));
  player->update(11, false);  // research done, a second passed: the tick looks
  EXPECT_EQ(rec.milestones, (std::vector<std::pair<int, double>>{{kGold, 5.0}}));
  EXPECT_EQ(player->getResource(kGold), gold + 5);
  player->setReadyForMilestone();  // the popup closing looks again: nothing new
  EXPECT_EQ(rec.count("showMilestone"), 1);
  EXPECT_FALSE(player->isReadyForMilestone());

  s.amount[kWater] = 60;
  player->update(1.0, false);
  EXPECT_EQ(rec.milestones.size(), 2u);
  EXPECT_EQ(player->getResource(kGold), gold + 8);

  // Paid ones stay paid over a save and a load.
  player->saveLastUpdate();
  newPlayer().resumeLastUpdate(false);
  EXPECT_EQ(player->state().paidMilestones, (std::set<int>{1, 2}));
  rec.milestones.clear();
  player->checkMilestones();
  EXPECT_TRUE(rec.milestones.empty());
}

}  // namespace
