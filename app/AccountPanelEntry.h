// The village-name screen's entry in the main scene's panel factory: the screen over the process
// managers, proposing the start-up manager's device name and closed by the main game layer.
#pragma once

#include "app/ScenePanelFactory.h"

namespace app {

void installAccountPanel(ScenePanelFactory& factory);

}  // namespace app
