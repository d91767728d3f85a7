// The return report in the main scene: a load that caught up an absence queues it, it shows once
// the logo screen has gone and before the displays the absence brought, and closing it lets them
// play.
#include "app/MainGameLayer.h"

#include "app/LogicMgr.h"
#include "app/support/MainSceneFixture.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "host/Host.h"
#include "screens/report/UIReturnReportLayer.h"
#include "simulation/PlayerMgr.h"
#include "zkextension/EncryptMgr.h"
#include "zkextension/UtilMgr.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using namespace simulation::rules;
using screens::report::UIReturnReportLayer;

// The test host, counting the quit prompts it is asked for.
class QuitCountingHost : public apptest::KeyedHost {
public:
  using KeyedHost::KeyedHost;
  bool showQuitPopup() override {
    ++asked;
    return true;
  }
  int asked = 0;
};

class MainSceneReturnReport : public apptest::MainSceneFixture {
protected:
  // Plays, leaves a small village and comes back `away` seconds after the save.
  void leaveAndComeBack(double away) {
    startPlaying();
    seconds(1.5f);
    villageOfTwenty();
    comeBackAfter(away);
  }
  void villageOfTwenty() {
    auto* player = simulation::PlayerMgr::sharedMgr();
    auto& s = player->mutableState();
    s.amount[kPopulation] = 20;
    s.amount[kFood] = 50;
    s.amount[kWater] = 50;
    player->refreshAllPPLArrange();
    player->addPPLArrange(kJobFood, 10, true);
    player->calcFoodWaterConsume();
  }
  // Leaves the running game and comes back `away` seconds after the save.
  void comeBackAfter(double away) {
    auto* logic = app::LogicMgr::sharedMgr();
    logic->pauseGame();
    auto* store = zkextension::EncryptMgr::sharedMgr();
    store->setLongForKey("time",
                         static_cast<long>(zkextension::UtilMgr::sharedMgr()->getTime()) - static_cast<long>(away));
    store->flush();
    logic->resumeGame();
    frames(2);
  }
  UIReturnReportLayer* shownReport() const { return dynamic_cast<UIReturnReportLayer*>(layer->getTopSubLayer()); }
};

TEST_F(MainSceneReturnReport, ShowsAfterTheLogoScreenAndBeforeTheDisplaysOfTheAbsence) {
  leaveAndComeBack(600);
  ASSERT_TRUE(layer->isLogoStartShown());
  layer->showGodPower();  // a level-up that arrived while the logo shows
  EXPECT_EQ(layer->getPopupQueue(),
            (std::deque<int>{app::MainGameLayer::kPopupReturnReport, app::MainGameLayer::kPopupGodPower}));
  EXPECT_EQ(shownReport(), nullptr);

  touch(centreOf(layer->getStartLabel()));
  seconds(0.8f);  // the tab bar has slid in
  UIReturnReportLayer* report = shownReport();
  ASSERT_NE(report, nullptr);
  EXPECT_TRUE(layer->isPopupShowing());
  // The local ticket sets the clock from the system's whole seconds, which may lag the game
  // clock the save was dated by by a second.
  EXPECT_NEAR(report->getReport().secondsAway, 600, 1);
  EXPECT_EQ(report->getAwayLabel()->getString(), screens::report::awayText(report->getReport().secondsAway));
  bool food = false;
  for (const auto& line : report->getLines()) food = food || line.text.find("Food") != std::string::npos;
  EXPECT_TRUE(food);
  EXPECT_FALSE(layer->getGodIcon()->isVisible());

  seconds(0.5f);
  touch(centreOf(report->getPanel()));
  EXPECT_EQ(shownReport(), nullptr);
  EXPECT_TRUE(layer->getGodIcon()->isVisible());  // the level-up plays next
  EXPECT_TRUE(layer->getPopupQueue().empty());
}

TEST_F(MainSceneReturnReport, TheBackKeyClosesItWithoutAskingToQuit) {
  leaveAndComeBack(3 * 3600);
  touch(centreOf(layer->getStartLabel()));
  seconds(0.8f);
  ASSERT_NE(shownReport(), nullptr);
  seconds(0.5f);
  QuitCountingHost quit(dir_.string(), "test-key");
  host::install(&quit);
  auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
  dispatcher->dispatchKeyEvent(engine::KeyCode::Back, true);
  dispatcher->dispatchKeyEvent(engine::KeyCode::Back, false);
  EXPECT_EQ(shownReport(), nullptr);
  EXPECT_FALSE(layer->isPopupShowing());
  EXPECT_EQ(quit.asked, 0);
  host::install(host_.get());
}

TEST_F(MainSceneReturnReport, AShortAbsenceShowsNothing) {
  leaveAndComeBack(20);
  EXPECT_TRUE(layer->getPopupQueue().empty());
  touch(centreOf(layer->getStartLabel()));
  seconds(0.8f);
  EXPECT_EQ(shownReport(), nullptr);
  EXPECT_FALSE(layer->isPopupShowing());
}

}  // namespace

// The second return of a session, after the first report was read and closed, with the village
// as a player found it: food and water used up, production full, twelve villagers.
TEST_F(MainSceneReturnReport, ASecondReturnAfterAClosedReportShowsItsOwnReport) {
  leaveAndComeBack(600);
  touch(centreOf(layer->getStartLabel()));
  seconds(0.8f);
  UIReturnReportLayer* first = shownReport();
  ASSERT_NE(first, nullptr);
  seconds(0.5f);
  touch(centreOf(first->getPanel()));
  ASSERT_EQ(shownReport(), nullptr);
  seconds(2.0f);

  auto* player = simulation::PlayerMgr::sharedMgr();
  auto& s = player->mutableState();
  s.amount[kPopulation] = 12;
  s.amount[kFood] = 0;
  s.amount[kWater] = 0;
  s.amount[kProduction] = s.limit[kProduction];
  player->refreshAllPPLArrange();
  player->addPPLArrange(kJobProduction, 12, true);
  player->calcFoodWaterConsume();
  seconds(1.0f);
  comeBackAfter(3 * 3600);
  touch(centreOf(layer->getStartLabel()));
  seconds(0.8f);
  UIReturnReportLayer* second = shownReport();
  ASSERT_NE(second, nullptr);
  // The game clock runs a few seconds ahead of the fixture's over the first return's frames.
  EXPECT_NEAR(second->getReport().secondsAway, 3 * 3600, 10);
  EXPECT_TRUE(second->getReport().starving);
}

// The window minimised and restored (or the app sent to the background and back) while the
// logo screen still shows: the pause saves and the resume loads again, finding the village
// saved a moment ago. The report of the absence before must still show, covering all of it.
TEST_F(MainSceneReturnReport, APauseBeforeStartIsTappedKeepsTheReport) {
  leaveAndComeBack(3 * 3600);
  ASSERT_TRUE(layer->isLogoStartShown());
  auto* logic = app::LogicMgr::sharedMgr();
  logic->pauseGame();
  logic->resumeGame();
  frames(2);
  seconds(2.0f);
  logic->pauseGame();
  logic->resumeGame();
  frames(2);
  ASSERT_TRUE(layer->isLogoStartShown());
  touch(centreOf(layer->getStartLabel()));
  seconds(0.8f);
  UIReturnReportLayer* report = shownReport();
  ASSERT_NE(report, nullptr);
  EXPECT_NEAR(report->getReport().secondsAway, 3 * 3600 + 2, 10);
  bool food = false;
  for (const auto& line : report->getLines()) food = food || line.text.find("Food") != std::string::npos;
  EXPECT_TRUE(food);
}
