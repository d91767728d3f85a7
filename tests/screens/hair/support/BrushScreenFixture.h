// A headless engine for the brush screen: a fresh director with a 320 × 480 design area and a
// running scene, the built x1 pictures on the search path, a hair manager of its own (two
// levels, a palette the test may widen, the x1 image scale) and services that record the loading
// indicator, answer owner names from a map and pay refreshes from a purse of 100 gold. The screen fills the management
// panel's phone rectangle (0, 40, 320, 245); open() makes it and enters it, as the tab would open it.
#pragma once

#include "engine/Director.h"
#include "engine/support/PhoneScene.h"
#include "engine/support/Touches.h"
#include "hair/PixmanMgr.h"
#include "screens/hair/UIBrushLayer.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <map>
#include <memory>
#include <string>

namespace hairuitest {

class BrushScreenFixture : public ::testing::Test {
protected:
  // Level 1: 4 × 3 cells of 4 pixels, the first point (1, 0) at (4, 12) on the background;
  // level 2: 5 × 4 of 4. Pixels of the finest image set; the x1 set is a quarter of them.
  static constexpr const char* kLevels = R"([[1,"hairlv01",0,4,3,4,[1],[0],4,12],[2,"hairlv02",0,5,4,4,[0],[0],4,12]])";
  static constexpr float kImageScale = 0.25f;

  void SetUp() override {
    scene_ = enginetest::startPhoneScene();
    makeHair(3);
  }
  void TearDown() override {
    if (screen) screen->removeFromParent(true);
    screen.reset();
    enginetest::stopPhoneScene(scene_);
    hair.reset();
  }

  // A hair manager whose palette has `colours` colours (ids 11, 12, …; colour i adds i + 1 to
  // attribute i mod 6).
  void makeHair(int colours) {
    hair::PixmanMgr::Services s;
    s.imageScale = kImageScale;
    s.writableDir = testing::TempDir();
    hair = std::make_unique<hair::PixmanMgr>(std::move(s));
    std::string palette = "[";
    for (int i = 0; i < colours; ++i) {
      std::string adds;
      for (int a = 0; a < 6; ++a) adds += std::string(a ? "," : "") + (a == i % 6 ? std::to_string(i + 1) : "0");
      palette += std::string(i ? "," : "") + "[" + std::to_string(11 + i) + "," + std::to_string(40 * i % 256) +
                 ",100,200,[" + adds + "]]";
    }
    palette += "]";
    rapidjson::Document levels, colourRows;
    levels.Parse(kLevels);
    colourRows.Parse(palette.c_str());
    hair->loadPixmanSettings(levels);
    hair->loadHairColorSettings(colourRows);
  }

  hair::BrushScreenServices services() {
    hair::BrushScreenServices s;
    s.hair = hair.get();
    s.ownerName = [this](long owner) -> std::optional<std::string> {
      auto it = names.find(owner);
      if (it == names.end()) return std::nullopt;
      return it->second;
    };
    s.showLoading = [this] { ++loadings; };
    s.wallet.gold = [this] { return gold; };
    s.wallet.pay = [this](double n) { gold -= n; };
    s.wallet.alert = [](const std::string&) {};
    s.wallet.effect = [](int) {};
    s.imageScale = kImageScale;
    return s;
  }

  // The screen entered, then opened as the tab opens it.
  void open() {
    screen = hair::UIBrushLayer::create(engine::Rect(0, 40, 320, 245), services());
    ASSERT_NE(screen, nullptr);
    scene_->addChild(screen);
    screen->updatePixman();
    screen->checkCanTrade();
    screen->refreshTradePixman();
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoop(1.0f / 60);
  }
  void seconds(float t) { frames(static_cast<int>(t * 60 + 0.5f)); }
  engine::EventDispatcher* events() const { return engine::Director::getInstance()->getEventDispatcher(); }
  static void tap(const engine::Vec2& p) { enginetest::tapAt(p); }
  static engine::Vec2 centreOf(const engine::Node* node) { return enginetest::centreOf(node); }
  // The world point at the middle of canvas cell (column, row).
  engine::Vec2 cellPoint(int column, int row) const {
    const float cell = hair->getCellSize();
    return screen->getCanvas()->convertToWorldSpace(
        engine::Vec2((static_cast<float>(column) + 0.5f) * cell, (static_cast<float>(row) + 0.5f) * cell));
  }
  // The world point at the middle of a brush's selection frame.
  static engine::Vec2 brushPoint(const hair::Brush* brush) { return centreOf(brush->getFrame()); }

  std::unique_ptr<hair::PixmanMgr> hair;
  std::map<long, std::string> names;
  int loadings = 0;
  double gold = 100;
  engine::RefPtr<hair::UIBrushLayer> screen;
  engine::RefPtr<engine::Scene> scene_;
};

}  // namespace hairuitest
