// The war screen in the main scene: installWarPanel sets the factory's war entry to a panel that
// hosts the war screen (war::ui::UIWarLayer) over the process managers. The panel rebuilds the
// screen each time the war tab shows it, passes the main scene's delayed battle start on to it,
// and lets the screen start the battle display on the main scene's village view.
#pragma once

#include "app/ScenePanelFactory.h"

namespace app {

void installWarPanel(ScenePanelFactory& factory);

}  // namespace app
