// A tab's "open this tab" message leaves the bubble and the queue when the tab is opened, also
// when the message's hint had completed its one-step state already (five houses tell of the
// research tab and are done with it at once): the player does not read it long after.
#include "app/support/MainSceneFixture.h"
#include "simulation/PlayerMgr.h"
#include "simulation/TutorialMgr.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kHouse = 23, kResearchTab = 6;

class TabMessages : public apptest::MainSceneFixture {};

TEST_F(TabMessages, OpeningTheResearchTabTakesItsMessageAwayThoughItsStateWasDone) {
  startPlaying();
  seconds(1.5f);
  tutorialDone({3, 4, 5, 6, 7, 8});
  auto* tutorial = simulation::TutorialMgr::sharedMgr();
  layer->clearTutorial(false);

  simulation::PlayerMgr::sharedMgr()->addItem(kHouse, 5, false);
  ASSERT_TRUE(tutorial->isCompleteTutorialState(9)) << "told and done at once";
  ASSERT_TRUE(told("Open the research tab"));
  layer->switchToTab(kResearchTab);
  EXPECT_FALSE(told("Open the research tab"));
  EXPECT_EQ(layer->getCurrentTab(), kResearchTab);
}

// The clan tab takes away the message that asks for it (after the first battle).
TEST_F(TabMessages, OpeningTheClanTabTakesItsMessageAway) {
  startPlaying();
  seconds(1.5f);
  tutorialDone({3, 4, 5, 6, 7, 8, 9, 18, 10, 11, 15});
  auto* tutorial = simulation::TutorialMgr::sharedMgr();
  layer->clearTutorial(false);
  auto* player = simulation::PlayerMgr::sharedMgr();
  player->mutableState().battleCount = 1;
  player->showTutorialMsg(14);
  ASSERT_TRUE(tutorial->isStartOrCompleteTutorialState(14));
  ASSERT_TRUE(told("Open the clan tab"));
  layer->switchToTab(5);
  EXPECT_FALSE(told("Open the clan tab"));
}

}  // namespace
