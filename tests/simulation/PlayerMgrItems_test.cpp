// Technologies, owned items and the build queue.
#include "simulation/support/SimulationFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace simulation::rules;
using simtest::SimulationTest;

class PlayerMgrItems : public SimulationTest {};

TEST_F(PlayerMgrItems, TechnologiesWithoutPrerequisitesAreNextFromTheStart) {
  EXPECT_EQ(player->getNextTechList(), (std::vector<int>{1, 4}));
  // An owned technology leaves the list and those it unlocks take its place: 2 replaces 1. It also
  // opens items 23 and 24, but not 4.
  player->setTech(1, true);
  EXPECT_EQ(player->getNextTechList(), (std::vector<int>{2, 4}));
  EXPECT_TRUE(player->isItemAvailable(23));
  EXPECT_TRUE(player->isItemAvailable(24));
  EXPECT_FALSE(player->isItemAvailable(4));
  player->setTech(2, true);
  EXPECT_EQ(player->getNextTechList(), (std::vector<int>{3, 4}));
  EXPECT_EQ(player->getTechList(), (std::vector<int>{1, 2}));
}

TEST_F(PlayerMgrItems, OnlyPositiveBonusesCount) {
  player->setTech(1, false);
  player->setTech(2, true);
  const auto& s = player->state();
  EXPECT_DOUBLE_EQ(s.techFood, 1.2);
  EXPECT_DOUBLE_EQ(s.techWater, 1.1);
  EXPECT_DOUBLE_EQ(s.techProduction, 1.0);  // −20 % adds nothing
  EXPECT_DOUBLE_EQ(s.techFourth, 1.05);
  EXPECT_DOUBLE_EQ(s.techFifth, 1.0);
  EXPECT_EQ(s.tapBonus, 2.0);
  EXPECT_TRUE(s.dirtyArrangements);
}

TEST_F(PlayerMgrItems, ATechnologyRecordedTwiceIsListedOnce) {
  player->setTech(1, false);
  player->setTech(1, true);
  EXPECT_EQ(player->getTechList(), (std::vector<int>{1}));
}

TEST_F(PlayerMgrItems, ResearchRunsOnTheTickAndMarksTheTabWhenThePanelDidNotShowIt) {
  playerWithAccount();
  // An unknown id is refused and starts no research.
  EXPECT_FALSE(player->researchTech(99));
  ASSERT_TRUE(player->researchTech(1));
  EXPECT_EQ(player->getCurrentResearch(), 1);
  EXPECT_EQ(player->getResearchTimeLeft(), 60.0);
  EXPECT_EQ(store.mgr().getIntegerForKey("rtid", 0), 1);  // researching saves
  // 59 of the 60 seconds pass, so the research is still open and the panel gets one progress
  // update. The last second completes it.
  player->updateQueueTime(59.0);
  EXPECT_FALSE(player->haveTech(1));
  EXPECT_EQ(rec.count("updateWaitingResearch"), 1);
  player->updateQueueTime(1.0);
  EXPECT_TRUE(player->haveTech(1));
  EXPECT_EQ(player->getCurrentResearch(), 0);
  EXPECT_EQ(rec.tabAttention, (std::vector<int>{6}));
  EXPECT_TRUE(player->state().dirtySave);
}

TEST_F(PlayerMgrItems, NoTabMarkWhenThePanelShowedTheCompletion) {
  rec.panelShowsCompletion = true;
  player->researchTech(4);
  // Completes the research at once, without waiting for the clock.
  player->finishResearch();
  EXPECT_TRUE(player->haveTech(4));
  EXPECT_TRUE(rec.tabAttention.empty());
}

TEST_F(PlayerMgrItems, BuildingUnitsTakeTheirTimeAndArriveTogether) {
  player->addQueueObject(kQueueBuilding, 7, 5);  // 5 × 30 s
  const auto queue = player->getQueueList();
  ASSERT_EQ(queue.size(), 1u);
  // Queue keys join the queue group and the item id, so item 7 in group 4 is "4_7".
  EXPECT_EQ(queue.at("4_7").getTotalTime(), 150.0f);
  // A step longer than the 150 s needed still delivers exactly five units, and the entry leaves
  // the queue.
  player->updateQueueTime(200.0);
  EXPECT_EQ(player->getItem(7), 5.0);
  EXPECT_TRUE(player->getQueueList().empty());
}

