// A headless engine for the trade screen: a fresh director with a 320 × 480 design area and a
// running scene, the built x1 pictures on the search path, a player over the simulation tests'
// catalogue (item 25 is a plain item), a hair manager on an encrypted test store with a game
// clock the test moves, and services that record the alerts, the sound effects, the tab bar's
// attention marks and the trades reported. The screen fills the management panel's phone
// rectangle (0, 40, 320, 245); open() makes it, enters it and shows the offers as the tab does.
#pragma once

#include "engine/Director.h"
#include "engine/support/PhoneScene.h"
#include "engine/support/Touches.h"
#include "hair/HairPacket.h"
#include "hair/PixmanMgr.h"
#include "screens/hair/UITradeLayer.h"
#include "simulation/PlayerMgr.h"
#include "simulation/support/SimulationFixture.h"
#include "engine/support/ScratchDir.h"
#include "zkextension/EncryptMgr.h"
#include "zkextension/UtilMgr.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace hairuitest {

struct TradeReports : hair::HairPacket {
  std::vector<std::tuple<int, float, int, float>> trades;
  std::uint32_t getTimeStamp() override { return 77; }
  void getHairShapeByID(int, const std::vector<long>&) override {}
  void buyItem(std::uint32_t, int type, float count, int sourceType, float sourceCount) override {
    trades.emplace_back(type, count, sourceType, sourceCount);
  }
};

class TradeScreenFixture : public ::testing::Test {
protected:
  static constexpr std::uint32_t kStart = 1700000000;

  void SetUp() override {
    startEngine();
    makeModel();
  }

  // The headless director and the x1 pictures.
  void startEngine() { scene_ = enginetest::startPhoneScene(); }

  // The player, the catalogue and the hair manager.
  void makeModel() {
    clock.setServerTime(kStart);
    catalogue_ = simtest::makeCatalogue();
    simulation::PlayerMgr::Services ps;
    ps.catalogue = catalogue_.get();
    ps.clock = &clock;
    ps.deviceClock = [] { return kStart; };
    player = std::make_unique<simulation::PlayerMgr>(std::move(ps));
    // A village with room to spare: population, food and production a quarter, half and three
    // quarters full, so offers ask production for population.
    auto& state = player->mutableState();
    state.limit = {400, 1000, 1000, 1000, 100, 100, 100, 200, 100000};
    state.amount = {100, 500, 750, 600, 0, 50, 50, 0, 100};
    state.jobs[5] = 50;
    restartHair();
  }

  void TearDown() override {
    if (screen) screen->removeFromParent(true);
    screen.reset();
    enginetest::stopPhoneScene(scene_);
    hair.reset();
  }

  // A hair manager read back from the store, as after a restart of the game.
  void restartHair() {
    hair.reset();
    hair::PixmanMgr::Services s;
    s.store = &store.mgr();
    s.clock = &clock;
    s.player = player.get();
    s.writableDir = files.path();
    s.imageScale = 0.25f;
    hair = std::make_unique<hair::PixmanMgr>(std::move(s));
    hair->setPacket(&reports);
  }

  hair::TradeScreenServices services() {
    hair::TradeScreenServices s;
    s.hair = hair.get();
    s.player = player.get();
    s.now = [this] { return clock.getTime(); };
    s.alert = [this](const std::string& text) { alerts.push_back(text); };
    s.effect = [this](int id) { effects.push_back(id); };
    s.showTabAttention = [this](int tab) { attention.push_back(tab); };
    s.itemIcon = [](int id) { return id == 25 ? std::string("ico/item/ico_item25.png") : std::string(); };
    s.wallet.gold = [this] { return player->getResource(8); };
    s.wallet.pay = [this](double n) { player->consumeResource(8, n); };
    s.wallet.alert = s.alert;
    s.wallet.effect = s.effect;
    return s;
  }

  // The screen entered and shown, as the tab shows it.
  void open(const engine::Rect& area = engine::Rect(0, 40, 320, 245)) {
    screen = hair::UITradeLayer::create(area, services());
    ASSERT_NE(screen, nullptr);
    scene_->addChild(screen);
    screen->showTrade();
  }

  // Time passes for the game clock and for the screen's frames alike.
  void seconds(float t) {
    const int n = static_cast<int>(t * 10 + 0.5f);
    for (int i = 0; i < n; ++i) {
      clock.updateTimeDiff(0.1);
      engine::Director::getInstance()->mainLoop(0.1f);
    }
  }
  static void tap(const engine::Vec2& p) { enginetest::tapAt(p); }
  static engine::Vec2 centreOf(const engine::Node* node) { return enginetest::centreOf(node); }
  void tapCard(int i) { tap(centreOf(screen->getCards()[static_cast<std::size_t>(i)]->getCard())); }
  void tapRefresh() { tap(centreOf(screen->getRefreshButton()->getButton())); }

  // Offers (type, count, source type, source count, bought) made `age` seconds ago, written to
  // the store and read back by a restarted hair manager.
  void storeOffers(const std::vector<std::tuple<int, int, int, int, bool>>& rows, long age) {
    zkextension::EncryptMgr& keys = store.mgr();
    char key[32];
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const auto& [type, count, stype, scount, bought] = rows[i];
      std::snprintf(key, sizeof key, "td_type_%d", static_cast<int>(i));
      keys.setIntegerForKey(key, type);
      std::snprintf(key, sizeof key, "td_count_%d", static_cast<int>(i));
      keys.setDoubleForKey(key, count);
      std::snprintf(key, sizeof key, "td_stype_%d", static_cast<int>(i));
      keys.setIntegerForKey(key, stype);
      std::snprintf(key, sizeof key, "td_scount_%d", static_cast<int>(i));
      keys.setDoubleForKey(key, scount);
      std::snprintf(key, sizeof key, "td_buy_%d", static_cast<int>(i));
      keys.setBoolForKey(key, bought);
    }
    keys.setLongForKey("td_time", static_cast<long>(clock.getTime()) - age);
    keys.flush();
    restartHair();
  }
  // Food boost tier 0, water tier 1, production tier 2, 300 population for 900 production.
  void storeUsualOffers(long age = 100) {
    storeOffers(
        {{247, 0, 254, 1, false}, {248, 1, 254, 2, false}, {249, 2, 254, 5, false}, {250, 300, 253, 900, false}}, age);
  }

  simtest::TestStore store;
  testsupport::ScratchDir files;
  zkextension::UtilMgr clock;
  std::unique_ptr<catalogue::GameSettingMgr> catalogue_;
  std::unique_ptr<simulation::PlayerMgr> player;
  TradeReports reports;
  std::unique_ptr<hair::PixmanMgr> hair;
  std::vector<std::string> alerts;
  std::vector<int> effects;
  std::vector<int> attention;
  engine::RefPtr<hair::UITradeLayer> screen;
  engine::RefPtr<engine::Scene> scene_;
};

}  // namespace hairuitest
