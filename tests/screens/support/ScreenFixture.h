// A headless engine for screen tests: a fresh director with a 480 × 320 design area and a running
// scene, a player manager over plain state (no store, no catalogue of its own) and a small
// catalogue with the nine resources, the clock driven frame by frame.
#pragma once

#include "catalogue/GameSettingMgr.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "simulation/PlayerMgr.h"

#include <gtest/gtest.h>

#include <memory>

namespace screentest {

class ScreenFixture : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // n frames of 1/60 s.
  void frames(int n);
  // t seconds in frames of 1/60 s (rounded to whole frames).
  void seconds(float t);

  engine::RefPtr<engine::Scene> scene_;
  std::unique_ptr<catalogue::GameSettingMgr> catalogue_;
  std::unique_ptr<simulation::PlayerMgr> player_;
};

}  // namespace screentest
