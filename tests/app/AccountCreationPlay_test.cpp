// A new player against a running game server on loopback, through the whole main scene: the
// first reply loads the game, "start" opens the village-name screen, the player types a name and
// confirms, the name request follows the account creation, and once the replies of the sequence
// after the name are in, the logo screen goes and the player has an account under that name.
// The server listens on four addresses of its own (127.0.N.101 to .104, N from the process id)
// at the game's port, so runs of this test on one machine do not meet.
#include "app/AccountPanel.h"
#include "app/AccountPanelEntry.h"
#include "app/GameMgr.h"
#include "app/LogicMgr.h"
#include "app/MainGameLayer.h"
#include "app/ManagerLoadSteps.h"
#include "app/ScenePanelFactory.h"
#include "app/ServerPlayFixture.h"
#include "app/support/AppFixture.h"
#include "app/support/GameWindow.h"
#include "engine/Director.h"
#include "engine/text/IMEDispatcher.h"
#include "net/PacketMgr.h"
#include "server/GameServer.h"
#include "simulation/PlayerMgr.h"
#include "zkextension/BuildSettings.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <functional>
#include <sstream>
#include <thread>

namespace {

using AccountCreationPlay = apptest::ServerPlay;

TEST_F(AccountCreationPlay, ANewPlayerNamesTheVillageAndTheGameBegins) {
  ASSERT_TRUE(playUntil([&] { return layer_->isLogoStartShown() && layer_->getStartLabel()->isVisible(); }));
  auto* player = simulation::PlayerMgr::sharedMgr();
  ASSERT_FALSE(player->hasAccount());
  touch(layer_->getStartLabel());
  auto* panel = dynamic_cast<app::AccountPanel*>(layer_->getAccountScreen());
  ASSERT_NE(panel, nullptr);
  net::UICreateAccount* screen = panel->getScreen();

  // Typed at once and confirmed: the account may not exist yet; the name waits for it.
  touch(screen->getTextBox());
  ASSERT_TRUE(screen->isEditing());
  engine::IMEDispatcher::getInstance().dispatchInsertText("Willowbrook\n");
  ASSERT_EQ(screen->getNameLabel()->getString(), "Willowbrook");
  auto* packet = net::PacketMgr::sharedMgr();
  const bool accountBeforeConfirm = packet->haveAccount();
  touch(screen->getConfirmLabel());
  EXPECT_EQ(screen->isWaitingForAccount(), !accountBeforeConfirm);
  std::cout << "confirmed " << (accountBeforeConfirm ? "after" : "before") << " the account was created\n";
  ASSERT_TRUE(playUntil([&] { return layer_->getAccountScreen() == nullptr; }));
  EXPECT_TRUE(packet->haveAccount());
  EXPECT_EQ(player->getAccountName(), "Willowbrook");
  EXPECT_EQ(layer_->getSubLayerCount(), 0u);

  // The server took the name (reply 160), and the clan list, ladder and war target replies
  // ended the sequence, which hides the logo screen after the loading cover.
  ASSERT_TRUE(playUntil([&] { return player->hasAccount() && packet->getSequenceType() == 0; }));
  ASSERT_TRUE(playUntil([&] { return !layer_->isLogoShowingNow(); }, 10));
  EXPECT_FALSE(layer_->getLogo()->isVisible());
  EXPECT_EQ(storedName(packet->getAccountId()), "Willowbrook");
}

}  // namespace
