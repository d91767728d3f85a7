/*
 * Sets up the plain panel: the layer must initialise first, then the name and rectangle are
 * recorded.
 */
#include "app/ScenePanel.h"

namespace app {

engine::RefPtr<ScenePanel> ScenePanel::create(const std::string& name, const engine::Rect& area) {
  return engine::createWithInit<ScenePanel>(name, area);
}

bool ScenePanel::init(const std::string& name, const engine::Rect& area) {
  if (!ZkLayer::init()) return false;
  setName(name);
  area_ = area;
  return true;
}

}  // namespace app
