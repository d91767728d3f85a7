// The village-name screen as the main scene opens it through its panel factory entry: a new
// player's "start" pushes it with the start-up manager's proposed name, and while no account
// exists yet a confirmation waits rather than sending a name the server could not place.
#include "app/AccountPanel.h"
#include "app/AccountPanelEntry.h"
#include "app/support/MainSceneFixture.h"
#include "net/PacketMgr.h"
#include "simulation/PlayerMgr.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

// The player's link to the servers, connected: a player online whose account has not come yet.
struct ConnectedLink : simulation::PacketListener {
  bool isConnected() const override { return true; }
};

class AccountPanelEntry : public apptest::MainSceneFixture {
protected:
  void SetUp() override {
    MainSceneFixture::SetUp();
    app::installAccountPanel(app::ScenePanelFactory::shared());
  }
};

TEST_F(AccountPanelEntry, StartOpensTheScreenWithAProposedPlayerName) {
  load();
  ASSERT_FALSE(simulation::PlayerMgr::sharedMgr()->hasAccount());
  touch(centreOf(layer->getStartLabel()));
  auto* panel = dynamic_cast<app::AccountPanel*>(layer->getAccountScreen());
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(layer->getTopSubLayer(), panel);
  net::UICreateAccount* screen = panel->getScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->isActive());
  const std::string name = screen->getNameLabel()->getString();
  ASSERT_EQ(name.size(), 14u);
  EXPECT_EQ(name.substr(0, 6), "Player");
  for (char c : name.substr(6)) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c))) << name;
  EXPECT_TRUE(screen->getNameLabel()->isVisible());
}

TEST_F(AccountPanelEntry, ConfirmingWithoutAnAccountWaitsOnTheScreen) {
  load();
  ConnectedLink link;
  simulation::PlayerMgr::sharedMgr()->setPacket(&link);
  touch(centreOf(layer->getStartLabel()));
  auto* panel = dynamic_cast<app::AccountPanel*>(layer->getAccountScreen());
  ASSERT_NE(panel, nullptr);
  ASSERT_FALSE(net::PacketMgr::sharedMgr()->haveAccount());
  touch(centreOf(panel->getScreen()->getConfirmLabel()));
  frames(10);
  EXPECT_TRUE(panel->getScreen()->isWaitingForAccount());
  EXPECT_EQ(layer->getTopSubLayer(), panel);
  EXPECT_NE(net::PacketMgr::sharedMgr()->getSequenceType(), 2);
  EXPECT_EQ(simulation::PlayerMgr::sharedMgr()->getAccountName(), "");
  simulation::PlayerMgr::sharedMgr()->setPacket(nullptr);
}

// Played offline, no account can come: the confirmation is refused with the reason and nothing
// waits on the screen.
TEST_F(AccountPanelEntry, ConfirmingOfflineSaysWhyAndWaitsForNothing) {
  load();
  touch(centreOf(layer->getStartLabel()));
  auto* panel = dynamic_cast<app::AccountPanel*>(layer->getAccountScreen());
  ASSERT_NE(panel, nullptr);
  touch(centreOf(panel->getScreen()->getConfirmLabel()));
  frames(10);
  EXPECT_FALSE(panel->getScreen()->isWaitingForAccount());
  EXPECT_EQ(layer->getBubbleText(), net::UICreateAccount::kOfflineAlert);
  EXPECT_EQ(simulation::PlayerMgr::sharedMgr()->getAccountName(), "");
}

TEST_F(AccountPanelEntry, ThePanelPassesItsActiveStateToTheScreen) {
  load();
  touch(centreOf(layer->getStartLabel()));
  auto* panel = dynamic_cast<app::AccountPanel*>(layer->getAccountScreen());
  ASSERT_NE(panel, nullptr);
  panel->deactive();
  EXPECT_FALSE(panel->getScreen()->isActive());
  panel->active();
  EXPECT_TRUE(panel->getScreen()->isActive());
}

}  // namespace
