// The management panel and the village strip above it: the selected row's enlarged copy in the
// jobs, items and troops modes, the technology card in the research mode, the plain village in
// the other modes and once the panel is left; the card follows the selection and the row's
// changes; the village view keeps one card at a time and lets it go once it has slid away.
#include "screens/management/ManagementFixture.h"

#include "catalogue/ResearchSetting.h"
#include "screens/management/ItemRules.h"
#include "screens/village/UIVillageLayer.h"
#include "simulation/QueueObject.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using screens::ItemComponent;
using screens::UIItemLayer;
using screens::UIVillageLayer;

class UIItemLayerVillage : public screentest::ManagementFixture {
protected:
  static constexpr float kStripWidth = 480, kStripHeight = 100;

  void SetUp() override {
    ManagementFixture::SetUp();
    UIVillageLayer::Services s;
    s.dimension = 1;
    village = UIVillageLayer::create(engine::Rect(0, 220, kStripWidth, kStripHeight), s);
    scene_->addChild(village);
  }
  void TearDown() override {
    // The panel holds the village non-owning: it goes first.
    if (panel) panel->removeFromParent();
    panel.reset();
    village->removeFromParent();
    village.reset();
    ManagementFixture::TearDown();
  }

  UIItemLayer& openWithVillage(const UIItemLayer::Objects& objects, int mode) {
    if (!panel) {
      panel = UIItemLayer::create(engine::Rect(0, 20, 480, 200), services());
      panel->setVillage(village.get());
      scene_->addChild(panel);
    }
    panel->setItemList(objects, nullptr, mode);
    return *panel;
  }

  // The info node has come to the middle of the strip.
  void expectInfoInTheStrip() const {
    const engine::Vec2 at = village->getInfoNode()->getPosition();
    EXPECT_FLOAT_EQ(at.x, kStripWidth / 2);
    EXPECT_FLOAT_EQ(at.y, kStripHeight / 2);
  }
  // The info node is below the strip, out of sight, and holds nothing.
  void expectPlainVillage() const {
    EXPECT_LT(village->getInfoNode()->getPositionY(), -kStripHeight / 2);
    EXPECT_EQ(village->getInfoContent(), nullptr);
    EXPECT_EQ(village->getInfoNode()->getChildrenCount(), 0u);
  }

  engine::RefPtr<UIVillageLayer> village;
};

