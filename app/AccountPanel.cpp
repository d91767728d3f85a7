/*
 * Builds the panel around the village-name screen. Every change of the active state goes to the
 * base panel first and then to the screen, provided init got far enough to make one.
 */
#include "app/AccountPanel.h"

namespace app {

engine::RefPtr<AccountPanel> AccountPanel::create(const engine::Rect& area, net::AccountScreenServices services) {
  return engine::createWithInit<AccountPanel>(area, std::move(services));
}

bool AccountPanel::init(const engine::Rect& area, net::AccountScreenServices services) {
  if (!ScenePanel::init("account", area)) return false;
  screen_ = net::UICreateAccount::create(std::move(services));
  if (!screen_) return false;
  addChild(screen_);
  return true;
}

void AccountPanel::setActive(bool active) {
  ScenePanel::setActive(active);
  if (screen_) screen_->setActive(active);
}

}  // namespace app
