/*
 * Sets the factory's management entry to a maker that looks up the process managers when a panel
 * is made, not at installation.
 */
#include "app/ManagementPanelEntry.h"

#include "app/ManagementScenePanel.h"
#include "simulation/TutorialMgr.h"

namespace app {

void installManagementPanel(ScenePanelFactory& factory) {
  factory.management = [](const engine::Rect& area) -> engine::RefPtr<ScenePanel> {
    return ManagementScenePanel::create(area, ManagementScenePanel::processServices(),
                                        simulation::TutorialMgr::sharedMgr());
  };
}

}  // namespace app