TEST_F(UIItemLayerVillage, EachModeShowsItsCardInTheStrip) {
  struct Case {
    const char* what;
    UIItemLayer::Objects objects;
    int mode;
    int kind;
    int id;
    const char* name;
    const char* detail;  // what the card says the row does (its strength first for a troop)
  };
  const Case cases[] = {
      {"jobs", jobs(3), 1, catalogue::ObjectType::kArrange, 0, "Farmers", "Grows food."},
      {"village items", items({21, 20}), 2, catalogue::ObjectType::kItem, 21, "Well", "Well"},
      {"troops", items({4, 16}), 3, catalogue::ObjectType::kItem, 4, "Club", "Attack 5, hit points 10. Club"},
      {"technologies", techs({1, 3}), 6, catalogue::ObjectType::kTech, 1, "Worship", "Pray together"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UIItemLayer& p = openWithVillage(c.objects, c.mode);
    ItemComponent* card = p.getVillageCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(village->getInfoContent(), card);
    EXPECT_EQ(card->getParent(), village->getInfoNode());
    EXPECT_EQ(village->getInfoNode()->getChildrenCount(), 1u) << "one card at a time";
    EXPECT_EQ(card->getKind(), c.kind);
    EXPECT_EQ(card->getId(), c.id);
    EXPECT_EQ(card->getNameLabel()->getString(), c.name);
    // Every card says what its row does, on a band under its name, never tiny.
    ASSERT_NE(card->getDescriptionLabel(), nullptr);
    EXPECT_EQ(card->getDescriptionLabel()->getString(), c.detail);
    EXPECT_GE(card->getDescriptionLabel()->getScale(), ItemComponent::kLeastDetailScale);
    EXPECT_EQ(p.getRow(0)->getDescriptionLabel(), nullptr) << "the list's rows leave it to the card";
    EXPECT_NE(card, p.getRow(0));
    // The card with its band as large as the strip lets it be, in quarter steps up to 1.5.
    const float scale = card->getScale();
    EXPECT_GE(scale, 1.0f);
    EXPECT_LE(scale, ItemComponent::kLargeScale);
    EXPECT_FLOAT_EQ(scale * 4, std::round(scale * 4));
    seconds(0.25f);
    expectInfoInTheStrip();
  }
}

TEST_F(UIItemLayerVillage, TheCardFollowsTheSelection) {
  UIItemLayer& p = openWithVillage(items({20, 21}), 2);
  ItemComponent* card = p.getVillageCard();
  ASSERT_NE(card, nullptr);
  p.setSelect(1);
  EXPECT_EQ(p.getVillageCard(), card) << "changed in place";
  EXPECT_EQ(card->getId(), 21);
  EXPECT_EQ(card->getNameLabel()->getString(), "Well");

  // A tap on a row selects it, and the card with it.
  touch(p.getRow(0)->convertToWorldSpace(engine::Vec2(-p.getRow(0)->getFrameSize().width / 2 + 60, 12)));
  ASSERT_EQ(p.getSelected(), 0);
  EXPECT_EQ(card->getId(), 20);
  EXPECT_EQ(card->getNameLabel()->getString(), "Hut");

  UIItemLayer& research = openWithVillage(techs({1, 3}), 6);
  ItemComponent* techCard = research.getVillageCard();
  ASSERT_NE(techCard, nullptr);
  research.setSelect(1);
  EXPECT_EQ(techCard->getId(), 3);
  EXPECT_EQ(techCard->getNameLabel()->getString(), "Wells");
  EXPECT_EQ(techCard->getDescriptionLabel()->getString(), "Deeper wells");
}

TEST_F(UIItemLayerVillage, TheCopyFollowsItsRowsValueAndOrder) {
  setAmount(1, 1000);
  setAmount(2, 1000);
  setAmount(3, 1000);
  player_->mutableState().limit[0] = 1000;
  UIItemLayer& p = openWithVillage(items({20, 21}), 2);
  ItemComponent* card = p.getVillageCard();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->getValueLabel()->getString(), "0");
  EXPECT_FALSE(card->isDull());

  p.changeCount(1);  // one hut, at once
  EXPECT_EQ(card->getValueLabel()->getString(), "1");

  p.changeCount(10);  // ten more go to the queue
  ASSERT_TRUE(p.getRow(0)->isWaiting());
  EXPECT_TRUE(card->isWaiting());
  EXPECT_EQ(card->getTimeLabel()->getString(), p.getRow(0)->getTimeLabel()->getString());
  player_->updateQueueTime(1);
  EXPECT_EQ(card->getTimeLabel()->getString(), p.getRow(0)->getTimeLabel()->getString());
  EXPECT_FLOAT_EQ(card->getProgressWidth(), p.getRow(0)->getProgressWidth());

  // The stores run dry: the row and its copy go grey.
  for (int r : {0, 1, 2, 3, 7}) setAmount(r, 0);
  p.setSelect(1);
  p.updateAllEnoughResource();
  ASSERT_TRUE(p.getRow(1)->isDull());
  EXPECT_TRUE(card->isDull());
  EXPECT_FALSE(card->isWaiting()) << "the well has no order";
}

