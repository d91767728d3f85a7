// A headless management panel for tests: the screen fixture's director and scene, a small
// catalogue (jobs, buildings, a tool, a troop, a structure and three technologies), a player over
// it with a plain store in a scratch folder, and a panel in the rectangle (0, 20, 480, 280) with
// dimension factor 1 and the 45-point pitch. Sound effects, alerts, floating texts and rewarded
// videos are recorded.
#pragma once

#include "catalogue/GameSettingMgr.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/UserDefault.h"
#include "engine/support/ScratchDir.h"
#include "screens/management/UIItemLayer.h"
#include "screens/support/ScreenFixture.h"
#include "simulation/PlayerMgr.h"
#include "zkextension/EncryptMgr.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace screentest {

// Items: 20 and 21 buildings (group 2), 1 a food tool (group 4), 4 a troop (group 3), 16 a
// structure (group 8). Technologies: 1 (no prerequisite), 2 (after 1, unlocks 4 and 16), 3
// (after 1).
inline constexpr const char* kManagementCatalogue = R"({"d": [
  [["t_job0", "Farmers"], ["t_job1", "Carriers"], ["t_job2", "Makers"], ["t_job3", "Priests"], ["t_job4", "Soldiers"],
   ["t_job5", "Idle"], ["t_hut", "Hut"], ["t_well", "Well"], ["t_hoe", "Hoe"], ["t_club", "Club"], ["t_wall", "Wall"],
   ["t_t1", "Worship"], ["t_t1d", "Pray together"], ["t_t2", "Farming"], ["t_t2d", "Better fields"],
   ["t_t3", "Wells"], ["t_t3d", "Deeper wells"], ["t_job0_desc", "Grows food."]],
  [[0, "t_res0", "ico/resource/ico_pop.png"], [1, "t_res1", "ico/resource/ico_food.png"],
   [2, "t_res2", "ico/resource/ico_product.png"], [3, "t_res3", "ico/resource/ico_water.png"]],
  [[0, "t_job0", "ico/pop/pop_food.png"], [1, "t_job1", "ico/pop/pop_water.png"],
   [2, "t_job2", "ico/pop/pop_production.png"], [3, "t_job3", "ico/pop/pop_pray.png"],
   [4, "t_job4", "ico/pop/pop_soldier.png"], [5, "t_job5", "ico/pop/pop_unemployed.png"]],
  [[20, 2, "t_hut", "t_hut", "building/hut.png", 30, 10, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 1, 0],
   [21, 2, "t_well", "t_well", "building/well.png", 10, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0],
   [1, 4, "t_hoe", "t_hoe", "ico/item/itm_hoe.png", 10, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0],
   [4, 3, "t_club", "t_club", "mapitem/club.png", 5, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 10, 0, 0, 0, 0, 1, 0],
   [16, 8, "t_wall", "t_wall", "building/wall.png", 60, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 50, 0, 0, 0, 0, 1, 0]],
  [[1, "t_t1", "t_t1d", "ico/tech/tech_worship.png", [], [], 0, 0, 0, 10, 0, 0, 45, 40, 40, 40, 0, 0],
   [2, "t_t2", "t_t2d", "ico/tech/tech_farming.png", [1], [4, 16], 0, 20, 0, 0, 0, 5, 90, 60, 60, 60, 0, 0],
   [3, "t_t3", "t_t3d", "ico/tech/tech_wells.png", [1], [], 20, 0, 0, 0, 0, 0, 60, 0, 0, 0, 10, 0]]
]})";

