#include "app/ScenePanelFactory.h"

namespace app {

ScenePanelFactory& ScenePanelFactory::shared() {
  static ScenePanelFactory factory;
  return factory;
}

engine::RefPtr<ScenePanel> ScenePanelFactory::make(const PanelMaker& maker, const char* name,
                                                   const engine::Rect& area) const {
  if (maker) {
    if (auto panel = maker(area)) return panel;
  }
  return ScenePanel::create(name, area);
}

engine::RefPtr<VillagePanel> ScenePanelFactory::makeVillage(const engine::Rect& area) const {
  if (village) {
    if (auto view = village(area)) return view;
  }
  return VillagePanel::create(area);
}

}  // namespace app
