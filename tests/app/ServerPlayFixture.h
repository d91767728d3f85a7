// The whole main scene against a game server running in the test process: the server listens
// on four addresses of its own (127.0.N.101 to .104, N from the process id) at the game's port,
// so runs of these tests on one machine do not meet; the build's settings are pointed at them.
// Frames run in real time (the replies come over loopback HTTP).
#pragma once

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
#include "server/GameServer.h"
#include "zkextension/BuildSettings.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace apptest {

class ServerPlay : public apptest::AppFixture {
protected:
  void SetUp() override {
    AppFixture::SetUp();
    const std::string net = "127.0." + std::to_string(100 + getpid() % 150) + ".1";

    server::ServerConfig config;
    config.listenAddresses.clear();
    for (int i = 1; i <= 4; ++i) config.listenAddresses.push_back(net + (i < 10 ? "0" : "") + std::to_string(i));
    config.databasePath = (dir_ / "server.db").string();
    configure(config);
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

    openWindow();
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

  // A test's own server settings, before the server starts.
  virtual void configure(server::ServerConfig&) {}
  // Where a test opens a window to draw the game in, before the game starts (none by default:
  // the game runs headless).
  virtual void openWindow() {}

  // A new player names the village, confirms, and plays once the logo screen has gone.
  void playAsNewPlayer(const std::string& name) {
    ASSERT_TRUE(playUntil([&] { return layer_->isLogoStartShown() && layer_->getStartLabel()->isVisible(); }));
    touch(layer_->getStartLabel());
    auto* panel = dynamic_cast<app::AccountPanel*>(layer_->getAccountScreen());
    ASSERT_NE(panel, nullptr);
    net::UICreateAccount* screen = panel->getScreen();
    touch(screen->getTextBox());
    engine::IMEDispatcher::getInstance().dispatchInsertText(name + "\n");
    touch(screen->getConfirmLabel());
    ASSERT_TRUE(playUntil([&] { return layer_->getAccountScreen() == nullptr; }));
    ASSERT_TRUE(playUntil([&] { return !layer_->isLogoShowingNow(); }, 10));
    ASSERT_TRUE(playUntil([&] { return !layer_->isLoadingShown(); }, 10));
  }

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

}  // namespace apptest
