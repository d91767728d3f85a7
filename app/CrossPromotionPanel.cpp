/*
 * Creates a ZkAdLayer and pushes it on the active main layer; a false result means nothing was
 * pushed, as either the main layer or the panel was absent.
 */
#include "app/CrossPromotionPanel.h"

#include "app/GameMgr.h"
#include "services/ZkAdLayer.h"
#include "zkextension/ZkMainLayer.h"

namespace app {

CrossPromotionPanel& CrossPromotionPanel::shared() {
  static CrossPromotionPanel panel;
  return panel;
}

bool CrossPromotionPanel::presentCrossPromotion() {
  zkextension::ZkMainLayer* main = GameMgr::sharedMgr()->getActiveLayer();
  if (main == nullptr) return false;
  auto panel = services::ZkAdLayer::create();
  if (!panel) return false;
  main->pushSubLayer(panel.get());
  return true;
}

}  // namespace app
