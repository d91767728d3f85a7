// The main scene's new-technology popup: a research that finishes while the player watches is
// announced with its picture and name; closing it readies the next milestone and lets the next
// queued display play. And the word that a milestone paid its reward.
#include "app/MainGameLayer.h"

#include "app/UIPopupLayer.h"
#include "zkextension/UtilMgr.h"

#include <cmath>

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

std::string MainGameLayer::milestoneText(int resource, double amount) {
  // The talk bubble's icon codes of the resources a reward can be.
  const char* icon = resource == 8   ? "[13]"
                     : resource == 1 ? "[1]"
                     : resource == 3 ? "[2]"
                     : resource == 2 ? "[3]"
                     : resource == 0 ? "[4]"
                                     : "";
  return "Milestone reached: +" +
         zkextension::UtilMgr::convertDoubleToShortForm(std::round(amount), 4, false, 2, "", true) + " " + icon;
}

void MainGameLayer::showMilestone(int resource, double amount) {
  showAlertMessage(milestoneText(resource, amount));
}

}  // namespace app
