// A tab's "open this tab" message leaves the bubble and the queue when the tab is opened, also
// when the message's hint had completed its one-step state already (five houses tell of the
// research tab and are done with it at once): the player does not read it long after.
#include "app/support/MainSceneFixture.h"
#include "simulation/PlayerMgr.h"
#include "simulation/TutorialMgr.h"
#include "zkextension/EncryptMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

constexpr int kHouse = 23, kResearchTab = 6;

class TabMessages : public apptest::MainSceneFixture {
protected:
  // Whether a message holding `words` shows in the bubble (its lines broken to the bubble's
  // width) or waits for it.
  bool told(const std::string& words) const {
    const auto holds = [&](std::string text) {
      std::replace(text.begin(), text.end(), '\n', ' ');
      return text.find(words) != std::string::npos;
    };
    const auto& waiting = layer->getWaitingMessages();
    return (layer->getBubble() != nullptr && holds(layer->getBubble()->getLabel()->getString())) ||
           std::any_of(waiting.begin(), waiting.end(), holds);
  }
};

TEST_F(TabMessages, OpeningTheResearchTabTakesItsMessageAwayThoughItsStateWasDone) {
  startPlaying();
  seconds(1.5f);
  auto* store = zkextension::EncryptMgr::sharedMgr();
  int i = 0;
  for (int state : {3, 4, 5, 6, 7, 8}) {
    store->setIntegerForKey(("tut_id_" + std::to_string(i)).c_str(), state);
    store->setIntegerForKey(("tut_step_" + std::to_string(i)).c_str(), simulation::TutorialMgr::kComplete);
    ++i;
  }
  store->setIntegerForKey("tut_size", i);
  store->setIntegerForKey("tut_state", 0);
  auto* tutorial = simulation::TutorialMgr::sharedMgr();
  tutorial->loadTutorial();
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
  auto* store = zkextension::EncryptMgr::sharedMgr();
  int i = 0;
  for (int state : {3, 4, 5, 6, 7, 8, 9, 18, 10, 11, 15}) {
    store->setIntegerForKey(("tut_id_" + std::to_string(i)).c_str(), state);
    store->setIntegerForKey(("tut_step_" + std::to_string(i)).c_str(), simulation::TutorialMgr::kComplete);
    ++i;
  }
  store->setIntegerForKey("tut_size", i);
  store->setIntegerForKey("tut_state", 0);
  auto* tutorial = simulation::TutorialMgr::sharedMgr();
  tutorial->loadTutorial();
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