TEST_F(PlayerMgrItems, QueueingTheSameItemAgainReplacesTheEntry) {
  player->addQueueObject(kQueueBuilding, 7, 5);
  player->updateQueueTime(100.0);
  player->addQueueObject(kQueueBuilding, 7, 2);
  const auto queue = player->getQueueList();
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_EQ(queue.at("4_7").getCount(), 2.0);
  // The new entry starts afresh with 2 × 30 = 60 s; the 50 s left of the old one are not added.
  EXPECT_EQ(queue.at("4_7").getTimeLeft(), 60.0f);
  player->updateQueueTime(60.0);
  EXPECT_EQ(player->getItem(7), 2.0);  // the first five are lost
}

TEST_F(PlayerMgrItems, BuildingsRaiseTheFiveLimitsAndAppearInTheVillage) {
  player->addItem(23, 3, true);
  // Each unit adds 10 to food, water and production and 5 to prayer and population: from 200,
  // three units give 230 and 215. Gold keeps its 200.
  EXPECT_EQ(player->getResourceLimit(kFood), 230.0);
  EXPECT_EQ(player->getResourceLimit(kWater), 230.0);
  EXPECT_EQ(player->getResourceLimit(kProduction), 230.0);
  EXPECT_EQ(player->getResourceLimit(kPrayer), 215.0);
  EXPECT_EQ(player->getResourceLimit(kPopulation), 215.0);
  EXPECT_EQ(player->getResourceLimit(kGold), 200.0);
  EXPECT_EQ(rec.buildings, (std::vector<std::pair<int, int>>{{23, 3}}));
  player->addItem(23, 9, true);  // 3 → 12 units: figures 3 → 10
  EXPECT_EQ(rec.buildings.back(), (std::pair<int, int>{23, 7}));
  // With false as the last argument the village is not told, so the list of drawn buildings does
  // not grow.
  player->addItem(23, 1, false);
  EXPECT_EQ(rec.buildings.size(), 2u);
}

TEST_F(PlayerMgrItems, ItemsSixteenToTwentyFiveCostUpkeepWhateverTheirGroup) {
  player->addItem(23, 1, false);  // a building, and an upkeep item
  // Adding one of these items creates map entries for the whole range 16 to 25, with nine of them
  // not owned yet.
  for (int id = 16; id <= 25; ++id) EXPECT_EQ(player->getItemMap().count(id), 1u) << id;
  EXPECT_DOUBLE_EQ(player->state().consumption[kProduction], 1 * kUpkeepPerUnit);
  player->addItem(16, 10, false);
  player->addItem(25, 2, false);  // no rule group: this call does not recompute the upkeep
  // Ten units of item 16 and one of item 23 make 11. The two units of item 25 count only after the
  // explicit recomputation, which gives 13.
  EXPECT_DOUBLE_EQ(player->state().consumption[kProduction], 11 * kUpkeepPerUnit);
  player->calcProductConsume();
  EXPECT_DOUBLE_EQ(player->state().consumption[kProduction], 13 * kUpkeepPerUnit);
  player->addItem(1, 5, false);  // a tool outside the upkeep range
  player->calcProductConsume();
  EXPECT_DOUBLE_EQ(player->state().consumption[kProduction], 13 * kUpkeepPerUnit);
}

TEST_F(PlayerMgrItems, TroopsTellTheWarScreensOnlyWithAnAccount) {
  player->addItem(4, 5, true);
  EXPECT_EQ(rec.count("armyChanged"), 1);
  EXPECT_EQ(rec.count("updateTroopDetail"), 0);
  playerWithAccount();
  // With an account the same call also refreshes the troop detail and the battle information, so
  // the army counter goes to 2 and those two to 1.
  player->addItem(4, 5, true);
  EXPECT_EQ(rec.count("armyChanged"), 2);
  EXPECT_EQ(rec.count("updateTroopDetail"), 1);
  EXPECT_EQ(rec.count("refreshBattleInfo"), 1);
  EXPECT_EQ(rec.count("addBuilding"), 0);  // troops are not buildings
}

