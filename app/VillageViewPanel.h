// VillageViewPanel: the village view (screens::UIVillageLayer) as the main scene drives it. Full
// screen on the logo screen and back; the camera panned to each tab; the large battle view with
// the army size on the war tab and the small view on the others; tap rewards popped up over it;
// the tab panels' cards shown in its info node over the land.
// The view itself is a child of this panel and talks to the simulation and the battle on its own.
//
// Owns the view. The managers it is given are held non-owning by the view.
#pragma once

#include "app/VillagePanel.h"
#include "screens/village/UIVillageLayer.h"

namespace app {

class VillageViewPanel : public VillagePanel {
public:
  static engine::RefPtr<VillageViewPanel> create(const engine::Rect& area,
                                                 const screens::UIVillageLayer::Services& services);
  bool init(const engine::Rect& area, const screens::UIVillageLayer::Services& services);
  // The process managers' services.
  static screens::UIVillageLayer::Services processServices();

  void setFullScreen(bool on) override;
  void moveToTab(int tab) override;
  void setBattleInfo(bool shown, bool large) override;
  void showAddResource(int resource, double amount) override;
  void showInfo(engine::Node* content) override;
  void showVillage() override;
  engine::Size getInfoArea() const override { return view_->getInfoArea(); }

  screens::UIVillageLayer* getView() const { return view_.get(); }

private:
  engine::RefPtr<screens::UIVillageLayer> view_;
  bool large_ = false;
};

}  // namespace app
