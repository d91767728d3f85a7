#include "app/MainGameLayer.h"

#include "app/support/MainSceneFixture.h"
#include "screens/ResourceExplanations.h"
#include "screens/UILayer.h"
#include "simulation/PlayerMgr.h"
#include "simulation/TutorialMgr.h"
#include "simulation/TutorialRules.h"

#include <algorithm>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace {

class MainSceneTabs : public apptest::MainSceneFixture {
protected:
  void SetUp() override {
    MainSceneFixture::SetUp();
    startPlaying();
    seconds(1.5f);
  }
};

TEST_F(MainSceneTabs, EachSwitchShowsItsPanelMovesTheBackgroundAndTints) {
  struct Case {
    int tab;
    int panel;  // -1: the village with its tap targets
    int mode;
    float x;
    engine::Color3B tint;
  };
  const Case cases[] = {
      {1, 0, 1, -20, {25, 35, 12}},  {2, 0, 2, -40, {35, 30, 12}},  {3, 0, 3, -60, {32, 15, 15}},
      {4, 1, 0, -80, {16, 31, 29}},  {5, 2, 0, -100, {31, 12, 35}}, {6, 0, 6, -120, {35, 12, 20}},
      {7, 4, 0, -140, {35, 22, 12}}, {8, 3, 0, -160, {35, 22, 12}}, {0, -1, 0, 0, {17, 15, 32}},
  };
  for (const Case& c : cases) {
    layer->switchToTab(c.tab);
    seconds(0.5f);
    EXPECT_EQ(layer->getCurrentTab(), c.tab);
    EXPECT_NEAR(layer->getBackground()->getPositionX(), c.x, 1e-3) << "tab " << c.tab;
    EXPECT_EQ(layer->getBackgroundColor()->getColor(), c.tint) << "tab " << c.tab;
    for (int p = 0; p < 5; ++p)
      EXPECT_EQ(layer->getPanel(p)->isVisible(), p == c.panel) << "tab " << c.tab << " panel " << p;
    if (c.panel == 0) {
      EXPECT_EQ(layer->getPanel(0)->getMode(), c.mode) << "tab " << c.tab;
    }
    EXPECT_EQ(layer->getTapTarget(0)->isVisible(), c.tab == 0) << "tab " << c.tab;
    EXPECT_EQ(layer->getTabBar()->getSelect(), c.tab);
    EXPECT_EQ(layer->getVillage()->getTab(), c.tab);
    EXPECT_EQ(layer->getVillage()->isBattleInfoLarge(), c.tab == 4) << "tab " << c.tab;
  }
}

TEST_F(MainSceneTabs, TheBackgroundEasesOutOverHalfASecond) {
  layer->switchPPL();
  seconds(0.25f);
  const float x = layer->getBackground()->getPositionX();
  EXPECT_LT(x, -10.0f);  // past the middle at half time: the move slows towards its end
  EXPECT_GT(x, -20.0f);
  // By the last check 0.55 seconds have passed, enough for the first half-second move to end. A
  // move restarted here would be only 0.3 seconds old and still short of -20.
  layer->switchPPL();  // the same tab again: no new move
  seconds(0.3f);
  EXPECT_NEAR(layer->getBackground()->getPositionX(), -20, 1e-3);
}

TEST_F(MainSceneTabs, ASwitchClearsTheTabsAttentionMark) {
  layer->showTabAttention(6);
  EXPECT_TRUE(layer->getTabBar()->getAttention(6)->isVisible());
  layer->switchCollection();
  EXPECT_FALSE(layer->getTabBar()->getAttention(6)->isVisible());
}

TEST_F(MainSceneTabs, TheSimulationsTabNumbersReachTheSwitches) {
  simulation::PlayerMgr::sharedMgr()->screen().switchTab(7);
  EXPECT_EQ(layer->getCurrentTab(), 7);
  EXPECT_TRUE(layer->getPanel(4)->isVisible());
  simulation::PlayerMgr::sharedMgr()->screen().switchTab(8);  // beyond the simulation's tabs: the village
  EXPECT_EQ(layer->getCurrentTab(), 0);
}

TEST_F(MainSceneTabs, ABattleFromTheSimulationLocksTheTabBarOnTheWarTab) {
  layer->switchWarWithBattle(12345);
  EXPECT_EQ(layer->getCurrentTab(), 4);
  EXPECT_FALSE(layer->getTabBar()->isActive());
  // An unknown target starts no battle: the war screen is not asked.
  seconds(2.1f);
  // Read after the wait, so a battle that started late would be counted too.
  EXPECT_EQ(layer->getPanel(1)->getBattlesStarted(), 0);
  layer->lockTab(false);
  EXPECT_TRUE(layer->getTabBar()->isActive());
}