// Puts its own catalogue and player in place of the screen fixture's and hands them to a panel as
// plain pointers. A test sets amounts and villagers, calls open(), sends touches and then reads
// what the recorders gathered. The objects behind those pointers belong to the fixture, so the
// panel has to go before them.
class ManagementFixture : public ScreenFixture {
protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    catalogue_ = catalogue::GameSettingMgr::createFromJsonText(kManagementCatalogue);
    openStore();
    // Lets go of an earlier player before the next is built; the assignment below would otherwise
    // construct the new one while the old still lived.
    player_.reset();
    simulation::PlayerMgr::Services ps;
    ps.catalogue = catalogue_.get();
    player_ = std::make_unique<simulation::PlayerMgr>(ps);
    // The player gets the address of a member of this fixture, which is why TearDown clears it
    // again.
    player_->setMainGame(&main_);
    player_->calcNextTech();
  }

  void TearDown() override {
    // The scene holds the panel too, so resetting the pointer alone would leave it alive there
    // with pointers to a store about to be destroyed. A test that never called open() has no
    // panel.
    if (panel) panel->removeFromParent();
    panel.reset();
    // The player is inherited and main_ is not: the members of this class are destroyed first, so
    // the listener must be cleared while it still exists.
    player_->setMainGame(nullptr);
    // The store points at user_, so it goes first.
    store_.reset();
    user_.reset();
    ScreenFixture::TearDown();
  }

  // Can be called again to read the same folder through new objects, as after a restart. The old
  // store is dropped before the user_ it points at is replaced. Do this before the first open(),
  // since the panel is handed the store's address when it is made.
  void openStore() {
    store_.reset();
    user_ = std::make_unique<engine::UserDefault>(dir_.path());
    store_ = std::make_unique<zkextension::EncryptMgr>();
    store_->setEngineStore(user_.get());
  }

  // The callbacks capture the fixture and the other services are plain pointers, so what is
  // returned is valid only while the fixture and its current store live.
  screens::UIItemLayer::Services services() {
    screens::UIItemLayer::Services s;
    s.player = player_.get();
    s.catalogue = catalogue_.get();
    s.store = store_.get();
    s.playEffect = [this](int id) { effects.push_back(id); };
    // The reward callback is kept and not run. A test plays the video to its end by calling the
    // stored function, or leaves it uncalled to stand for one not finished.
    s.showRewardedVideo = [this](std::function<void()> done) { videos.push_back(std::move(done)); };
    s.dimension = 1;
    s.layoutType = 0;
    return s;
  }

  // A panel in the scene (made once), filled with `objects` in `mode`.
  screens::UIItemLayer& open(const screens::UIItemLayer::Objects& objects, int mode) {
    // Later calls reuse the first panel and only replace its list, so a test can switch modes on
    // one panel. services() is not asked again.
    if (!panel) {
      panel = screens::UIItemLayer::create(engine::Rect(0, 20, 480, 280), services());
      scene_->addChild(panel);
    }
    panel->setItemList(objects, nullptr, mode);
    return *panel;
  }

  static screens::UIItemLayer::Objects items(std::initializer_list<int> ids) {
    screens::UIItemLayer::Objects out;
    for (int id : ids) out.push_back(catalogue::ObjectType::createItem(id));
    return out;
  }
  // Gives the first `count` jobs in catalogue order: 3 makes food, water and production. Five
  // covers each job once; a higher count repeats the soldiers. Idle villagers get no row.
  static screens::UIItemLayer::Objects jobs(int count) {
    screens::UIItemLayer::Objects out;
    for (int j = 0; j < count; ++j) {
      switch (j) {
        case 0:
          out.push_back(catalogue::ObjectType::createFoodArrange());
          break;
        case 1:
          out.push_back(catalogue::ObjectType::createWaterArrange());
          break;
        case 2:
          out.push_back(catalogue::ObjectType::createProductionArrange());
          break;
        case 3:
          out.push_back(catalogue::ObjectType::createPrayArrange());
          break;
        default:
          out.push_back(catalogue::ObjectType::createSoldierArrange());
          break;
      }
    }
    return out;
  }
  static screens::UIItemLayer::Objects techs(std::initializer_list<int> ids) {
    screens::UIItemLayer::Objects out;
    for (int id : ids) out.push_back(catalogue::ObjectType::createTech(id));
    return out;
  }

  // Writes straight into the state, so no limit is applied here. The index is not checked; it
  // follows the catalogue, with 0 population, 1 food, 2 production and 3 water.
  void setAmount(int resource, double amount) {
    player_->mutableState().amount[static_cast<std::size_t>(resource)] = amount;
  }
  // Villagers in the five jobs and idle; the population is their sum.
  void setPeople(std::array<double, 5> working, double idle) {
    // Starts from the idle so that the sum matches the jobs: {3, 2, 0, 0, 1} with 4 idle gives a
    // population of 10.
    double population = idle;
    for (std::size_t j = 0; j < working.size(); ++j) {
      player_->mutableState().jobs[j] = working[j];
      population += working[j];
    }
    // Slot 5 holds the idle, after the five working jobs in slots 0 to 4.
    player_->mutableState().jobs[5] = idle;
    setAmount(0, population);
  }

  // A touch at world point (x, y), moved through the given points and released at the last.
  void touch(engine::Vec2 at, std::initializer_list<engine::Vec2> moves = {}) {
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->dispatchTouchBegan(at.x, at.y);
    // Without moves the touch ends where it began, which makes it a tap.
    engine::Vec2 last = at;
    for (const engine::Vec2& m : moves) {
      dispatcher->dispatchTouchMoved(m.x, m.y);
      last = m;
    }
    dispatcher->dispatchTouchEnded(last.x, last.y);
  }
  // press, move and release are the parts of touch() on their own, for checks or frames while the
  // finger is still down. End each press with a release.
  void press(engine::Vec2 at) { engine::Director::getInstance()->getEventDispatcher()->dispatchTouchBegan(at.x, at.y); }
  void move(engine::Vec2 to) { engine::Director::getInstance()->getEventDispatcher()->dispatchTouchMoved(to.x, to.y); }
  void release(engine::Vec2 at) {
    engine::Director::getInstance()->getEventDispatcher()->dispatchTouchEnded(at.x, at.y);
  }

  // What the main scene was asked to show.
  struct MainGame : simulation::MainGameListener {
    std::vector<std::string> alerts;
    std::vector<std::string> pops;
    std::vector<std::string> tutorials;
    void alertMsg(const std::string& text) override { alerts.push_back(text); }
    // The position is dropped; only the text is kept.
    void popValue(const std::string& text, float, float) override { pops.push_back(text); }
    void showTutorialMessage(const std::string& text) override { tutorials.push_back(text); }
  };

  // Members are destroyed in reverse order, so the folder is declared first to outlast the user
  // defaults and the store that work in it, and the panel last to go before them all.
  testsupport::ScratchDir dir_;
  std::unique_ptr<engine::UserDefault> user_;
  std::unique_ptr<zkextension::EncryptMgr> store_;
  MainGame main_;
  std::vector<int> effects;
  // Reward callbacks in the order the videos were asked for, each waiting for the test to call it.
  std::vector<std::function<void()>> videos;
  engine::RefPtr<screens::UIItemLayer> panel;
};

}  // namespace screentest
