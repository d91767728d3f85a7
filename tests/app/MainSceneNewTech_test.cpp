// The new-technology popup in play: a research that finishes while the player watches is
// announced with the technology's name; closing it readies the next milestone, and it waits
// behind a display that is already showing.
#include "app/MainGameLayer.h"

#include "app/UIPopupLayer.h"
#include "app/support/MainSceneFixture.h"
#include "simulation/PlayerMgr.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

class MainSceneNewTech : public apptest::MainSceneFixture {
protected:
  app::UIPopupLayer* shownPopup() const { return dynamic_cast<app::UIPopupLayer*>(layer->getTopSubLayer()); }
  void research(int id) {
    auto* player = simulation::PlayerMgr::sharedMgr();
    ASSERT_TRUE(player->researchTech(id));
    seconds(static_cast<float>(player->getResearchTimeLeft()) + 0.5f);
  }
};

TEST_F(MainSceneNewTech, AFinishedResearchIsAnnouncedAndClosingItLooksAtTheMilestones) {
  startPlaying();
  seconds(1.5f);
  auto* player = simulation::PlayerMgr::sharedMgr();
  ASSERT_FALSE(player->isReadyForMilestone());
  research(1);  // Worship, 45 s; its milestone wants 30 villagers
  EXPECT_TRUE(player->haveTech(1));
  app::UIPopupLayer* popup = shownPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->isNewTech());
  EXPECT_EQ(popup->getText()->getString(), "Worship");
  EXPECT_TRUE(layer->isPopupShowing());
  player->mutableState().amount[0] = 30;
  const double gold = player->getResource(8);
  touch(centreOf(popup->getText()));
  EXPECT_EQ(shownPopup(), nullptr);
  EXPECT_FALSE(layer->isPopupShowing());
  // The shipped first milestone (Worship and 30 villagers) pays 5 gold and says so.
  EXPECT_EQ(player->getResource(8), gold + 5);
  EXPECT_EQ(player->state().paidMilestones.count(1), 1u);
  bool told = layer->getBubble() && layer->getBubble()->getShownText().find("Milestone reached") != std::string::npos;
  for (const auto& waiting : layer->getWaitingMessages())
    told = told || waiting.find("Milestone reached") != std::string::npos;
  EXPECT_TRUE(told);
}

TEST_F(MainSceneNewTech, ItWaitsBehindADisplayThatIsShowing) {
  startPlaying();
  seconds(1.5f);
  layer->showGodPower();
  ASSERT_TRUE(layer->isPopupShowing());
  layer->showNewTech(1);
  EXPECT_EQ(layer->getPopupQueue(), std::deque<int>{app::MainGameLayer::kPopupNewTech});
  EXPECT_EQ(shownPopup(), nullptr);
  seconds(1.5f);  // the level-up display ends
  ASSERT_NE(shownPopup(), nullptr);
  EXPECT_EQ(shownPopup()->getText()->getString(), "Worship");
}

}  // namespace
