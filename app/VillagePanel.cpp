/*
 * Creates the panel under a fixed node name and keeps its area once the base layer initialises.
 */
#include "app/VillagePanel.h"

namespace app {

engine::RefPtr<VillagePanel> VillagePanel::create(const engine::Rect& area) {
  return engine::createWithInit<VillagePanel>(area);
}

bool VillagePanel::init(const engine::Rect& area) {
  if (!ZkLayer::init()) return false;
  setName("village");
  area_ = area;
  return true;
}

}  // namespace app
