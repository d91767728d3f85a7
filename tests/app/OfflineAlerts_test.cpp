// Five minutes of offline play through the main scene: every tab and the settings screen opened,
// an online-only action tried, each alert answered with its first button as a player would. The
// game knows it cannot reach a server, so nothing may raise the connection alert; the one online
// action is answered once, where it was tried, with the message that it needs the server.
#include "app/ClanPanelEntry.h"
#include "app/NativeAlert.h"
#include "app/support/MainSceneFixture.h"
#include "engine/support/NodeSearch.h"
#include "host/AlertQueue.h"
#include "screens/clan/UIGuildLayer.h"
#include "simulation/PlayerMgr.h"
#include "zkextension/AlertPresenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kClanPanel = 2;

class OfflineAlerts : public apptest::MainSceneFixture {
protected:
  void SetUp() override {
    app::installClanPanel(app::ScenePanelFactory::shared());
    MainSceneFixture::SetUp();
    // Alerts go to the desktop host, as in the game.
    zkextension::setAlertPresenter(&app::NativeAlert::presenter());
  }
  void TearDown() override {
    zkextension::setAlertPresenter(nullptr);
    MainSceneFixture::TearDown();
    app::NativeAlert::clear();
  }
  // Plays `t` seconds in steps of one, answering every alert that opens with its Retry (or
  // only) button and noting its title.
  void playAnswering(float t) {
    for (float done = 0; done < t; done += 1.0f) {
      seconds(1.0f);
      for (const host::Alert& alert : host_->pendingAlerts()) {
        titles.push_back(alert.title);
        host_->answerAlert(alert.id, host::kReturnButton);
      }
    }
  }
  std::vector<std::string> titles;
};

TEST_F(OfflineAlerts, FiveMinutesOfOfflinePlayRaiseNoConnectionAlert) {
  startPlaying();
  seconds(2);
  auto* player = simulation::PlayerMgr::sharedMgr();
  ASSERT_FALSE(player->isOnline());
  layer->clearTutorial(false);

  for (int tab = 0; tab < 9; ++tab) {
    if (engine::Node* button = layer->getTabBar()->getButton(tab)) touch(centreOf(button));
    playAnswering(5);
  }
  // The one online action: founding a clan, refused where it was tried.
  layer->switchGuild();
  auto* screen = enginetest::firstChildOf<clan::ui::UIGuildLayer>(layer->getPanel(kClanPanel));
  ASSERT_NE(screen, nullptr);
  screen->showGuild();
  // A tutorial bubble may stand over the controls tapped here: a tap on it would only put it away,
  // so every one is read and put away first, as a player does.
  while (layer->getBubble() != nullptr) layer->clearTutorial(false);
  touch(centreOf(screen->getNewClanButton()));
  while (layer->getBubble() != nullptr) layer->clearTutorial(false);
  touch(centreOf(screen->getCreateButton()));
  frames(2);
  EXPECT_TRUE(told("play online"));
  playAnswering(5);
  layer->showSettings();  // shows the account id, without asking a server
  playAnswering(300 - 5 - 45);

  EXPECT_EQ(titles, std::vector<std::string>{});
  EXPECT_FALSE(layer->isLoadingShown());
}

}  // namespace

// A loading cover that nothing takes down offline goes at its deadline without the connection
// alert: no server was waited for.
TEST_F(OfflineAlerts, ALoadingCoverPastItsDeadlineRaisesNoConnectionAlert) {
  startPlaying();
  seconds(2);
  ASSERT_FALSE(simulation::PlayerMgr::sharedMgr()->isOnline());
  layer->showLoading(0);
  ASSERT_TRUE(layer->isLoadingShown());
  playAnswering(app::MainGameLayer::kLoadingDeadline + 60);
  EXPECT_FALSE(layer->isLoadingShown());
  EXPECT_EQ(titles, std::vector<std::string>{});
}
