// The management panel as the main scene shows it through its panel factory entry, over the
// process managers and the shipped catalogue: each tab fills it with its own rows, a job ordered
// from the panel reaches the simulation, the bars' steps are kept in the store when the panel is
// left for another tab, and the village above shows the selected row's copy or the technology
// card on the panel's tabs and the plain village on the others.
#include "app/ManagementPanelEntry.h"
#include "app/ManagementScenePanel.h"
#include "app/VillageViewPanel.h"
#include "app/support/MainSceneFixture.h"
#include "catalogue/GameSettingMgr.h"
#include "screens/village/UIVillageLayer.h"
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
  screens::UIVillageLayer* villageView() const {
    auto* village = dynamic_cast<app::VillageViewPanel*>(layer->getVillage());
    return village != nullptr ? village->getView() : nullptr;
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

TEST_F(ManagementPanelEntry, TheVillageShowsTheSelectionOnThePanelsTabsAndItselfElsewhere) {
  startPlaying();
  seconds(2);
  auto& state = simulation::PlayerMgr::sharedMgr()->mutableState();
  state.limit[0] = 1000;
  // Troops to list: the first two the catalogue has, as if researched.
  const auto troops = catalogue::GameSettingMgr::sharedMgr()->getItemGroup(3);
  ASSERT_GE(troops.size(), 2u);
  state.availableItems.insert(troops[0]->getId());
  state.availableItems.insert(troops[1]->getId());
  screens::UIItemLayer* list = panel();
  screens::UIVillageLayer* view = villageView();
  ASSERT_NE(list, nullptr);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(list->getVillage(), layer->getVillage()) << "the main scene links the panel to the village";

  struct Case {
    int tab;
    int kind;  // of the card
  };
  const Case panelTabs[] = {{1, catalogue::ObjectType::kArrange},
                            {2, catalogue::ObjectType::kItem},
                            {3, catalogue::ObjectType::kItem},
                            {6, catalogue::ObjectType::kTech}};
  for (const Case& c : panelTabs) {
    SCOPED_TRACE(c.tab);
    layer->switchToTab(c.tab);
    seconds(0.5f);
    ASSERT_GT(list->getRowCount(), 0);
    screens::ItemComponent* card = list->getVillageCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(view->getInfoContent(), card);
    EXPECT_TRUE(card->isVisibleInTree());
    EXPECT_EQ(card->getKind(), c.kind);
    EXPECT_EQ(card->getId(), list->getRow(list->getSelected())->getId());
    ASSERT_NE(card->getDescriptionLabel(), nullptr) << "every card says what it does";
    EXPECT_FALSE(card->getDescriptionLabel()->getString().empty());
    const engine::Rect strip = view->getRect();
    const engine::Vec2 centre = card->convertToWorldSpace(engine::Vec2(0, 0));
    EXPECT_NEAR(centre.x, strip.getMidX(), 0.5f) << "in the middle of the village strip";
    EXPECT_NEAR(centre.y, strip.getMidY(), 0.5f);
    EXPECT_TRUE(view->getLand()->isVisibleInTree()) << "the village draws on behind the card";

    // Another row selected: the card shows it.
    if (list->getRowCount() > 1) {
      list->setSelect(1);
      EXPECT_EQ(list->getVillageCard(), card);
      EXPECT_EQ(card->getId(), list->getRow(1)->getId());
    }
  }

  // Tabs without the panel give the strip back to the village.
  for (int tab : {0, 4, 5, 7, 8}) {
    SCOPED_TRACE(tab);
    layer->switchToTab(2);
    seconds(0.5f);
    ASSERT_NE(view->getInfoContent(), nullptr);
    layer->switchToTab(tab);
    EXPECT_EQ(list->getVillageCard(), nullptr);
    seconds(0.5f);
    EXPECT_EQ(view->getInfoContent(), nullptr);
    EXPECT_EQ(view->getInfoNode()->getChildrenCount(), 0u);
    EXPECT_LT(view->getInfoNode()->getPositionY(), 0) << "below the strip, out of sight";
  }
}

}  // namespace