TEST_F(PlayerMgrItems, RemovingStopsAtZeroAndIgnoresUnknownOrUnownedItems) {
  player->addItem(4, 3, false);
  // Taking 5 from 3 is cut off at 0 and does not go negative.
  player->removeItem(4, 5);
  EXPECT_EQ(player->getItem(4), 0.0);
  player->removeItem(7, 1);
  // Removing an item the player does not own must not leave an entry of zero in the map.
  EXPECT_EQ(player->getItemMap().count(7), 0u);
  player->removeItem(99, 1);
  EXPECT_EQ(player->getItemMap().count(99), 0u);
  player->addItem(99, 1, false);  // no catalogue record
  EXPECT_EQ(player->getItem(99), 0.0);
}

TEST_F(PlayerMgrItems, FinishingOneEntryOrAllCompletesThemAtOnce) {
  player->addQueueObject(kQueueBuilding, 7, 2);
  player->addQueueObject(kQueueBuilding, 4, 3);
  // Completes only the named entry; the one for item 4 stays queued until everything is finished
  // below.
  player->finishQueueItem(kQueueBuilding, 7);
  EXPECT_EQ(player->getItem(7), 2.0);
  EXPECT_EQ(player->getQueueList().size(), 1u);
  player->researchTech(4);
  player->finishAllQueueItem();
  EXPECT_EQ(player->getItem(4), 3.0);
  EXPECT_TRUE(player->getQueueList().empty());
  EXPECT_TRUE(player->haveTech(4));
  EXPECT_TRUE(player->state().dirtySave);
}

TEST_F(PlayerMgrItems, RebuildingTheVillageDrawsBuildingsAndStructuresOnly) {
  player->addItem(23, 60, false);
  player->addItem(16, 2, false);
  player->addItem(4, 8, false);
  // Empties the record, so that what follows comes from the rebuild alone.
  rec.buildings.clear();
  player->refreshVillageObject();
  EXPECT_EQ(rec.count("clearAllObject"), 1);
  EXPECT_EQ(rec.count("genMapObject"), 1);
  // Sixty units of item 23 are drawn as 20 figures and two of item 16 as 2, in order of id. The
  // troops, item 4, are left out.
  EXPECT_EQ(rec.buildings, (std::vector<std::pair<int, int>>{{16, 2}, {23, 20}}));
  EXPECT_TRUE(player->state().dirtyVillagers);
}

TEST_F(PlayerMgrItems, AnAdvertMayFinishANewEntryWhileOffersAreLeft) {
  playerWithAccount();
  player->refillAdCount();
  player->mutableState().queue.insert_or_assign("4_4", simulation::QueueObject(kQueueBuilding, 4, 1, 20, 20, true));
  int offers = 0;
  for (int i = 0; i < 2000; ++i) offers += player->canRefreshByAd(45) ? 1 : 0;
  EXPECT_GT(offers, 60);  // about 5 in 100
  EXPECT_LT(offers, 140);
  player->mutableState().queue.insert_or_assign("4_7", simulation::QueueObject(kQueueBuilding, 7, 1, 20, 20, true));
  for (int i = 0; i < 200; ++i) EXPECT_FALSE(player->canRefreshByAd(600));  // two offers already taken
}

// Without an advert network (the desktop) no entry is ever offered a video, and entries saved
// with an offer come back without it.
TEST_F(PlayerMgrItems, WithoutRewardedVideosNoEntryIsOfferedOne) {
  playerWithAccount();
  player->refillAdCount();
  player->mutableState().queue.insert_or_assign("4_4", simulation::QueueObject(kQueueBuilding, 4, 1, 20, 20, true));
  player->saveLastUpdate();

  simulation::PlayerMgr::Services services;
  services.catalogue = catalogue.get();
  services.store = &store.mgr();
  services.clock = &clock_;
  services.deviceClock = [this] { return deviceNow; };
  services.rewardedVideo = [] { return false; };
  simulation::PlayerMgr desktop(std::move(services));
  desktop.resumeLastUpdate(false);
  ASSERT_EQ(desktop.getQueueList().count("4_4"), 1u);
  EXPECT_FALSE(desktop.getQueueList().at("4_4").hasAdOffer());
  EXPECT_GT(desktop.getAdLeft(), 0);
  for (int i = 0; i < 500; ++i) EXPECT_FALSE(desktop.canRefreshByAd(600));
  for (int i = 0; i < 50; ++i) desktop.addQueueObject(kQueueBuilding, 7, i + 1);
  for (const auto& [key, entry] : desktop.getQueueList()) EXPECT_FALSE(entry.hasAdOffer()) << key;
}

}  // namespace
