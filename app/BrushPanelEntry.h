// The brush screen's entry in the main scene's panel factory: the screen over the process hair,
// clan and player managers.
#pragma once

#include "app/ScenePanelFactory.h"

namespace app {

void installBrushPanel(ScenePanelFactory& factory);

}  // namespace app
