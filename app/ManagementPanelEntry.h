// The management panel's entry in the main scene's panel factory: the panel over the process
// player, catalogue, tutorial, store, sound and advert managers.
#pragma once

#include "app/ScenePanelFactory.h"

namespace app {

void installManagementPanel(ScenePanelFactory& factory);

}  // namespace app
