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

class AccountCreationPlay : public apptest::AppFixture {
protected:
  void SetUp() override {
    AppFixture::SetUp();
    const std::string net = "127.0." + std::to_string(100 + getpid() % 150) + ".1";

    server::ServerConfig config;
    config.listenAddresses.clear();
    for (int i = 1; i <= 4; ++i) config.listenAddresses.push_back(net + (i < 10 ? "0" : "") + std::to_string(i));
    config.databasePath = (dir_ / "server.db").string();
    game_ = std::make_unique<server::GameServer>(config);
    std::string error;
    ASSERT_TRUE(game_->start(error)) << error;

    // The build's settings with the server addresses pointed at this test's server.
    std::ifstream in(std::string(TILVANE_ASSETS_DIR) + "/settings.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string json = text.str();
    for (std::size_t at = json.find("http://127.0.0.1%02d"); at != std::string::npos;
         at = json.find("http://127.0.0.1%02d", at + 1))
      json.replace(at, std::string("http://127.0.0.1%02d").size(), "http://" + net + "%02d");
    const auto settings = zkextension::BuildSettings::parse(json);
    ASSERT_TRUE(settings.settings.has_value());
    zkextension::BuildSettings::setShared(*settings.settings);

    installHost("play-test-key");
    app::installAccountPanel(app::ScenePanelFactory::shared());
    app::LogicMgr::sharedMgr()->setLoadSteps(&steps_);
    auto& view = engine::Director::getInstance()->getView();
    view.setFrameSize(640, 1136);
    view.setDpi(326);
    app::GameMgr::sharedMgr()->initSetting();
    layer_ = dynamic_cast<app::MainGameLayer*>(app::LogicMgr::sharedMgr()->getMainGameLayer());
    ASSERT_NE(layer_, nullptr);
    layer_->setEffectPlayer([](int) {});
  }
  void TearDown() override {
    apptest::GameWindow::endGame();
    if (game_) game_->stop();
    AppFixture::TearDown();
  }

  // Frames of 1/60 s in real time until `done` holds, at most `bound` seconds.
  bool playUntil(const std::function<bool()>& done, double bound = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(bound);
    while (std::chrono::steady_clock::now() < deadline) {
      if (done()) return true;
      engine::Director::getInstance()->mainLoop(1.0f / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }
  static void touch(const engine::Node* node) { apptest::GameWindow::touch(node); }

  // The name the server's database holds for an account ("?" when there is no such account).
  std::string storedName(std::uint32_t account) const {
    sqlite3* db = nullptr;
    std::string name = "?";
    if (sqlite3_open_v2((dir_ / "server.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* query = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT name FROM accounts WHERE id = ?", -1, &query, nullptr) == SQLITE_OK) {
        sqlite3_bind_int64(query, 1, account);
        if (sqlite3_step(query) == SQLITE_ROW) name = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
      }
      sqlite3_finalize(query);
    }
    sqlite3_close(db);
    return name;
  }

  std::unique_ptr<server::GameServer> game_;
  app::ManagerLoadSteps steps_{app::ManagerLoadSteps::Tickets::Server};
  app::MainGameLayer* layer_ = nullptr;
};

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
