/*
 * Hosts the management list as a scene panel and ties its upkeep to the scene's calls. showMode
 * and setVisible both write back the bars' steps before the list is replaced or hidden, and
 * filled_ tells them whether a list has been set yet. The player, the catalogue and the tutorial's
 * gates decide which rows a mode gets.
 */
#include "app/ManagementScenePanel.h"

#include "catalogue/GameSettingMgr.h"
#include "screens/management/ItemLists.h"
#include "services/AdMgr.h"
#include "services/SoundMgr.h"
#include "simulation/PlayerMgr.h"
#include "simulation/TutorialMgr.h"
#include "zkextension/EncryptMgr.h"

namespace app {

engine::RefPtr<ManagementScenePanel> ManagementScenePanel::create(const engine::Rect& area,
                                                                  const screens::UIItemLayer::Services& services,
                                                                  simulation::TutorialMgr* tutorial) {
  return engine::createWithInit<ManagementScenePanel>(area, services, tutorial);
}

bool ManagementScenePanel::init(const engine::Rect& area, const screens::UIItemLayer::Services& services,
                                simulation::TutorialMgr* tutorial) {
  if (!ScenePanel::init("management", area)) return false;
  services_ = services;
  tutorial_ = tutorial;
  panel_ = screens::UIItemLayer::create(area, services);
  if (!panel_) return false;
  addChild(panel_);
  return true;
}

screens::UIItemLayer::Services ManagementScenePanel::processServices() {
  screens::UIItemLayer::Services s;
  s.player = simulation::PlayerMgr::sharedMgr();
  s.catalogue = catalogue::GameSettingMgr::sharedMgr();
  s.store = zkextension::EncryptMgr::sharedMgr();
  s.playEffect = [](int id) { services::SoundMgr::sharedMgr()->playEffect(id); };
  // The same callback goes in for both arguments, so the caller cannot tell which of the two ran
  // it.
  s.showRewardedVideo = [](std::function<void()> done) { services::AdMgr::sharedMgr()->showRewardedVideo(done, done); };
  return s;
}

// The isVisible check needs the old state, so the base changes it last; hiding a panel that is
// already hidden does not save again.
void ManagementScenePanel::setVisible(bool visible) {
  // Going out of sight is leaving the tab: the steps chosen there are saved now, not only when
  // the panel is next refilled, and the village shows itself again.
  if (!visible && isVisible() && panel_) {
    // Before the first refill there is no list whose steps could be saved.
    if (filled_) panel_->updateAddDeductIndex();
    panel_->clearVillageInfo();
  }
  ScenePanel::setVisible(visible);
}

void ManagementScenePanel::setVillage(screens::VillageInfoView* village) {
  ScenePanel::setVillage(village);
  panel_->setVillage(village);
}

void ManagementScenePanel::showMode(int mode) {
  ScenePanel::showMode(mode);
  // Without a player or catalogue the mode is still recorded, but the rows stay as they were.
  if (!services_.player || !services_.catalogue) return;
  // The steps of the list being left are kept before its rows go.
  if (filled_) panel_->updateAddDeductIndex();
  const auto objects = screens::item_lists::objectsForMode(mode, *services_.player, *services_.catalogue,
                                                           screens::item_lists::gatesOf(tutorial_));
  panel_->setItemList(objects, nullptr, mode);
  filled_ = true;
}

}  // namespace app
