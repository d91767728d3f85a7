// A tab's "open this tab" message leaves the bubble and the queue when the tab is opened, also
// when the message's hint had completed its one-step state already (five houses tell of the
// research tab and are done with it at once): the player does not read it long after.
#include "app/support/MainSceneFixture.h"
#include "simulation/PlayerMgr.h"
#include "simulation/PlayerRules.h"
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

// Once a tab's message is done with and no state is current, the goal the next state waits for
// is told at once: the player is never left on a tab with nothing saying what to do next.
TEST_F(TabMessages, OpeningTheToldTabTellsTheGoalTheNextStateWaitsFor) {
  struct Case {
    std::initializer_list<int> done;
    int hint;  // the hint that tells "open this tab"
    const char* toOpen;
    int tab;
    const char* goal;
    int waiting;
  };
  const Case cases[] = {
      {{3, 4, 5, 6, 7}, 8, "Open the village tab", 2, "Build five houses", 9},
      {{3, 4, 5, 6, 7, 8, 9, 18}, 10, "Other villages covet", 1, "Train 20", 11},
      {{3, 4, 5, 6, 7, 8, 9, 18, 10}, 11, "arm them in the troop tab", 3, "make 10 of one weapon", 15},
  };
  auto* tutorial = simulation::TutorialMgr::sharedMgr();
  auto* player = simulation::PlayerMgr::sharedMgr();
  startPlaying();
  seconds(1.5f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.goal);
    tutorialDone(c.done);
    layer->switchToTab(0);
    while (layer->getBubble() != nullptr) layer->clearTutorial(false);
    if (c.hint == 11) player->mutableState().jobs[simulation::rules::kJobSoldier] = 20;
    player->showTutorialMsg(c.hint);
    ASSERT_TRUE(told(c.toOpen));
    ASSERT_FALSE(told(c.goal)) << "the goal is told once the tab is open, not before";
    layer->switchToTab(c.tab);
    EXPECT_FALSE(told(c.toOpen));
    EXPECT_TRUE(told(c.goal));
    EXPECT_EQ(tutorial->getWaitingState(), c.waiting);
  }
}

// Opening the tab again later, with nothing of it told, does not tell the goal a second time.
TEST_F(TabMessages, TheGoalIsToldWhenTheTabsMessageGoesNotOnEveryVisit) {
  startPlaying();
  seconds(1.5f);
  tutorialDone({3, 4, 5, 6, 7, 8});
  layer->clearTutorial(false);
  while (layer->getBubble() != nullptr) layer->clearTutorial(false);
  layer->switchToTab(2);
  EXPECT_FALSE(told("Build five houses"));
}

}  // namespace
