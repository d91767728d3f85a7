#include "app/VillageViewPanel.h"

#include "catalogue/GameSettingMgr.h"
#include "hair/PixmanMgr.h"
#include "screens/village/PixmanHairSource.h"
#include "services/SoundMgr.h"
#include "simulation/PlayerMgr.h"
#include "war/BattleMgr.h"
#include "war/WarMgr.h"

namespace app {

engine::RefPtr<VillageViewPanel> VillageViewPanel::create(const engine::Rect& area,
                                                          const screens::UIVillageLayer::Services& services) {
  return engine::createWithInit<VillageViewPanel>(area, services);
}

screens::UIVillageLayer::Services VillageViewPanel::processServices() {
  screens::UIVillageLayer::Services s;
  s.player = simulation::PlayerMgr::sharedMgr();
  s.catalogue = catalogue::GameSettingMgr::sharedMgr();
  s.battle = war::BattleMgr::sharedMgr();
  s.war = war::WarMgr::sharedMgr();
  s.sound = services::SoundMgr::sharedMgr();
  // Villagers and troops wear the hair manager's hairs. The source is only a pointer to the
  // manager; it is re-aimed at the current one each time, since a new run (or test) makes a new
  // manager, and the view using it always goes before the managers do.
  static screens::PixmanHairSource hairs(nullptr);
  hairs = screens::PixmanHairSource(hair::PixmanMgr::sharedMgr());
  s.hair = &hairs;
  return s;
}

bool VillageViewPanel::init(const engine::Rect& area, const screens::UIVillageLayer::Services& services) {
  if (!VillagePanel::init(area)) return false;
  view_ = screens::UIVillageLayer::create(area, services);
  if (!view_) return false;
  addChild(view_);
  return true;
}

void VillageViewPanel::setFullScreen(bool on) {
  if (on == isFullScreen()) return;
  VillagePanel::setFullScreen(on);
  if (on) {
    view_->showFullScreen();
  } else {
    view_->hideFullScreen();
  }
}

void VillageViewPanel::moveToTab(int tab) {
  VillagePanel::moveToTab(tab);
  view_->panTabScreen(tab);
}

void VillageViewPanel::setBattleInfo(bool shown, bool large) {
  VillagePanel::setBattleInfo(shown, large);
  const bool wantLarge = shown && large;
  if (wantLarge == large_) return;
  large_ = wantLarge;
  if (wantLarge) {
    view_->showLargeScreen();
    view_->showBattleInfo();
  } else {
    view_->showSmallScreen();
  }
}

void VillageViewPanel::showAddResource(int resource, double amount) {
  VillagePanel::showAddResource(resource, amount);
  view_->showAddResource(resource, amount);
}

void VillageViewPanel::showInfo(engine::Node* content) {
  VillagePanel::showInfo(content);
  view_->showInfo(content);
}

void VillageViewPanel::showVillage() {
  VillagePanel::showVillage();
  view_->showVillage();
}

}  // namespace app
