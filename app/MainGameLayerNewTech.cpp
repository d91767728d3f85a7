// The main scene's new-technology popup: a research that finishes while the player watches is
// announced with its picture and name; closing it readies the next milestone and lets the next
// queued display play.
#include "app/MainGameLayer.h"

#include "app/UIPopupLayer.h"

namespace app {

void MainGameLayer::showNewTech(int techId) {
  newTechQueue_.push_back(techId);
  if (popupShowing_ || logoShowing_) {
    popupQueue_.push_back(kPopupNewTech);
    return;
  }
  runNewTechPopup();
}

void MainGameLayer::runNewTechPopup() {
  if (newTechQueue_.empty()) {
    showNext();
    return;
  }
  const int techId = newTechQueue_.front();
  newTechQueue_.pop_front();
  auto popup = UIPopupLayer::create();
  if (!popup || !popup->setNewTech(techId)) {
    showNext();  // a technology the catalogue does not know is not announced
    return;
  }
  popupShowing_ = true;
  popup->setOnClosed([this] { showNextWithEnd(); });
  pushSubLayer(popup.get());
}

}  // namespace app
