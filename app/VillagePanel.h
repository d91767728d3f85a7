// VillagePanel: the village view as the main scene drives it: full screen on the logo screen,
// panned to the current tab, showing the battle information on the war tab, and showing the
// amount a tap on a target gave. The tab panels show their cards in its strip through the
// village's info interface (the management panel: the selected row, the technology card). The village subsystem derives
// its view from it; on its own it is the plain layer that stands in for the view, recording what it was asked.
#pragma once

#include "engine/Rect.h"
#include "engine/RefPtr.h"
#include "screens/village/VillageInfoView.h"
#include "zkextension/ZkLayer.h"

#include <string>

namespace app {

class VillagePanel : public zkextension::ZkLayer, public screens::VillageInfoView {
public:
  static engine::RefPtr<VillagePanel> create(const engine::Rect& area);
  bool init(const engine::Rect& area);

  virtual void setFullScreen(bool on) { fullScreen_ = on; }
  bool isFullScreen() const { return fullScreen_; }
  virtual void moveToTab(int tab) { tab_ = tab; }
  int getTab() const { return tab_; }
  virtual void setBattleInfo(bool shown, bool large) {
    battleInfo_ = shown;
    battleInfoLarge_ = shown && large;
  }
  bool isBattleInfoShown() const { return battleInfo_; }
  bool isBattleInfoLarge() const { return battleInfoLarge_; }
  // A tap on a target gave `amount` of `resource`.
  virtual void showAddResource(int resource, double amount) {
    lastResource_ = resource;
    lastAmount_ = amount;
  }
  int getLastResource() const { return lastResource_; }
  double getLastAmount() const { return lastAmount_; }
  const engine::Rect& getArea() const { return area_; }

  // What stands in the strip over the village (the stand-in keeps the node and shows nothing).
  void showInfo(engine::Node* content) override { info_ = engine::RefPtr<engine::Node>::retain(content); }
  void showVillage() override { info_.reset(); }
  engine::Size getInfoArea() const override { return area_.size; }
  engine::Node* getInfo() const { return info_.get(); }

private:
  engine::RefPtr<engine::Node> info_;
  engine::Rect area_;
  bool fullScreen_ = false;
  int tab_ = 0;
  bool battleInfo_ = false;
  bool battleInfoLarge_ = false;
  int lastResource_ = -1;
  double lastAmount_ = 0;
};

}  // namespace app
