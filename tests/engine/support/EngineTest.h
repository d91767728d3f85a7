// Shared fixture of the engine tests: every test starts and ends with a fresh Director (and so
// fresh scheduler, action manager and event dispatcher), and a node type that counts how many of
// its kind are alive, to check ownership without a leak checker.
#pragma once

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>

namespace enginetest {

class EngineTest : public ::testing::Test {
protected:
  void SetUp() override { engine::Director::resetInstance(); }
  void TearDown() override { engine::Director::resetInstance(); }

  engine::Director* director() { return engine::Director::getInstance(); }
  // A running scene to hang nodes on.
  engine::Scene* runScene() {
    auto scene = engine::Scene::create();
    director()->runWithScene(scene.get());
    return director()->getRunningScene();
  }
};

class CountedNode : public engine::Node {
public:
  static int alive;
  static engine::RefPtr<CountedNode> create() { return engine::createWithInit<CountedNode>(); }
  CountedNode() { ++alive; }
  ~CountedNode() override { --alive; }
};

}  // namespace enginetest
