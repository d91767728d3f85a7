/*
 * Fills the factory's account entry with a function that builds the panel over the process
 * services, after replacing two of those services.
 */
#include "app/AccountPanelEntry.h"

#include "app/AccountPanel.h"
#include "app/GameMgr.h"
#include "app/LogicMgr.h"
#include "app/MainGameLayer.h"

namespace app {

void installAccountPanel(ScenePanelFactory& factory) {
  factory.account = [](const engine::Rect& area) -> engine::RefPtr<ScenePanel> {
    net::AccountScreenServices services = net::AccountScreenServices::processServices();
    services.proposedName = [] { return GameMgr::sharedMgr()->getDeviceName(); };
    // The main layer is looked up when the screen closes, so a null layer or one of another type
    // makes the call do nothing.
    services.close = [] {
      if (auto* layer = dynamic_cast<MainGameLayer*>(LogicMgr::sharedMgr()->getMainGameLayer()))
        layer->closeCreateAccount();
    };
    return AccountPanel::create(area, std::move(services));
  };
}

}  // namespace app
