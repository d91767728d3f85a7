// The management panel as the main scene shows it through its panel factory entry, over the
// process managers and the shipped catalogue: each tab fills it with its own rows, a job ordered
// from the panel reaches the simulation, and the bars' steps are kept in the store when the
// panel is left for another tab.
#include "app/ManagementPanelEntry.h"
#include "app/ManagementScenePanel.h"
#include "app/support/MainSceneFixture.h"
#include "catalogue/GameSettingMgr.h"
#include "simulation/PlayerMgr.h"
#include "simulation/TutorialMgr.h"
#include "zkextension/EncryptMgr.h"

#include <gtest/gtest.h>

namespace {

class ManagementPanelEntry : public apptest::MainSceneFixture {
protected:
  void SetUp() override {
    // Before the main scene enters: it builds its panels then.
    app::installManagementPanel(app::ScenePanelFactory::shared());
    MainSceneFixture::SetUp();
  }
  screens::UIItemLayer* panel() const {
    auto* entry = dynamic_cast<app::ManagementScenePanel*>(layer->getPanel(0));
    return entry != nullptr ? entry->getPanel() : nullptr;
  }
};

TEST_F(ManagementPanelEntry, EachTabFillsThePanelWithItsRows) {
  startPlaying();
  seconds(2);
  screens::UIItemLayer* list = panel();
  ASSERT_NE(list, nullptr);
  auto* tutorial = simulation::TutorialMgr::sharedMgr();
  layer->switchToTab(1);
  EXPECT_EQ(list->getMode(), 1);
  const int jobs = 3 + (tutorial->showsPrayJob() ? 1 : 0) + (tutorial->showsSoldierJob() ? 1 : 0);
  ASSERT_EQ(list->getRowCount(), jobs);
  EXPECT_EQ(list->getRow(0)->getKind(), catalogue::ObjectType::kArrange);
  EXPECT_NE(list->getUnemployedBar(), nullptr);

  layer->switchToTab(2);
  EXPECT_EQ(list->getMode(), 2);
  const auto buildings = catalogue::GameSettingMgr::sharedMgr()->getItemGroup(2);
  ASSERT_FALSE(buildings.empty()) << "the shipped catalogue has buildings";
  ASSERT_GE(list->getRowCount(), static_cast<int>(buildings.size()));
  EXPECT_EQ(list->getRow(0)->getId(), buildings[0]->getId());
  EXPECT_EQ(list->getUnemployedBar(), nullptr);

  layer->switchToTab(6);
  EXPECT_EQ(list->getMode(), 6);
  const auto& next = simulation::PlayerMgr::sharedMgr()->getNextTechList();
  ASSERT_FALSE(next.empty());
  EXPECT_EQ(list->getRow(0)->getKind(), catalogue::ObjectType::kTech);
  EXPECT_EQ(list->getRow(0)->getId(), next[0]);
  EXPECT_NE(list->getResearchButton(0), nullptr);
}

TEST_F(ManagementPanelEntry, AVillagerSentFromThePanelTakesTheJob) {
  startPlaying();
  seconds(2);
  auto* player = simulation::PlayerMgr::sharedMgr();
  player->mutableState().amount[0] = 10;
  player->mutableState().jobs = {0, 0, 0, 0, 0, 10};
  layer->switchToTab(1);
  screens::UIItemLayer* list = panel();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->isShown());
  list->setSelect(1);
  list->changeCount(1);
  EXPECT_DOUBLE_EQ(player->getPPLArrange(1), 1);
  EXPECT_DOUBLE_EQ(player->getPPLArrange(5), 9);
  EXPECT_EQ(list->getRow(1)->getValueLabel()->getString(), "1");
}

TEST_F(ManagementPanelEntry, StepsAreSavedWhenThePanelIsLeft) {
  startPlaying();
  seconds(2);
  simulation::PlayerMgr::sharedMgr()->mutableState().limit[0] = 1000;
  layer->switchToTab(1);
  screens::UIItemLayer* list = panel();
  ASSERT_NE(list, nullptr);
  list->setSelect(0);
  list->setAddValue(2);
  layer->switchToTab(4);  // the war screen: the panel is hidden
  EXPECT_EQ(zkextension::EncryptMgr::sharedMgr()->getIntegerForKey("ppladd_0", -1), 2);
  layer->switchToTab(1);
  EXPECT_EQ(list->getAddBar(0)->getStep(), 2);
}

}  // namespace
