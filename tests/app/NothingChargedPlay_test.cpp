// Founding a clan through the whole main scene when no server will answer: played offline, the
// founding is refused with a message before anything is taken; with the server killed in the
// middle of the game, the request fails into the connection alert, which nothing answers for the
// player, the loading cover goes and the tab bar answers again. Either way the gold is what it
// was and the player is in no clan.
#include "app/ClanPanelEntry.h"
#include "app/NativeAlert.h"
#include "app/ServerPlayFixture.h"
#include "app/support/MainSceneFixture.h"
#include "clan/GuildMgr.h"
#include "engine/support/NodeSearch.h"
#include "screens/clan/UIGuildLayer.h"
#include "simulation/PlayerMgr.h"
#include "zkextension/AlertPresenter.h"

#include <gtest/gtest.h>

namespace {

constexpr int kClanPanel = 2;
constexpr int kGold = 8;

clan::ui::UIGuildLayer* clanScreen(app::MainGameLayer* layer) {
  return enginetest::firstChildOf<clan::ui::UIGuildLayer>(layer->getPanel(kClanPanel));
}

class OfflineFounding : public apptest::MainSceneFixture {
protected:
  void SetUp() override {
    app::installClanPanel(app::ScenePanelFactory::shared());
    MainSceneFixture::SetUp();
  }
};

TEST_F(OfflineFounding, IsRefusedWithAMessageBeforeAnyGoldIsTaken) {
  startPlaying();
  seconds(2);
  auto* player = simulation::PlayerMgr::sharedMgr();
  ASSERT_FALSE(player->isOnline());
  const double gold = player->getResource(kGold);
  ASSERT_GE(gold, 10);
  layer->switchGuild();
  clan::ui::UIGuildLayer* screen = clanScreen(layer);
  ASSERT_NE(screen, nullptr);
  screen->showGuild();
  // The first hint's bubble may stand over the control tapped here: a tap on it would put the
  // bubble away and reach nothing under it, so it is read and put away first.
  while (layer->getBubble() != nullptr) layer->clearTutorial(false);
  touch(centreOf(screen->getNewClanButton()));
  ASSERT_TRUE(screen->getCreatePage()->isVisible());
  layer->clearTutorial(false);  // no tutorial bubble in the way of the one looked for
  touch(centreOf(screen->getCreateButton()));
  frames(2);

  EXPECT_DOUBLE_EQ(player->getResource(kGold), gold);
  EXPECT_FALSE(layer->isLoadingShown());
  EXPECT_EQ(clan::GuildMgr::sharedMgr()->getGuildID(), 0u);
  ASSERT_NE(layer->getBubble(), nullptr);
  EXPECT_NE(layer->getBubble()->getLabel()->getString().find("play online"), std::string::npos);
  // Cancel and the tabs answer.
  touch(centreOf(screen->getCancelButton()));
  EXPECT_TRUE(screen->getListPage()->isVisible());
  touch(centreOf(layer->getTabBar()->getButton(0)));
  EXPECT_EQ(layer->getCurrentTab(), 0);
}

class ServerKilledMidGame : public apptest::ServerPlay {
protected:
  void SetUp() override {
    app::installClanPanel(app::ScenePanelFactory::shared());
    ServerPlay::SetUp();
    // Alerts go to the desktop host, as in the game (where nobody answers them here).
    zkextension::setAlertPresenter(&app::NativeAlert::presenter());
  }
  void TearDown() override {
    zkextension::setAlertPresenter(nullptr);
    ServerPlay::TearDown();
    app::NativeAlert::clear();
  }
};

TEST_F(ServerKilledMidGame, FoundingAClanChargesNothingAndThePlayerGoesOn) {
  playAsNewPlayer("Willowbrook");
  auto* player = simulation::PlayerMgr::sharedMgr();
  ASSERT_TRUE(player->isOnline());
  const double gold = player->getResource(kGold);
  ASSERT_GE(gold, 10);
  layer_->switchGuild();
  clan::ui::UIGuildLayer* screen = clanScreen(layer_);
  ASSERT_NE(screen, nullptr);
  screen->showGuild();
  // The first hint's bubble may stand over the control tapped here: a tap on it would put the
  // bubble away and reach nothing under it, so it is read and put away first.
  while (layer_->getBubble() != nullptr) layer_->clearTutorial(false);
  touch(screen->getNewClanButton());
  ASSERT_TRUE(screen->getCreatePage()->isVisible());
  ASSERT_TRUE(host_->pendingAlerts().empty());

  game_->stop();
  game_.reset();
  touch(screen->getCreateButton());
  EXPECT_TRUE(layer_->isLoadingShown());
  EXPECT_DOUBLE_EQ(player->getResource(kGold), gold);  // nothing taken while it waits

  ASSERT_TRUE(playUntil([&] { return !host_->pendingAlerts().empty(); }, 30));
  EXPECT_EQ(host_->pendingAlerts()[0].title, "Connection fail");
  EXPECT_EQ(host_->pendingAlerts()[0].returnCaption, "Retry");
  EXPECT_FALSE(layer_->isLoadingShown());
  EXPECT_DOUBLE_EQ(player->getResource(kGold), gold);
  EXPECT_EQ(clan::GuildMgr::sharedMgr()->getGuildID(), 0u);

  // Nothing answers the alert for the player: after two more seconds it is the one alert, still
  // open, and the game goes on under it.
  playUntil([] { return false; }, 2);
  EXPECT_EQ(host_->pendingAlerts().size(), 1u);
  touch(layer_->getTabBar()->getButton(0));
  EXPECT_EQ(layer_->getCurrentTab(), 0);
  EXPECT_DOUBLE_EQ(player->getResource(kGold), gold);
}

}  // namespace
