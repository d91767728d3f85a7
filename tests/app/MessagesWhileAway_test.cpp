// A tutorial state whose moment came while the player was away (or whose hint found its
// prerequisite not yet done) starts when the logo screen goes on return: its message is told and
// its tab marked, whether the game came back from the background or was started anew.
#include "app/LogicMgr.h"
#include "app/support/GameWindow.h"
#include "app/support/MainSceneFixture.h"
#include "simulation/PlayerMgr.h"
#include "simulation/TutorialMgr.h"
#include "zkextension/EncryptMgr.h"
#include "zkextension/UtilMgr.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using namespace simulation::rules;

constexpr int kTradeState = 13, kTradeTab = 7;

// true: the game is closed and started anew; false: it goes to the background and comes back.
class MessagesWhileAway : public apptest::MainSceneFixture, public ::testing::WithParamInterface<bool> {
protected:
  // The game as a new process starts it over the same files.
  void startAnew() {
    apptest::GameWindow::endGame();
    purgeManagers();
    startGame(again_);
  }
  app::ManagerLoadSteps again_;
};

TEST_P(MessagesWhileAway, AStateWhoseMomentCameWhileAwayIsToldOnReturn) {
  startPlaying();
  seconds(1.5f);
  // The tutorial up to the soldier job (10) done and 300 villagers, whose hint came before it was.
  tutorialDone({3, 4, 5, 6, 7, 8, 9, 18, 10});
  auto* player = simulation::PlayerMgr::sharedMgr();
  player->addItem(23, 30, false);  // houses: room for more than 300
  auto& s = player->mutableState();
  ASSERT_GE(s.limit[kPopulation], 300);
  s.amount[kPopulation] = s.limit[kPopulation];  // full: the catch-up adds no one, so no hint
  s.amount[kFood] = s.amount[kWater] = 10;
  layer->clearTutorial(false);
  ASSERT_EQ(layer->getBubble(), nullptr);

  auto* logic = app::LogicMgr::sharedMgr();
  logic->pauseGame();
  auto* store = zkextension::EncryptMgr::sharedMgr();
  store->setLongForKey("time", static_cast<long>(zkextension::UtilMgr::sharedMgr()->getTime()) - 600);
  store->flush();
  if (GetParam()) {
    startAnew();
  } else {
    logic->resumeGame();
  }
  frames(2);
  ASSERT_TRUE(layer->isLogoStartShown());
  // The village went hungry while away; behind the logo screen the game runs on and its first
  // deaths are news, which waits for the village to show.
  seconds(2);
  ASSERT_TRUE(layer->isLogoStartShown());
  EXPECT_EQ(layer->getBubble(), nullptr) << "nothing is told over the logo screen";
  ASSERT_TRUE(told("starving")) << "the news waits";
  touch(centreOf(layer->getStartLabel()));
  seconds(1.5f);

  auto* tutorial = simulation::TutorialMgr::sharedMgr();
  ASSERT_TRUE(tutorial->isStartOrCompleteTutorialState(kTradeState))
      << "population " << simulation::PlayerMgr::sharedMgr()->getResource(kPopulation);
  ASSERT_NE(tutorial->getTutorialMsg(kTradeState, 1).find("Open the trade tab"), std::string::npos);
  EXPECT_TRUE(told("Open the trade tab")) << "the trade tab's message is shown or waiting";
  EXPECT_TRUE(told("starving"));
  EXPECT_TRUE(layer->getTabBar()->isUnlocked(kTradeTab));
  EXPECT_TRUE(layer->getTabBar()->getAttention(kTradeTab)->isVisible()) << "the trade tab is marked";
}

INSTANTIATE_TEST_SUITE_P(Returns, MessagesWhileAway, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "StartedAnew" : "FromTheBackground");
                         });

}  // namespace
