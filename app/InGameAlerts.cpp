/*
 * Shows queued alerts one at a time over the running scene. An alert stays at the front of
 * waiting_ while its layer is up and leaves only through answered() or clear(), so a layer lost to
 * a resize or scene change can be rebuilt from the queue.
 */
#include "app/InGameAlerts.h"

#include "engine/Director.h"
#include "engine/Scene.h"

namespace app {

InGameAlerts::~InGameAlerts() {
  clear();
}

void InGameAlerts::clear() {
  if (showing_) showing_->removeFromParent();
  showing_ = nullptr;
  waiting_.clear();
}

void InGameAlerts::present(const host::Alert& alert) {
  waiting_.push_back(alert);
}

void InGameAlerts::update() {
  if (showing_) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const engine::Size& laid = showing_->getLaidOutSize();
    // If the window goes from 800 to 900 wide, the old layer is dropped here and show() builds a
    // new one in this same update.
    if (showing_->getParent() != nullptr && (laid.width != win.width || laid.height != win.height)) {
      showing_->removeFromParent();
      showing_ = nullptr;
    } else if (showing_->getParent() != nullptr) {
      return;
    } else {
      showing_ = nullptr;  // its scene went: shown again over the next one
    }
  }
  if (!waiting_.empty()) show();
}

void InGameAlerts::show() {
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  // The alert stays queued, so the next update tries again.
  if (scene == nullptr) return;
  const std::string id = waiting_.front().id;
  showing_ = UIAlertLayer::create(waiting_.front(), [this, id](int index) { answered(id, index); });
  if (showing_) scene->addChild(showing_, kZOrder);
}

void InGameAlerts::answered(const std::string& id, int buttonIndex) {
  if (showing_ && showing_->getAlert().id == id) {
    showing_->removeFromParent();
    showing_ = nullptr;
  }
  // Erases only the first entry with this id.
  for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
    if (it->id == id) {
      waiting_.erase(it);
      break;
    }
  }
  if (answer_) answer_(id, buttonIndex);
  // The next alert waits for the next frame, so one tap cannot answer two alerts.
}

}  // namespace app
