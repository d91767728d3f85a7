// The clan screen in the main scene: installClanPanel sets the factory's clan entry to a panel
// that hosts the clan screen (UIGuildLayer) over the process managers. The panel shows the
// screen's clan list or own clan page each time the clan tab shows it, and lets the screen slide
// the active main layer while the keyboard is open.
#pragma once

#include "app/ScenePanelFactory.h"

namespace app {

void installClanPanel(ScenePanelFactory& factory);

}  // namespace app
