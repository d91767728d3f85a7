// ManagementScenePanel: the management panel (screens::UIItemLayer) as the main scene drives it.
// Each time the scene shows the panel in a mode it remembers the bars' steps of the list it is
// leaving, works out the rows of the new mode (jobs, village items, troops, technologies) from
// the player, the catalogue and the tutorial, and refills the panel.
//
// The village above shows the panel's selected row or technology card while the panel shows
// (the panel drives it on every refill and selection); leaving the panel for a tab that hides it
// keeps the bars' steps in the store at once and gives the strip back to the plain village.
//
// Owns the panel. The managers are held non-owning by the panel (installManagementPanel, in
// ManagementPanelEntry, makes it over the process ones).
#pragma once

#include "app/ScenePanel.h"
#include "screens/management/UIItemLayer.h"

namespace simulation {
class TutorialMgr;
}

namespace app {

class ManagementScenePanel : public ScenePanel {
public:
  static engine::RefPtr<ManagementScenePanel> create(const engine::Rect& area,
                                                     const screens::UIItemLayer::Services& services,
                                                     simulation::TutorialMgr* tutorial);
  bool init(const engine::Rect& area, const screens::UIItemLayer::Services& services,
            simulation::TutorialMgr* tutorial);
  // The process managers' services: player, catalogue, store, sound effects, rewarded videos.
  static screens::UIItemLayer::Services processServices();
  void showMode(int mode) override;
  void setVisible(bool visible) override;
  void setVillage(screens::VillageInfoView* village) override;
  screens::UIItemLayer* getPanel() const { return panel_.get(); }

private:
  engine::RefPtr<screens::UIItemLayer> panel_;
  screens::UIItemLayer::Services services_;
  simulation::TutorialMgr* tutorial_ = nullptr;  // non-owning
  bool filled_ = false;
};

}  // namespace app
