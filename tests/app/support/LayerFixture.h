// A headless engine for the small screens of the application layer: a fresh director with a
// 480 × 320 design area and a running scene; frames of 1/60 s; synthetic touches.
#pragma once

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/support/PhoneScene.h"
#include "engine/support/Touches.h"
#include "zkextension/TextMgr.h"

#include <gtest/gtest.h>

#include <cmath>

namespace apptest {

class LayerFixture : public ::testing::Test {
protected:
  void SetUp() override {
    engine::Director::resetInstance();
    engine::FileUtils::resetInstance();
    zkextension::TextMgr::purgeMgr();
    scene_ = enginetest::startHeadlessScene(480, 320);
  }
  void TearDown() override {
    scene_.reset();
    engine::Director::resetInstance();
    zkextension::TextMgr::purgeMgr();
    engine::FileUtils::resetInstance();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoop(1.0f / 60);
  }
  void seconds(float t) { frames(static_cast<int>(std::lround(t * 60))); }
  void tap(float x, float y) { enginetest::tapAt(engine::Vec2(x, y)); }

  engine::RefPtr<engine::Scene> scene_;
};

}  // namespace apptest