TEST_F(UIItemLayerVillage, TheTechnologyCardShowsCostsUntilResearchedThenGains) {
  const catalogue::ResearchSetting* worship = catalogue_->getResearch(1);
  ASSERT_NE(worship, nullptr);
  UIItemLayer& p = openWithVillage(techs({1}), 6);
  ItemComponent* card = p.getVillageCard();
  ASSERT_NE(card, nullptr);
  ASSERT_NE(card->getExtra(), nullptr);
  const auto costs = screens::item_rules::costEntries(
      screens::item_rules::itemCosts(worship->getFoodCost(), worship->getWaterCost(), worship->getProductionCost(),
                                     worship->getPrayerCost(), worship->getPopulationCost()));
  ASSERT_FALSE(costs.empty());
  EXPECT_EQ(card->getExtra()->getChildrenCount(), 2 * costs.size()) << "an amount and an icon per cost";

  // Researched while the research tab shows: the gains take the costs' place.
  player_->mutableState().researched[1] = 1;
  p.updateWaitingResearch();
  int gainIcons = 0;
  for (const auto& g : screens::item_rules::gainGroups(*worship)) gainIcons += g.count;
  ASSERT_GT(gainIcons, 0);
  ASSERT_NE(card->getExtra(), nullptr);
  EXPECT_EQ(static_cast<int>(card->getExtra()->getChildrenCount()), gainIcons);
}

TEST_F(UIItemLayerVillage, ModesWithoutRowsAndLeavingThePanelShowThePlainVillage) {
  for (int mode : {0, 4, 5, 7}) {
    SCOPED_TRACE(mode);
    UIItemLayer& p = openWithVillage(items({20}), 2);
    seconds(0.25f);
    ASSERT_NE(village->getInfoContent(), nullptr);
    p.setItemList(items({20}), nullptr, mode);
    EXPECT_EQ(p.getVillageCard(), nullptr);
    seconds(0.25f);
    expectPlainVillage();
  }

  // An empty list has no row to show.
  openWithVillage(items({20}), 3);
  openWithVillage({}, 3);
  EXPECT_EQ(panel->getVillageCard(), nullptr);
  seconds(0.25f);
  expectPlainVillage();

  // The panel is left: the card slides out of the strip and goes.
  openWithVillage(jobs(3), 1);
  seconds(0.25f);
  expectInfoInTheStrip();
  panel->clearVillageInfo();
  EXPECT_EQ(panel->getVillageCard(), nullptr);
  seconds(0.1f);
  EXPECT_NE(village->getInfoContent(), nullptr) << "still sliding away";
  seconds(0.15f);
  expectPlainVillage();
}

TEST_F(UIItemLayerVillage, ACardShownWhileTheLastOneSlidesAwayStays) {
  auto first = ItemComponent::create("Hut", "dlg_tools.png", "", 4, 20, 1, 1);
  auto second = ItemComponent::create("Well", "dlg_tools.png", "", 4, 21, 1, 1);
  village->showInfo(first.get());
  seconds(0.25f);
  village->showVillage();
  seconds(0.1f);
  village->showInfo(second.get());
  EXPECT_EQ(first->getParent(), nullptr) << "the first card is taken down";
  seconds(0.3f);
  EXPECT_EQ(village->getInfoContent(), second.get());
  EXPECT_EQ(second->getParent(), village->getInfoNode());
  expectInfoInTheStrip();

  // Showing nothing is the plain village.
  village->showInfo(nullptr);
  seconds(0.25f);
  expectPlainVillage();
}

TEST_F(UIItemLayerVillage, TheCardKeepsToANarrowStrip) {
  // A phone's strip, 320 points wide: the 300-point card cannot grow.
  UIVillageLayer::Services s;
  s.dimension = 1;
  auto narrow = UIVillageLayer::create(engine::Rect(0, 220, 320, 100), s);
  scene_->addChild(narrow);
  UIItemLayer& p = openWithVillage(items({20}), 2);
  p.setVillage(narrow.get());
  p.updateVillageInfo();
  ASSERT_NE(p.getVillageCard(), nullptr);
  EXPECT_FLOAT_EQ(p.getVillageCard()->getScale(), 1.0f);
  EXPECT_EQ(narrow->getInfoContent(), p.getVillageCard());
  p.setVillage(village.get());
  narrow->removeFromParent();
}

}  // namespace
