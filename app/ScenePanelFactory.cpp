/*
 * Makes panels with a fallback at each step, so an entry that is empty or returns null still leads
 * to a panel of the base kind.
 */
#include "app/ScenePanelFactory.h"

#include "app/VillageViewPanel.h"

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
  // The village view of the screens library over the process managers.
  if (auto view = VillageViewPanel::create(area, VillageViewPanel::processServices())) return view;
  // Reached when neither the entry nor the screens library's view gave a panel.
  return VillagePanel::create(area);
}

}  // namespace app
