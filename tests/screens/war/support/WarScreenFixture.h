// The war screen over real war, battle, clan and player managers (the encrypted test store, a
// game clock set by the test, recording packet sides) in a headless engine with a 320 × 480
// design area; the screen gets the main scene's war rectangle (0, 40f, w, h − 310f). Its
// sounds, alerts, the loading indicator and the village view's battle starts are recorded;
// touches go through the event dispatcher.
#pragma once

#include "catalogue/GameSettingMgr.h"
#include "clan/GuildMgr.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "simulation/MainGameListener.h"
#include "simulation/PlayerMgr.h"
#include "simulation/support/SimulationFixture.h"
#include "war/BattleMgr.h"
#include "war/WarMgr.h"
#include "screens/war/UIWarLayer.h"
#include "zkextension/UtilMgr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wartest {

struct ScreenMain : simulation::MainGameListener {
  std::vector<std::string> alerts;
  int loadingShown = 0, loadingHidden = 0;
  void alertMsg(const std::string& text) override { alerts.push_back(text); }
  void showLoading(float) override { ++loadingShown; }
  void hideLoading() override { ++loadingHidden; }
};

// The player's link to the servers: connected unless a test plays offline.
struct ScreenPlayerLink : simulation::PacketListener {
  bool connected = true;
  bool isConnected() const override { return connected; }
};

struct ScreenWarPacket : war::WarPacket {
  std::vector<std::pair<std::uint32_t, int>> targetRequests;
  std::vector<std::uint32_t> battleRequests;
  std::uint32_t getAccountId() override { return 1000; }
  void getBattlePlayer(std::uint32_t id, int type) override { targetRequests.emplace_back(id, type); }
  void sendBattleRequest(std::uint32_t id) override { battleRequests.push_back(id); }
};

struct ScreenGuildPacket : clan::GuildPacket {
  std::vector<std::uint32_t> nameRequests;
  bool connected = true;
  bool isConnected() const override { return connected; }
  std::uint32_t getAccountId() override { return 1000; }
  void getClanMemberName(std::uint32_t id) override { nameRequests.push_back(id); }
};

class WarScreenTest : public ::testing::Test {
protected:
  static constexpr std::uint32_t kNow = 1700000000;
  static constexpr float kWidth = 320, kHeight = 480;

  WarScreenTest();
  ~WarScreenTest() override;
  void SetUp() override;
  void TearDown() override;

  // New war and battle managers over the same store (a new start of the game); before open().
  void restartWar();
  // The screen made now and entered (in a stand-in main layer), then shown as the war tab does.
  war::ui::UIWarLayer& open(bool wide = false, bool show = true, bool pad = false);
  void frames(int n);
  void seconds(float t);
  // The game clock moves to kNow + t.
  void setClock(std::uint32_t t);

  // Touches at a point of the layer.
  void tapAt(const engine::Vec2& layerPoint);
  void tapCard(int k);
  void tapWarButton(std::size_t row);
  void drag(const engine::Vec2& from, const engine::Vec2& to, int steps);

  // Two targets (ids a and b) arrive as the answer of a target request.
  void receiveTargets(const std::vector<std::pair<std::uint32_t, double>>& targets);
  // A finished defence record of an attack `age` seconds before kNow.
  void addRecord(std::uint32_t attacker, std::uint32_t age, int resource = 1, std::int32_t amount = 50,
                 bool finished = true, int flag = 3);

  void setSoldiers(double n) { player->mutableState().jobs[4] = n; }
  void setGold(double gold) { player->mutableState().amount[8] = gold; }

  float designWidth = kWidth, designHeight = kHeight, factor = 1;
  engine::Rect warArea() const { return engine::Rect(0, 40 * factor, designWidth, designHeight - 310 * factor); }

  simtest::TestStore store;
  zkextension::UtilMgr clock;
  std::unique_ptr<catalogue::GameSettingMgr> catalogue;
  std::unique_ptr<simulation::PlayerMgr> player;
  ScreenPlayerLink playerLink;
  std::unique_ptr<clan::GuildMgr> guild;
  std::unique_ptr<war::WarMgr> war;
  std::unique_ptr<war::BattleMgr> battle;
  ScreenMain main;
  ScreenWarPacket warPacket;
  ScreenGuildPacket guildPacket;
  std::vector<int> effects;
  int battlesShown = 0;
  engine::RefPtr<engine::Scene> scene;
  engine::RefPtr<engine::Node> mainLayer;
  engine::RefPtr<war::ui::UIWarLayer> screen;
};

// The screen's catalogue: the nine resources and the twelve troop items 4 to 15 (group 3) with
// the shipped pictures, and a building.
std::unique_ptr<catalogue::GameSettingMgr> makeScreenCatalogue();

}  // namespace wartest
