// ScenePanel: a tab panel of the main scene (management panel, war, clan, brush and trade
// screens) or a screen it pushes (the account screen), as the main scene drives it: shown and
// hidden, given a mode (the management panel lists jobs in mode 1, village items in mode 2,
// troops and structures in mode 3, technologies in mode 6), asked to start a battle (the war
// screen), given the village whose strip it may show its cards in. The subsystems that own those screens derive from
// it; on its own it is the plain layer that stands in for a screen not built yet, recording what it was asked.
#pragma once

#include "engine/Rect.h"
#include "zkextension/ZkLayer.h"
#include "zkextension/ZkSubLayer.h"

#include <string>

namespace screens {
class VillageInfoView;
}

namespace app {

class ScenePanel : public zkextension::ZkLayer, public zkextension::ZkSubLayer {
public:
  static engine::RefPtr<ScenePanel> create(const std::string& name, const engine::Rect& area);
  bool init(const std::string& name, const engine::Rect& area);

  virtual void showMode(int mode) { mode_ = mode; }
  int getMode() const { return mode_; }
  // The war screen: the battle the main scene prepared starts now.
  virtual void startBattle() { ++battlesStarted_; }
  int getBattlesStarted() const { return battlesStarted_; }
  const engine::Rect& getArea() const { return area_; }
  // The village view above the panels (non-owning), set once when the main scene builds them.
  virtual void setVillage(screens::VillageInfoView* village) { village_ = village; }
  screens::VillageInfoView* getVillage() const { return village_; }

  // The controls a talk bubble must leave in sight, in this panel's parent's space (the main
  // scene's layer): the war screen's target cards. Empty (zero size) when nothing asks for it.
  virtual engine::Rect keepClear() const { return {}; }

  void orientationUpdate(int, int, bool) override {}

private:
  engine::Rect area_;
  int mode_ = 0;
  int battlesStarted_ = 0;
  screens::VillageInfoView* village_ = nullptr;  // non-owning
};

}  // namespace app
