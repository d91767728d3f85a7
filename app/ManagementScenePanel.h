// ManagementScenePanel: the management panel (screens::UIItemLayer) as the main scene drives it.
// Each time the scene shows the panel in a mode it remembers the bars' steps of the list it is
// leaving, works out the rows of the new mode (jobs, village items, troops, technologies) from
// the player, the catalogue and the tutorial, and refills the panel.
//
// Owns the panel. The managers are held non-owning by the panel; install() puts the maker of
// this panel, over the process managers, into the main scene's panel factory.
#pragma once

#include "app/ScenePanel.h"
#include "app/ScenePanelFactory.h"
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
  // Sets the factory's management entry to this panel over the process managers.
  static void install(ScenePanelFactory& factory);

  void showMode(int mode) override;
  screens::UIItemLayer* getPanel() const { return panel_.get(); }

private:
  engine::RefPtr<screens::UIItemLayer> panel_;
  screens::UIItemLayer::Services services_;
  simulation::TutorialMgr* tutorial_ = nullptr;  // non-owning
  bool filled_ = false;
};

}  // namespace app
