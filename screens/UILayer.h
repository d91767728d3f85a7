// UILayer: the resource bar, the block of nine resource rows at the top of the main screen
// (row i shows resource i). Built once when it first enters the scene; refreshed by the main
// scene's loop after every simulation step; told by the simulation when rates change and when
// god power levels up (it registers itself as PlayerMgr's resource-bar listener while it is in
// the scene). It takes no touches and hosts no screens: its sub-layer stack stays empty.
//
// Holds the player manager and the catalogue non-owning (the process ones unless set before it
// enters). Owns its rows.
#pragma once

#include "screens/ResourceComponent.h"
#include "simulation/ResourceBarListener.h"
#include "zkextension/ZkLayer.h"
#include "zkextension/ZkMainLayer.h"

#include <array>

namespace catalogue {
class GameSettingMgr;
}
namespace simulation {
class PlayerMgr;
}

namespace screens {

class UILayer : public zkextension::ZkLayer, public zkextension::ZkMainLayer, public simulation::ResourceBarListener {
public:
  static constexpr int kRows = 9;

  static engine::RefPtr<UILayer> create();
  ~UILayer() override;
  bool init() override;
  void onEnter() override;
  void onExit() override;

  // Before entering: the player and catalogue to use instead of the process ones.
  void setSources(simulation::PlayerMgr* player, const catalogue::GameSettingMgr* catalogue);

  // Draws the rows a part at a time (every background, then every bar, every icon, every text),
  // so each part of the bar is one run of quads of one texture and the renderer batches it. The
  // rows lie side by side without overlapping, so the picture is the one row-by-row drawing
  // gives. With children other than the rows it draws as any node does.
  void visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) override;

  // The main scene's loop, after each simulation step; dt is not used. Nothing while the bar is
  // out of the scene.
  void update(float dt) override;
  void refreshResource();
  void refreshSpeed() override;
  void godPowerLevelUp() override;

  // Touches pass through: the bar never claims one.
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

  // No screens are hosted here.
  void orientationUpdate(int, int, bool) override {}
  void onSubLayerCallback(zkextension::ZkLayer*, int) override {}
  void pushSubLayer(zkextension::ZkLayer*) override {}
  int popSubLayer() override { return 0; }
  zkextension::ZkLayer* asLayer() override { return this; }

  ResourceComponent* getRow(int i) const {
    return i >= 0 && i < kRows ? rows_[static_cast<std::size_t>(i)].get() : nullptr;
  }
  bool isBuilt() const { return built_; }

private:
  void build();
  void unregister();

  simulation::PlayerMgr* player_ = nullptr;               // non-owning
  const catalogue::GameSettingMgr* catalogue_ = nullptr;  // non-owning
  std::array<engine::RefPtr<ResourceComponent>, kRows> rows_;
  std::array<int, kRows> showRate_{};
  bool built_ = false;
  bool registered_ = false;
  bool processPlayer_ = false;  // player_ is the process instance (it may go before the bar)
};

}  // namespace screens
