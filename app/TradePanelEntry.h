// The trade screen in the main scene: installTradePanel sets the factory's trade entry to a
// panel that hosts the trade screen (hair::UITradeLayer) over the process managers, with the
// main scene's tab bar for its attention mark. The panel asks the screen to show its offers
// each time the trade tab shows it.
#pragma once

#include "app/ScenePanelFactory.h"

namespace hair {
class UITradeLayer;
}

namespace app {

void installTradePanel(ScenePanelFactory& factory);
// The trade screen inside a panel the entry made; null for any other panel.
hair::UITradeLayer* tradeScreenOf(ScenePanel* panel);

}  // namespace app
