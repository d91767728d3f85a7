// The first part of a new player's game, played through the screens' own touch handlers against
// a game server on loopback: the village is named, the tap steps of the tutorial are played on
// the tap targets, the jobs tab is opened and villagers are given work, the village tab is opened
// and houses are built until the research tab is told of. Once the village shows, game time runs
// fast (frames of a quarter second, the server's time window widened to match).
//
// Milestones and their bounds in game seconds, from the content's design (content/CATALOGUE.md:
// the tap steps within three minutes, the first houses at about three minutes, five houses at
// about eleven, Worship and god power level 2 at about fifteen, twenty soldiers by twenty-five
// for an active player): each must be reached within its bound, and the game times
// at which they were are printed as a table.
#include "app/BrushPanelEntry.h"
#include "app/ManagementPanelEntry.h"
#include "app/ManagementScenePanel.h"
#include "app/NativeAlert.h"
#include "app/ServerPlayFixture.h"
#include "engine/support/Touches.h"
#include "hair/PixmanMgr.h"
#include "screens/management/ItemComponent.h"
#include "screens/management/StepBar.h"
#include "screens/management/UIItemLayer.h"
#include "simulation/PlayerMgr.h"
#include "simulation/TutorialMgr.h"
#include "zkextension/AlertPresenter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr float kFastFrame = 0.25f;  // game seconds a frame once the village shows
constexpr int kHouse = 23;
constexpr int kFood = 1, kProduction = 2, kWater = 3;

struct Milestone {
  std::string name;
  double bound;  // game seconds from the first tap on "start"
  double reached = -1;
};

class NewPlayerPlay : public apptest::ServerPlay {
protected:
  void configure(server::ServerConfig& config) override { config.game.timeWindowSeconds = 30 * 24 * 3600; }
  void SetUp() override {
    app::installManagementPanel(app::ScenePanelFactory::shared());
    app::installBrushPanel(app::ScenePanelFactory::shared());
    ServerPlay::SetUp();
    zkextension::setAlertPresenter(&app::NativeAlert::presenter());
  }
  void TearDown() override {
    printTable();
    zkextension::setAlertPresenter(nullptr);
    ServerPlay::TearDown();
    app::NativeAlert::clear();
  }

