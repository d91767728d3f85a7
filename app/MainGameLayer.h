// MainGameLayer: the game's one scene layer and the main layer that hosts the stack of screens.
// On entry it creates the game's managers in their fixed order, registers itself with LogicMgr and
// GameMgr and schedules the per-frame update, which advances the game clock and feeds the
// simulation in ticks of at least 0.1 s.
//
// Owns the sub-layer stack (each entry retained) and the container node the sub-layers live in.
// The logo screen, panels, tabs and effects are built on top of this layer by the screens.
#pragma once

#include "app/TickAccumulator.h"
#include "engine/RefPtr.h"
#include "engine/Scene.h"
#include "zkextension/ZkLayer.h"
#include "zkextension/ZkMainLayer.h"
#include "zkextension/ZkSubLayerStack.h"

#include <vector>

namespace app {

class MainGameLayer : public zkextension::ZkLayer, public zkextension::ZkMainLayer {
public:
  static engine::RefPtr<engine::Scene> scene();
  static engine::RefPtr<MainGameLayer> create();
  bool init() override;
  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  // Claims every touch that reaches the main layer (the screens above it see theirs first).
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

  // The end of every load: the logo screen offers "start".
  void showLogoStart();
  // The cover shown while the game is in the background.
  void showGameResume();
  bool isLogoStartShown() const { return logoStartShown_; }
  bool isResumeCoverShown() const { return resumeCoverShown_; }

  // The screen stack.
  void orientationUpdate(int oldOrientation, int newOrientation, bool force) override;
  void onSubLayerCallback(zkextension::ZkLayer* layer, int code) override;
  void pushSubLayer(zkextension::ZkLayer* layer) override;
  int popSubLayer() override;
  void eraseSubLayer(zkextension::ZkLayer* layer) override;
  zkextension::ZkLayer* asLayer() override { return this; }
  std::size_t getSubLayerCount() const { return stack_.size(); }
  zkextension::ZkLayer* getTopSubLayer() const { return stack_.top(); }

  const TickAccumulator& tickAccumulator() const { return accumulator_; }

private:
  zkextension::ZkSubLayerStack stack_;
  TickAccumulator accumulator_;
  bool logoStartShown_ = false;
  bool resumeCoverShown_ = false;
};

}  // namespace app