TEST_F(MainSceneTabs, LockedTabsRefuseAndUnlockedOnesSwitch) {
  // Only the village tab is unlocked at the first tutorial state.
  touch(centreOf(layer->getTabBar()->getButton(1)));
  EXPECT_EQ(layer->getCurrentTab(), 0);
  EXPECT_EQ(effects.back(), app::UITabLayer::kRefuseEffect);
  // The direct call is not held back by the locked button. It leaves tab 0, so the touch on the
  // village button has a switch to make.
  layer->switchPPL();
  touch(centreOf(layer->getTabBar()->getButton(0)));
  EXPECT_EQ(layer->getCurrentTab(), 0);
  EXPECT_EQ(effects.back(), app::UITabLayer::kConfirmEffect);
}

// At once, over the tutorial's message (which comes back after it), and once however often the
// tab is tapped.
TEST_F(MainSceneTabs, ALockedTabSaysWhatOpensItAtOnceAndOnce) {
  const std::string tutorialText = layer->getBubbleText();
  ASSERT_FALSE(tutorialText.empty());  // the first tap step's message
  const std::string opens = simulation::tutorial_rules::lockedTabText(1);
  for (int i = 0; i < 3; ++i) touch(centreOf(layer->getTabBar()->getButton(1)));
  EXPECT_EQ(layer->getBubbleText(), opens);
  EXPECT_EQ(layer->getWaitingMessages(), std::deque<std::string>{tutorialText});
  layer->clearTutorial(true);
  EXPECT_EQ(layer->getBubbleText(), tutorialText);
}

// An explanation asked for by a tap on the resource bar answers at once, over the tutorial's
// message, which follows it.
TEST_F(MainSceneTabs, ATappedResourceIsExplainedAtOnce) {
  const std::string tutorialText = layer->getBubbleText();
  ASSERT_FALSE(tutorialText.empty());
  const screens::ResourceComponent* faith = layer->getResourceBar()->getRow(4);
  touch(faith->convertToWorldSpace(engine::Vec2(faith->getRowSize().width / 2, faith->getRowSize().height / 2)));
  EXPECT_EQ(layer->getBubbleText(), screens::resourceExplanation(4));
  EXPECT_EQ(layer->getWaitingMessages(), std::deque<std::string>{tutorialText});
}

// The tap steps played to the jobs tab: opening it takes its message away and the next goal
// (the village tab) is told at once, its tab open and marked.
TEST_F(MainSceneTabs, OpeningTheTabAStateAsksForTellsTheNextGoalAtOnce) {
  auto* tutorial = simulation::TutorialMgr::sharedMgr();
  auto& state = simulation::PlayerMgr::sharedMgr()->mutableState();
  const std::pair<int, double*> steps[] = {
      {0, &state.amount[1]}, {1, &state.amount[3]}, {2, &state.amount[2]}, {3, &state.amount[0]}};
  for (const auto& [target, amount] : steps) {
    *amount = 25;
    touch(centreOf(layer->getTapTarget(target)));
    seconds(0.2f);
  }
  ASSERT_EQ(tutorial->getCurrentState(), 7);
  ASSERT_TRUE(layer->getTabBar()->isUnlocked(1));
  const std::string openJobs = tutorial->getTutorialMsg(7, 1);
  EXPECT_TRUE(layer->getBubbleText() == openJobs ||
              std::find(layer->getWaitingMessages().begin(), layer->getWaitingMessages().end(), openJobs) !=
                  layer->getWaitingMessages().end());

  touch(centreOf(layer->getTabBar()->getButton(1)));
  EXPECT_EQ(layer->getCurrentTab(), 1);
  EXPECT_TRUE(tutorial->isCompleteTutorialState(7));
  EXPECT_NE(layer->getBubbleText(), openJobs);
  EXPECT_EQ(std::count(layer->getWaitingMessages().begin(), layer->getWaitingMessages().end(), openJobs), 0);
  EXPECT_EQ(tutorial->getCurrentState(), 8);
  const std::string openVillage = tutorial->getTutorialMsg(8, 1);
  EXPECT_TRUE(layer->getBubbleText() == openVillage ||
              std::find(layer->getWaitingMessages().begin(), layer->getWaitingMessages().end(), openVillage) !=
                  layer->getWaitingMessages().end());
  EXPECT_TRUE(layer->getTabBar()->isUnlocked(2));
  EXPECT_TRUE(layer->getTabBar()->getAttention(2)->isVisible());
}

// A village whose stores filled while the player was away has reached the tap steps' amounts:
// leaving the logo screen moves past them, and the jobs tab is told.
class ReturningVillage : public apptest::MainSceneFixture {};

TEST_F(ReturningVillage, TapStepsAlreadyReachedAreDoneWhenTheLogoGoes) {
  load();
  auto& state = simulation::PlayerMgr::sharedMgr()->mutableState();
  state.noAccount = false;
  state.amount[0] = 12;
  state.amount[1] = 200;
  state.amount[2] = 200;
  state.amount[3] = 200;
  touch(centreOf(layer->getStartLabel()));
  seconds(1.5f);
  auto* tutorial = simulation::TutorialMgr::sharedMgr();
  EXPECT_EQ(tutorial->getCurrentState(), 7);
  EXPECT_EQ(layer->getBubbleText(), tutorial->getTutorialMsg(7, 1));
  EXPECT_TRUE(layer->getTabBar()->isUnlocked(1));
}

}  // namespace