  // Frames of kFastFrame with `step` run before each, until `done` or `bound` game seconds
  // since the start have passed; true when done.
  bool playFast(const std::function<bool()>& done, double bound, const std::function<void()>& step) {
    while (gameTime_ <= bound) {
      if (done()) return true;
      if (!host_->pendingAlerts().empty()) return false;  // a connection alert: nothing goes on
      step();
      engine::Director::getInstance()->mainLoop(kFastFrame);
      gameTime_ += kFastFrame;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
  }
  void reach(Milestone& m) {
    m.reached = gameTime_;
    milestones_.push_back(m);
  }
  void printTable() const {
    std::printf("| milestone | bound (game s) | reached at (game s) |\n|---|---|---|\n");
    for (const Milestone& m : milestones_) std::printf("| %s | %.0f | %.1f |\n", m.name.c_str(), m.bound, m.reached);
  }

  void tapTarget(int resource) {
    for (int i = 0; i < app::MainGameLayer::kTapTargets; ++i)
      if (app::MainGameLayer::kTapResources[static_cast<std::size_t>(i)] == resource) touch(layer_->getTapTarget(i));
  }
  // A tap on the tab's button. A display the game put up meanwhile (a new technology, a level-up)
  // takes the first taps and closes, as a player closes it before going on.
  void openTab(int tab) {
    for (int k = 0; k < 8 && layer_->isPopupShowing(); ++k) {
      touch(layer_->getTabBar()->getButton(tab));
      for (int frame = 0; frame < 60; ++frame) {
        engine::Director::getInstance()->mainLoop(kFastFrame);
        gameTime_ += kFastFrame;
      }
    }
    touch(layer_->getTabBar()->getButton(tab));
  }
  screens::UIItemLayer* panel() const {
    auto* entry = dynamic_cast<app::ManagementScenePanel*>(layer_->getPanel(0));
    return entry ? entry->getPanel() : nullptr;
  }
  // The panel row of a job or item id, −1 when it is not listed.
  int rowOf(int id) const {
    screens::UIItemLayer* p = panel();
    for (int r = 0; p && r < p->getRowCount(); ++r)
      if (p->getRow(r)->getId() == id) return r;
    return -1;
  }
  void tapAddKnob(int row) { enginetest::tapAt(panel()->getAddBar(row)->knobWorldPosition()); }

  double gameTime_ = 0;
  std::vector<Milestone> milestones_;
};

TEST_F(NewPlayerPlay, FromTheFirstTapToTheBrushAndTheTroopTabWithinTheDesignsTimes) {
  auto* tutorial = simulation::TutorialMgr::sharedMgr();
  auto* player = simulation::PlayerMgr::sharedMgr();
  const auto started = std::chrono::steady_clock::now();
  playAsNewPlayer("Tapwell");
  // Up to here the game ran in real time (the replies come over HTTP).
  gameTime_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  Milestone named{"village named, playing", 60};
  ASSERT_LE(gameTime_, named.bound);
  reach(named);

  // The tap steps: food, water, production to 20, then 10 villagers.
  Milestone taps{"tap steps done (jobs tab told)", 180};
  ASSERT_TRUE(playFast([&] { return tutorial->getCurrentState() == 7; }, taps.bound,
                       [&] {
                         switch (tutorial->getCurrentState()) {
                           case 3:
                             tapTarget(kFood);
                             break;
                           case 4:
                             tapTarget(kWater);
                             break;
                           case 5:
                             tapTarget(kProduction);
                             break;
                           case 6:
                             tapTarget(0);
                             break;
                           default:
                             break;
                         }
                       }))
      << "state " << tutorial->getCurrentState() << " at " << gameTime_;
  reach(taps);

  Milestone jobs{"jobs tab opened, village tab told", 200};
  ASSERT_TRUE(layer_->getTabBar()->isUnlocked(1));
  openTab(1);
  ASSERT_TRUE(playFast([&] { return tutorial->getCurrentState() == 8 && layer_->getTabBar()->isUnlocked(2); },
                       jobs.bound, [] {}));
  reach(jobs);

  // Two villagers to each of food, water and production.
  Milestone work{"villagers at work", 230};
  ASSERT_TRUE(playFast(
      [&] { return player->getPPLArrange(0) >= 2 && player->getPPLArrange(1) >= 2 && player->getPPLArrange(2) >= 2; },
      work.bound,
      [&] {
        for (int job : {0, 1, 2}) {
          const int row = rowOf(job);
          if (row >= 0 && player->getPPLArrange(job) < 2) {
            tapAddKnob(row);
            return;
          }
        }
      }));
  reach(work);

  // Houses: order one whenever the stores pay for it, else gather on the village's tap targets
  // what the house still needs (20 food, 20 water, 30 production) and come back.
  openTab(2);
  int gathering = 0;
  const auto buildHouses = [&] {
    if (layer_->getCurrentTab() == 2) {
      const int row = rowOf(kHouse);
      if (row >= 0 && panel()->getCanCount(1, row) >= 1) {
        tapAddKnob(row);
      } else {
        openTab(0);
        gathering = 8;
      }
      return;
    }
    if (gathering-- > 0) {
      const double food = 20 - player->getResource(kFood), water = 20 - player->getResource(kWater),
                   production = 30 - player->getResource(kProduction);
      tapTarget(production >= food && production >= water ? kProduction : food >= water ? kFood : kWater);
      return;
    }
    openTab(2);
  };
  Milestone firstHouse{"first house", 330};
  ASSERT_TRUE(playFast([&] { return player->getItem(kHouse) >= 1; }, firstHouse.bound, buildHouses));
  reach(firstHouse);
  Milestone fiveHouses{"five houses, research tab told", 900};
  ASSERT_TRUE(playFast([&] { return tutorial->isStartOrCompleteTutorialState(9); }, fiveHouses.bound, buildHouses))
      << player->getItem(kHouse) << " houses at " << gameTime_;
  reach(fiveHouses);
  ASSERT_TRUE(layer_->getTabBar()->isUnlocked(6));

  // Research: the research tab, Worship (technology 1) studied through its button.
  Milestone worship{"Worship studied from its button", 960};
  openTab(6);
  ASSERT_TRUE(playFast([&] { return player->getCurrentResearch() == 1 || player->haveTech(1); }, worship.bound,
                       [&] {
                         if (layer_->getCurrentTab() != 6) {
                           openTab(6);
                           return;
                         }
                         const int row = rowOf(1);
                         engine::Sprite* button = row >= 0 ? panel()->getResearchButton(row) : nullptr;
                         if (button != nullptr && panel()->getCanCount(1, row) >= 1) {
                           touch(button);
                         } else if (layer_->getCurrentTab() == 6) {
                           openTab(0);  // gather what Worship costs: 40 food, water and production
                           for (int k = 0; k < 6; ++k) {
                             int scarcest = kFood;
                             for (int r : {kWater, kProduction})
                               if (player->getResource(r) < player->getResource(scarcest)) scarcest = r;
                             tapTarget(scarcest);
                           }
                         }
                       }))
      << "at " << gameTime_;
  reach(worship);

  // God power: with Worship started, taps fill it to level 2 (the stores fill, the hair level
  // rises with it and the hair tab is told).
  Milestone god{"god power level 2, hair tab told", 1200};
  openTab(0);
  ASSERT_TRUE(playFast([&] { return player->getGodPowerLv() >= 2 && layer_->getTabBar()->isUnlocked(8); }, god.bound,
                       [&] {
                         if (layer_->getCurrentTab() != 0) openTab(0);
                         tapTarget(kFood);
                       }))
      << "god power " << player->getGodPowerLv() << " at " << gameTime_;
  reach(god);

  Milestone brush{"brush opened", 1230};
  ASSERT_TRUE(layer_->getTabBar()->getButton(8)->isVisible());
  openTab(8);
  ASSERT_TRUE(
      playFast([&] { return layer_->getCurrentTab() == 8 && layer_->getPanel(3)->isVisible(); }, brush.bound, [] {}));
  reach(brush);
  EXPECT_EQ(hair::PixmanMgr::sharedMgr()->getLv(), 2);  // a larger canvas to draw on

  // Soldiers: the soldier job was told when Worship's lesson ended; villagers are tapped in and
  // twenty of them trained one by one in the jobs tab, which tells of the troop tab.
  Milestone soldiers{"twenty soldiers, troop tab told", 1500};
  ASSERT_TRUE(tutorial->isStartOrCompleteTutorialState(10));
  ASSERT_TRUE(playFast([&] { return layer_->getTabBar()->isUnlocked(3); }, soldiers.bound,
                       [&] {
                         if (player->getPPLArrange(5) < 1) {
                           if (layer_->getCurrentTab() != 0) openTab(0);
                           tapTarget(0);
                           return;
                         }
                         if (layer_->getCurrentTab() != 1) {
                           openTab(1);
                           return;
                         }
                         const int row = rowOf(4);
                         if (row >= 0) tapAddKnob(row);
                       }))
      << player->getPPLArrange(4) << " soldiers at " << gameTime_;
  reach(soldiers);
  Milestone troops{"troop tab opened", 1530};
  openTab(3);
  ASSERT_TRUE(playFast([&] { return layer_->getCurrentTab() == 3; }, troops.bound, [] {}));
  reach(troops);
  EXPECT_TRUE(host_->pendingAlerts().empty());
}

}  // namespace
