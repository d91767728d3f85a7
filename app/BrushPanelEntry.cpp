/*
 * Fills the factory's brush entry with a function that builds the panel over the process services.
 */
#include "app/BrushPanelEntry.h"

#include "app/BrushPanel.h"

namespace app {

void installBrushPanel(ScenePanelFactory& factory) {
  factory.brush = [](const engine::Rect& area) -> engine::RefPtr<ScenePanel> {
    return BrushPanel::create(area, hair::BrushScreenServices::processServices());
  };
}

}  // namespace app
