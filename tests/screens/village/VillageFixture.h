// A headless engine with a village view for the village tests: a fresh director with a 480 × 320
// design area and a running scene, a small catalogue (resources, a building, a structure,
// weapons, a strong weapon and a fortification), a player, the battle and war managers over
// them, and the village view in the rectangle the main scene gives it, (0, 125, 480, 100).
// The clock is driven frame by frame; the battle simulation steps with each frame as the main
// scene steps it. The random generator is seeded, so every run draws the same values.
#pragma once

#include "catalogue/GameSettingMgr.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "screens/village/UIVillageLayer.h"
#include "simulation/PlayerMgr.h"
#include "war/BattleMgr.h"
#include "war/WarMgr.h"
#include "zkextension/TextMgr.h"
#include "zkextension/ZkMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace villagetest {

// Items: 23 building (group 2), 30 structure (group 8), 4 weapon (type 0, attack 10, costs
// 10 food), 6 weapon (type 1), 15 weapon (type 3, attack 300), 16 fortification.
inline constexpr const char* kCatalogue = R"({"d":[
 [],
 [[0,"t_r0","ico/resource/ico_pop.png"],[1,"t_r1","ico/resource/ico_food.png"],[2,"t_r2","ico/resource/ico_product.png"],
  [3,"t_r3","ico/resource/ico_water.png"],[4,"t_r4","r4.png"],[5,"t_r5","r5.png"],[6,"t_r6","r6.png"],
  [7,"t_r7","r7.png"],[8,"t_r8","ico/resource/ico_gold.png"]],
 [[0,"t_p0","p0.png"],[1,"t_p1","p1.png"],[2,"t_p2","p2.png"],[3,"t_p3","p3.png"],[4,"t_p4","p4.png"],[5,"t_p5","p5.png"]],
 [[4,3,"t_i4","t_i4d","mapitem/i4.png",20,10,0,0,0,0,0,0,0,0,0,0,0,0,0,0,10.0,30.0,0.5,0.5,3.0,2.0,1.5,30.0],
  [6,3,"t_i6","t_i6d","mapitem/i6.png",20,0,0,8,0,0,0,0,0,0,0,0,0,0,0,0,12.0,15.0,0.5,0.5,1.0,1.0,1.0,0.0],
  [15,3,"t_i15","t_i15d","mapitem/i15.png",20,0,0,20,0,0,0,0,0,0,0,0,0,0,0,0,300.0,10.0,0.5,0.5,0.0,0.0,1.0,0.0],
  [16,8,"t_i16","t_i16d","mapitem/i16.png",100,0,0,50,0,0,0,0,0,0,0,0,0,0,0,0,50.0,100.0,0.5,0.5,0.0,0.0,1.0,0.0],
  [23,2,"t_i23","t_i23d","building/b23.png",60,20,20,20,0,0,0,0,0,0,0,10,10,10,5,5,0.5,0.5,0.5,0.5,0.0,0.0,1.0,0.0],
  [30,8,"t_i30","t_i30d","building/s30.png",60,20,20,20,0,0,0,0,0,0,0,0,0,0,0,0,0.5,0.5,0.5,0.5,0.0,0.0,1.0,0.0]],
 [], [], [], [], [], [], []
]})";

class VillageFixture : public ::testing::Test {
protected:
  static constexpr float kR = 40.0f;

  void SetUp() override {
    engine::Director::resetInstance();
    engine::FileUtils::resetInstance();
    zkextension::TextMgr::purgeMgr();
    zkextension::ZkMath::seed(20261223);
    auto* director = engine::Director::getInstance();
    director->getView().setFrameSize(480, 320);
    director->getView().setDesignResolutionSize(480, 320, engine::ResolutionPolicy::ShowAll);
    catalogue_ = catalogue::GameSettingMgr::createFromJsonText(kCatalogue);
    simulation::PlayerMgr::Services playerServices;
    playerServices.catalogue = catalogue_.get();
    playerServices.deviceClock = [] { return 1700000000u; };
    player_ = std::make_unique<simulation::PlayerMgr>(std::move(playerServices));
    battle_ = std::make_unique<war::BattleMgr>(war::BattleMgr::Services{catalogue_.get(), player_.get()});
    war::WarMgr::Services warServices;
    warServices.catalogue = catalogue_.get();
    warServices.player = player_.get();
    warServices.deviceClock = [] { return 1700000000u; };
    war_ = std::make_unique<war::WarMgr>(std::move(warServices));
    battle_->setTargetSource(war_.get());
    war_->setBattle(battle_.get());
    scene_ = engine::Scene::create();
    director->runWithScene(scene_.get());
  }

  // The village view over the fixture's managers, entered into the running scene.
  screens::UIVillageLayer* makeLayer(screens::VillageHairSource* hair = nullptr) {
    screens::UIVillageLayer::Services services;
    services.player = player_.get();
    services.catalogue = catalogue_.get();
    services.battle = battle_.get();
    services.war = war_.get();
    services.hair = hair;
    services.dimension = 1.0f;
    layer_ = screens::UIVillageLayer::create(engine::Rect(0, 125, 480, 100), services);
    scene_->addChild(layer_);
    return layer_.get();
  }

  void TearDown() override {
    if (layer_) layer_->removeFromParent();
    layer_.reset();
    scene_.reset();
    engine::Director::resetInstance();
    war_.reset();
    battle_.reset();
    player_.reset();
    catalogue_.reset();
    zkextension::TextMgr::purgeMgr();
    engine::FileUtils::resetInstance();
  }

  // n frames of dt seconds; the battle simulation steps in each, as the main scene runs it.
  void frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) {
      battle_->update(dt);
      engine::Director::getInstance()->mainLoop(dt);
    }
  }
  void seconds(float t) { frames(static_cast<int>(std::lround(t * 60))); }

  void setArmy(double soldiers, std::map<int, double> items) {
    player_->mutableState().jobs[4] = soldiers;
    player_->mutableState().items = std::move(items);
  }

  engine::RefPtr<engine::Scene> scene_;
  std::unique_ptr<catalogue::GameSettingMgr> catalogue_;
  std::unique_ptr<simulation::PlayerMgr> player_;
  std::unique_ptr<war::BattleMgr> battle_;
  std::unique_ptr<war::WarMgr> war_;
  engine::RefPtr<screens::UIVillageLayer> layer_;
};

}  // namespace villagetest
